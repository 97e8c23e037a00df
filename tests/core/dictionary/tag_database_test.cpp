/*
 * Tests a tag store kept in one SQLite file with a table of parent id, own id and text, which can
 * also be sealed whole under a password. The Fixture builds the database on a FailingFileIo
 * wrapped around the system file access, so reads or writes of chosen files can be made to fail.
 * An afterRecordWritten hook runs during each rewrite, letting a test fail the rewrite part way or
 * copy the files as they stand at that moment. reread opens a second TagDatabase on the real file
 * access to see what a fresh start would load. Each test calls create, then open, before any edit,
 * and checks that failures, wrong passwords and damaged files leave the bytes on disk as they
 * were.
 */
#include "core/dictionary/tag_database.h"

#include <gtest/gtest.h>

#include "core/dictionary/sqlite_connection.h"
#include "support/failing_platform.h"
#include "support/temp_dir.h"
#include "tree_outline.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::ok;

// Builds count records numbered from 0; record 0 is top level with parent -1 and every other
// record hangs under record 0, so flatRecords(3, "a") gives {-1,0,"a0"}, {0,1,"a1"}, {0,2,"a2"}.
std::vector<TagRecord> flatRecords(int count, std::string_view prefix) {
    std::vector<TagRecord> records;
    for (int n = 0; n < count; ++n) {
        records.push_back({n == 0 ? -1 : 0, n, std::string(prefix) + std::to_string(n)});
    }
    return records;
}

// A database in a fresh folder whose rewrites can be failed or interrupted at a chosen record.
struct Fixture {
    // Members are initialised in declaration order, so dir, real, io and an empty onRecord all
    // exist before db is built from them.
    test::TempDir dir;
    std::unique_ptr<FileIo> real = makeSystemFileIo();
    test::FailingFileIo io{*real};
    fs::path file = dir / "data" / "taglist.edb";
    // Called with a count during a rewrite; an error it returns ends the rewrite with that error.
    std::function<Result<void>(std::size_t)> onRecord;
    TagDatabase db{io, file, options()};

    TagDatabaseOptions options() {
        TagDatabaseOptions o;
        // The smallest key-derivation limits keep setPassword and sealed opens fast in tests.
        o.kdf = sealed::KdfLimits::minimum();
        // Captures this, so the fixture must stay where it was built; onRecord is read at each
        // call, so a test may set or clear it at any time.
        o.afterRecordWritten = [this](std::size_t n) {
            return onRecord ? onRecord(n) : Result<void>{};
        };
        return o;
    }
    // The records as a fresh open of the file sees them.
    std::vector<TagRecord> reread(std::string_view password = {}) const {
        // Uses the real file access and default options, so the fixture's injected failures and
        // hook do not touch the reread.
        TagDatabase other(*real, file, {});
        auto opened = other.open(password);
        EXPECT_TRUE(opened) << opened.error().message;
        auto records = other.loadAll();
        return records ? *records : std::vector<TagRecord>{};
    }
};

TEST(TagDatabase, CreatesAPlainSqliteFileWithTheTagTable) {
    Fixture f;
    EXPECT_FALSE(f.db.exists());
    ASSERT_TRUE(f.db.create());
    // The file begins with the 16-byte SQLite header string, so a newly created database is stored
    // plain.
    EXPECT_TRUE(test::readBytes(f.file).starts_with(std::string_view("SQLite format 3\0", 16)));
    EXPECT_EQ(ok(f.db.isEncrypted()), false);
    // create on an existing file fails with InvalidArgument instead of overwriting it.
    EXPECT_EQ(f.db.create().error().code, ErrorCode::InvalidArgument);  // never replaces a file

    auto sql = sqlite::Connection::openFile(f.file);
    ASSERT_TRUE(sql);
    // Reads the column names and declared types straight from SQLite, in column order, bypassing
    // TagDatabase.
    auto columns = sql->prepare("SELECT name, type FROM pragma_table_info('taglist') ORDER BY cid");
    ASSERT_TRUE(columns);
    std::vector<std::string> seen;
    while (*columns->step()) {
        seen.push_back(columns->columnText(0) + " " + columns->columnText(1));
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"父ID INTEGER", "本ID INTEGER", "标签内容 VARCHAR(20)"}));

    // An unencrypted file opens with an empty password.
    ASSERT_TRUE(f.db.open(""));
    EXPECT_EQ(ok(f.db.count()), 0);
    EXPECT_FALSE(f.db.isEncryptedOpen());
}

TEST(TagDatabase, StoresRecordsWholeWithBoundParameters) {
    Fixture f;
    ASSERT_TRUE(f.db.create());
    ASSERT_TRUE(f.db.open(""));
    // The second text exceeds the declared VARCHAR(20) width and the third holds quotes and SQL
    // keywords; both must come back byte for byte and the table must survive, which holds when
    // texts are bound as parameters rather than spliced into SQL.
    const std::vector<TagRecord> records{
        {-1, 0, "项目"},
        {0, 1, "一个超过二十个字节的很长很长的标签内容"},  // past the declared width of 20
        {0, 2, "it's\"; DROP TABLE taglist; --"},
        {-1, 3, "a,b"}};
    ASSERT_TRUE(f.db.replaceAll(records));
    EXPECT_EQ(ok(f.db.count()), 4);
    EXPECT_EQ(f.reread(), records);

    ASSERT_TRUE(f.db.setText(2, "合同"));
    EXPECT_EQ(f.reread()[2].text, "合同");
    // setText finds the record by id; id 9 does not exist, so it fails with NotFound and the
    // earlier text stays.
    EXPECT_EQ(f.db.setText(9, "x").error().code, ErrorCode::NotFound);
    EXPECT_EQ(f.reread()[2].text, "合同");
    // Compacting keeps all four records.
    ASSERT_TRUE(f.db.compact());
    EXPECT_EQ(f.reread().size(), 4u);
}

TEST(TagDatabase, AFailureInMidRewriteKeepsTheOldTable) {
    // Runs once on the plain file and once after sealing it.
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        Fixture f;
        ASSERT_TRUE(f.db.create());
        ASSERT_TRUE(f.db.open(""));
        const auto before = flatRecords(5, "old");
        ASSERT_TRUE(f.db.replaceAll(before));
        if (encrypted) {
            ASSERT_TRUE(f.db.setPassword("秘密"));
        }
        // The bytes before the failed rewrite, compared afterwards in the sealed case.
        const std::string bytes = test::readBytes(f.file);

        // When the hook is called with 4, the rewrite of ten records stops part way with
        // VolumeFull.
        f.onRecord = [](std::size_t n) -> Result<void> {
            if (n == 4) {
                return fail(ErrorCode::VolumeFull, "disk full (injected)");
            }
            return {};
        };
        auto rewrite = f.db.replaceAll(flatRecords(10, "new"));
        ASSERT_FALSE(rewrite);
        EXPECT_EQ(rewrite.error().code, ErrorCode::VolumeFull);
        // Both the open database and a fresh open still see the five old records, so none of the
        // partial rewrite was kept.
        EXPECT_EQ(ok(f.db.loadAll()), before);
        EXPECT_EQ(f.reread(encrypted ? "秘密" : ""), before);
        if (encrypted) {
            EXPECT_EQ(test::readBytes(f.file), bytes);
        }

        // Clearing the hook shows that after a failed rewrite the database still takes the next
        // one.
        f.onRecord = nullptr;  // the database stays usable
        ASSERT_TRUE(f.db.replaceAll(flatRecords(2, "next")));
        EXPECT_EQ(f.reread(encrypted ? "秘密" : ""), flatRecords(2, "next"));
    }
}

TEST(TagDatabase, ACrashInMidRewriteLeavesTheOldTable) {
    // The files as they are on disk at a moment inside the rewrite are what a crash leaves.
    for (std::size_t crashAt : {1u, 150u, 300u}) {
        SCOPED_TRACE(crashAt);
        Fixture f;
        ASSERT_TRUE(f.db.create());
        ASSERT_TRUE(f.db.open(""));
        // Long texts make the tables large, so the copies taken at 1, 150 and 300 catch the files
        // at different points of the rewrite.
        const auto before = flatRecords(200, "旧的标签内容旧的标签内容");
        ASSERT_TRUE(f.db.replaceAll(before));
        test::TempDir crashed;
        f.onRecord = [&](std::size_t n) -> Result<void> {
            if (n == crashAt) {
                // Copies the database and, if present, its "-journal" file, just as a crash at
                // this moment would leave them.
                for (const char* suffix : {"", "-journal"}) {
                    fs::path from = f.file.string() + suffix;
                    if (fs::exists(from)) {
                        fs::copy_file(from, crashed / ("taglist.edb" + std::string(suffix)));
                    }
                }
            }
            return {};
        };
        ASSERT_TRUE(f.db.replaceAll(flatRecords(300, "新的标签内容新的标签内容")));

        // Opening the copies must give the 200 old records, while the rewrite that went on to
        // finish leaves 300 in the real file.
        TagDatabase afterCrash(*f.real, crashed / "taglist.edb");
        ASSERT_TRUE(afterCrash.open(""));
        EXPECT_EQ(ok(afterCrash.loadAll()), before);
        EXPECT_EQ(f.reread().size(), 300u);
    }
}

TEST(TagDatabase, AFailedWriteOfTheEncryptedFileKeepsFileAndRecords) {
    Fixture f;
    ASSERT_TRUE(f.db.create());
    ASSERT_TRUE(f.db.open(""));
    ASSERT_TRUE(f.db.replaceAll(flatRecords(3, "a")));
    ASSERT_TRUE(f.db.setPassword("pw"));
    const std::string bytes = test::readBytes(f.file);

    // Every write to taglist.edb now fails with VolumeFull.
    f.io.setRule(test::failOn(test::Op::Write, "taglist.edb", ErrorCode::VolumeFull));
    // Each edit of the sealed file, removing or changing the password included, fails; the bytes
    // on disk, the loaded records and the sealed state all stay as before.
    EXPECT_EQ(f.db.replaceAll(flatRecords(5, "b")).error().code, ErrorCode::VolumeFull);
    EXPECT_EQ(f.db.setText(0, "c").error().code, ErrorCode::VolumeFull);
    EXPECT_EQ(f.db.compact().error().code, ErrorCode::VolumeFull);
    EXPECT_EQ(f.db.setPassword("").error().code, ErrorCode::VolumeFull);
    EXPECT_EQ(f.db.setPassword("other").error().code, ErrorCode::VolumeFull);
    EXPECT_EQ(test::readBytes(f.file), bytes);
    EXPECT_EQ(ok(f.db.loadAll()), flatRecords(3, "a"));
    EXPECT_TRUE(f.db.isEncryptedOpen());

    // An empty rule lifts the failure; the next edit goes through and stays sealed under "pw".
    f.io.setRule({});
    ASSERT_TRUE(f.db.setText(0, "c"));
    EXPECT_EQ(f.reread("pw")[0].text, "c");
}

TEST(TagDatabase, AFailedEncryptionKeepsThePlainFileInUse) {
    Fixture f;
    ASSERT_TRUE(f.db.create());
    ASSERT_TRUE(f.db.open(""));
    ASSERT_TRUE(f.db.replaceAll(flatRecords(3, "a")));
    // No code is given to failOn here, and the expected AccessDenied is the code this rule yields.
    f.io.setRule(test::failOn(test::Op::Write, "taglist.edb"));
    EXPECT_EQ(f.db.setPassword("pw").error().code, ErrorCode::AccessDenied);
    f.io.setRule({});
    // The file stays plain and later edits still reach it.
    EXPECT_EQ(ok(f.db.isEncrypted()), false);
    ASSERT_TRUE(f.db.replaceAll(flatRecords(4, "b")));
    EXPECT_EQ(f.reread(), flatRecords(4, "b"));
}

TEST(TagDatabase, EncryptsAndDecryptsTheWholeFile) {
    Fixture f;
    ASSERT_TRUE(f.db.create());
    ASSERT_TRUE(f.db.open(""));
    const auto records = flatRecords(4, "机密标签");
    ASSERT_TRUE(f.db.replaceAll(records));

    ASSERT_TRUE(f.db.setPassword("密码 1"));
    // Sealed bytes start with sealed::kMagic and hold no record text in the clear.
    const std::string sealedBytes = test::readBytes(f.file);
    EXPECT_TRUE(sealedBytes.starts_with(sealed::kMagic));
    EXPECT_EQ(sealedBytes.find("机密标签"), std::string::npos);
    // isEncrypted tells sealed from plain on a fresh, unopened TagDatabase, without a password.
    EXPECT_EQ(ok(TagDatabase(*f.real, f.file).isEncrypted()), true);  // known without a password
    EXPECT_EQ(f.reread("密码 1"), records);

    ASSERT_TRUE(f.db.replaceAll(flatRecords(2, "x")));  // edits while encrypted stay encrypted
    EXPECT_TRUE(test::readBytes(f.file).starts_with(sealed::kMagic));
    EXPECT_EQ(f.reread("密码 1"), flatRecords(2, "x"));

    ASSERT_TRUE(f.db.setPassword("新密码"));  // a new password replaces the old one
    // After the change the old password is refused with WrongPassword.
    EXPECT_EQ(TagDatabase(*f.real, f.file).open("密码 1").error().code, ErrorCode::WrongPassword);
    EXPECT_EQ(f.reread("新密码"), flatRecords(2, "x"));

    // An empty password turns the file back into a plain SQLite file.
    ASSERT_TRUE(f.db.setPassword(""));
    EXPECT_TRUE(test::readBytes(f.file).starts_with(std::string_view("SQLite format 3\0", 16)));
    EXPECT_FALSE(f.db.isEncryptedOpen());
    EXPECT_EQ(f.reread(), flatRecords(2, "x"));
    ASSERT_TRUE(f.db.replaceAll(records));  // and edits go to the plain file again
    EXPECT_EQ(f.reread(), records);
}

TEST(TagDatabase, AWrongPasswordLeavesItClosedAndTheFileUntouched) {
    Fixture f;
    ASSERT_TRUE(f.db.create());
    ASSERT_TRUE(f.db.open(""));
    ASSERT_TRUE(f.db.replaceAll(flatRecords(3, "a")));
    ASSERT_TRUE(f.db.setPassword("right"));
    // Closed, so each open below starts from the closed state.
    f.db.close();
    const std::string bytes = test::readBytes(f.file);

    // Near misses, a prefix and one with a trailing space, are refused just like a wrong or empty
    // password.
    for (std::string_view wrong : {"wrong", "", "righ", "right "}) {
        auto opened = f.db.open(wrong);
        ASSERT_FALSE(opened) << wrong;
        EXPECT_EQ(opened.error().code, ErrorCode::WrongPassword);
        EXPECT_FALSE(f.db.isOpen());
        // checkPassword gives the same verdict without opening.
        EXPECT_EQ(f.db.checkPassword(wrong).error().code, ErrorCode::WrongPassword);
    }
    // While closed, every read or edit fails with NotOpen and the file is not written.
    EXPECT_EQ(f.db.loadAll().error().code, ErrorCode::NotOpen);
    EXPECT_EQ(f.db.replaceAll(flatRecords(1, "b")).error().code, ErrorCode::NotOpen);
    EXPECT_EQ(f.db.setText(0, "b").error().code, ErrorCode::NotOpen);
    EXPECT_EQ(f.db.setPassword("").error().code, ErrorCode::NotOpen);
    EXPECT_EQ(test::readBytes(f.file), bytes);

    EXPECT_TRUE(f.db.checkPassword("right"));
    ASSERT_TRUE(f.db.open("right"));
    EXPECT_EQ(ok(f.db.loadAll()), flatRecords(3, "a"));
}

TEST(TagDatabase, DamagedOrForeignFilesAreReportedAsSuch) {
    Fixture f;
    ASSERT_TRUE(f.db.create());
    ASSERT_TRUE(f.db.open(""));
    ASSERT_TRUE(f.db.setPassword("pw"));
    f.db.close();
    const std::string sealedBytes = test::readBytes(f.file);

    // Each file in the table is written over the database and opened with the right password; only
    // badCheck gives WrongPassword, every other damage gives InvalidData, and no open writes to
    // the file.
    std::string flipped = sealedBytes;
    flipped[flipped.size() / 2] ^= 1;
    std::string badCheck = sealedBytes;  // the key check no longer matches any password
    badCheck[65] ^= 1;
    std::string greedy = sealedBytes;  // a header asking for 4 GiB of memory per attempt
    greedy.replace(16, 4, "\xff\xff\xff\xff");
    std::string slow = sealedBytes;  // 1 GiB and 64 passes: minutes per attempt
    slow.replace(12, 8, std::string("\x40\0\0\0\0\0\x10\0", 8));
    const std::pair<std::string, ErrorCode> files[] = {
        {flipped, ErrorCode::InvalidData},
        {sealedBytes.substr(0, sealedBytes.size() - 1), ErrorCode::InvalidData},
        {badCheck, ErrorCode::WrongPassword},
        {sealedBytes.substr(0, 90), ErrorCode::InvalidData},
        {sealedBytes.substr(0, 70), ErrorCode::InvalidData},
        {sealedBytes.substr(0, 30), ErrorCode::InvalidData},
        {greedy, ErrorCode::InvalidData},
        {slow, ErrorCode::InvalidData},
        {"plain text, not a database", ErrorCode::InvalidData},
        {"", ErrorCode::InvalidData},
    };
    for (const auto& [bytes, code] : files) {
        test::writeBytes(f.file, bytes);
        auto opened = f.db.open("pw");
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().code, code) << opened.error().message;
        EXPECT_EQ(test::readBytes(f.file), bytes);
    }
    test::writeBytes(f.file, slow);
    // The error for the slow header names the memory and passes it asks for.
    EXPECT_NE(f.db.open("pw").error().message.find("1024 MiB and 64 passes"), std::string::npos);

    // A SQLite file of some other program.
    fs::remove(f.file);
    // A valid SQLite file without the taglist table is refused as InvalidData rather than opened.
    auto other = sqlite::Connection::openMemory();
    ASSERT_TRUE(other->exec("CREATE TABLE t (x)"));
    test::writeBytes(f.file, *other->serialize());
    EXPECT_EQ(f.db.open("").error().code, ErrorCode::InvalidData);
    fs::remove(f.file);
    // With the file gone, open reports NotFound.
    EXPECT_EQ(f.db.open("").error().code, ErrorCode::NotFound);
}

}  // namespace
}  // namespace qm
