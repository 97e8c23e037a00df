// quillmark-cli dict against a real data/taglist.edb: create, list, add, export, import,
// encrypt and decrypt, checking outputs, exit statuses and the bytes on disk; and on a terminal,
// the password asked without echo and the import asked before it replaces the tags.
#include "cli/cli_fixture.h"

namespace qm::test {
namespace {

// Every path of this fixture lies below the fixture's home folder, so each test starts with no
// dictionary and no taglist.txt.
class DictCommandsTest : public CliTest {
protected:
    // Tests read the raw bytes of this file to tell a plain SQLite dictionary from an encrypted
    // one.
    std::filesystem::path db() const { return home() / "data/taglist.edb"; }
    // The file that export writes and import reads.
    std::filesystem::path txt() const { return home() / "data/taglist.txt"; }
    // Replaces the tags by those of a taglist.txt with these lines.
    void importTags(const std::string& lines) {
        // taglist.txt is stored as GBK, as the export test checks byte by byte. --yes is needed
        // because no terminal answers the confirmation. A failed ASSERT here returns only from
        // this helper, so the calling test goes on with the failure recorded.
        writeBytes(txt(), gbk(lines));
        auto imported = run({"dict", "import", "--yes"});
        ASSERT_EQ(imported.status, 0) << imported.err;
    }
    // Writes the password bytes to a file below home and returns its path, for --password-file or
    // for the environment entry.
    std::string passwordFile(const std::string& name, const std::string& bytes) {
        writeBytes(home() / name, bytes);
        return (home() / name).string();
    }
    // The environment entry through which a command that opens an encrypted dictionary gets its
    // password without a terminal.
    static std::string withPassword(const std::string& file) {
        return "QUILLMARK_PASSWORD_FILE=" + file;
    }
    // A plain dictionary starts with the SQLite header text; an encrypted one starts with QMTAGENC
    // instead.
    bool isPlainSqlite() const { return readBytes(db()).starts_with("SQLite format 3"); }
    // What dict list prints after the two-line import: two spaces of indent per depth level, and
    // the comma after the first field of a line stays part of the tag's text.
    const std::string importedList = "0 新项目\n  1 子,带逗号\n";
};

// Listing a dictionary that is not there exits with 1 and must not create the file as a side
// effect.
TEST_F(DictCommandsTest, ListingAMissingDictionaryCreatesNothing) {
    EXPECT_EQ(run({"dict", "list"}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(db()));
}

TEST_F(DictCommandsTest, AddListAndExport) {
    // Each pair holds the words after "dict add" and the line that add prints, number then text.
    // Numbers are positions in tree order: the root tag added fourth gets 3, then the long text
    // added under 0 goes after 合同's branch, takes 3 itself and pushes the earlier 3 to 4, as the
    // listing below shows.
    const std::vector<std::pair<std::vector<std::string>, std::string>> adds = {
        {{"项目"}, "0 项目"},
        {{"合同", "--parent", "0"}, "1 合同"},
        {{"a,b", "--parent", "1"}, "2 a,b"},  // a comma in the text
        {{"其他"}, "3 其他"},
        // A long text goes after 合同's branch.
        {{"一个超过二十个字节的很长很长的标签内容", "--parent", "0"},
         "3 一个超过二十个字节的很长很长的标签内容"},
    };
    for (const auto& [words, printed] : adds) {
        std::vector<std::string> arguments{"dict", "add"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        EXPECT_EQ(run(arguments).out, printed + "\n");
    }
    EXPECT_TRUE(isPlainSqlite()) << "a new dictionary is a plain SQLite file";
    // Status 2 is a usage error: a bracket in the text and a parent number that does not exist are
    // both refused.
    EXPECT_EQ(run({"dict", "add", "x[y]"}).status, 2) << "a reserved character is refused";
    EXPECT_EQ(run({"dict", "add", "z", "--parent", "99"}).status, 2) << "an unknown parent";

    EXPECT_EQ(run({"dict", "list"}).out,
              "0 项目\n  1 合同\n    2 a,b\n  3 一个超过二十个字节的很长很长的标签内容\n4 其他\n");
    // The global --json option goes before the command; the raw text with its comma and the depth
    // of the deepest tag must appear in the document.
    auto json = run({"--json", "dict", "list"}).out;
    EXPECT_NE(json.find("\"text\": \"a,b\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"depth\": 2"), std::string::npos) << json;

    // export prints only the path it wrote. Each written line is parent id, own id, text, with -1
    // for a root, and the comma in "a,b" is written unquoted.
    EXPECT_EQ(run({"dict", "export"}).out, txt().string() + "\n") << "export prints the file";
    EXPECT_EQ(readBytes(txt()), gbk("父ID,本ID,标签内容\r\n-1,0,项目\r\n0,1,合同\r\n1,2,a,b\r\n0,"
                                    "3,一个超过二十个字节的很长很长的标签内容\r\n-1,4,其他\r\n"))
        << "taglist.txt bytes (GBK, CR LF, header)";
}

TEST_F(DictCommandsTest, ImportReplacesTheTagsOrNothing) {
    ASSERT_EQ(run({"dict", "add", "旧"}).status, 0);
    writeBytes(txt(), gbk("父ID,本ID,标签内容\r\n-1,0,新项目\r\n0,1,子,带逗号\r\n"));
    // Without a terminal to ask, import is a usage error unless --yes is given.
    EXPECT_EQ(run({"dict", "import"}).status, 2) << "import without a terminal needs --yes";
    EXPECT_EQ(run({"dict", "import", "--yes"}).status, 0);
    EXPECT_EQ(run({"dict", "list"}).out, importedList);

    // A file without the header line whose second line lacks the text field.
    writeBytes(txt(), gbk("-1,0,甲\r\n0,1\r\n"));
    auto failed = run({"dict", "import", "--yes"});
    // Status 3; the error names the bad line, and the listing after shows the earlier import
    // intact.
    EXPECT_EQ(failed.status, 3) << "a short line fails the import";
    EXPECT_NE(failed.err.find("line 2"), std::string::npos) << failed.err;
    EXPECT_EQ(run({"dict", "list"}).out, importedList) << "a failed import changes nothing";
}

TEST_F(DictCommandsTest, EncryptAndDecrypt) {
    importTags("-1,0,新项目\r\n0,1,子,带逗号\r\n");
    auto pw = passwordFile("pw", "s3cret\n");
    auto sealed = run({"dict", "password", "--password-file", pw});
    EXPECT_EQ(sealed.status, 0) << sealed.err;
    // The encrypted file starts with an 8-byte marker in place of the SQLite header.
    EXPECT_EQ(readBytes(db()).substr(0, 8), "QMTAGENC") << "the encrypted file's marker";
    EXPECT_EQ(sealed.err.find("s3cret"), std::string::npos) << "the password was printed";
    // Once encrypted, a command without a terminal and without a password file fails with 3.
    EXPECT_EQ(run({"dict", "list"}).status, 3) << "no password, no terminal";

    auto before = readBytes(db());
    // A wrong password from the environment fails with 3 and leaves every byte as it was.
    auto wrong = run({"dict", "add", "不会保存"}, {withPassword(passwordFile("bad", "wrong\n"))});
    EXPECT_EQ(wrong.status, 3);
    EXPECT_NE(wrong.err.find("wrong password"), std::string::npos) << wrong.err;
    EXPECT_EQ(readBytes(db()), before) << "a wrong password leaves the file untouched";
    // With the right password the new tag is numbered 2, after the two imported ones.
    EXPECT_EQ(run({"dict", "add", "加密后"}, {withPassword(pw)}).out, "2 加密后\n");
    EXPECT_EQ(run({"dict", "list"}, {withPassword(pw)}).out, importedList + "2 加密后\n");

    // --remove takes the current password from the environment and writes the dictionary back as
    // plain SQLite, which then lists with no password.
    EXPECT_EQ(run({"dict", "password", "--remove"}, {withPassword(pw)}).status, 0);
    EXPECT_TRUE(isPlainSqlite()) << "a decrypted dictionary is a plain SQLite file";
    EXPECT_EQ(run({"dict", "list"}).out, importedList + "2 加密后\n");
}

TEST_F(DictCommandsTest, PasswordUsageErrors) {
    ASSERT_EQ(run({"dict", "add", "甲"}).status, 0);
    // An empty file gives an empty password, a usage error.
    auto empty = passwordFile("empty", "");
    EXPECT_EQ(run({"dict", "password", "--password-file", empty}).status, 2)
        << "an empty password is refused";
    EXPECT_EQ(
        run({"dict", "password", "--remove", "--password-file", passwordFile("pw", "x\n")}).status,
        2)
        << "--remove with a password file is a usage error";
}

// Only a first line of sane length is read: an endless file is refused at once.
TEST_F(DictCommandsTest, EndlessOrOverlongPasswordFilesAreRefused) {
    ASSERT_EQ(run({"dict", "add", "甲"}).status, 0);
    const auto before = readBytes(db());
    // /dev/zero never ends and holds no newline, and the 5000-byte line is over the limit; both
    // fail with the same message naming the file.
    for (const std::string& file :
         {std::string("/dev/zero"), passwordFile("long", std::string(5000, 'x') + "\n")}) {
        auto sealed = run({"dict", "password", "--password-file", file});
        EXPECT_NE(sealed.status, 0) << file;
        EXPECT_NE(sealed.err.find(file + ": its first line is longer than 4096 bytes"),
                  std::string::npos)
            << sealed.err;
        EXPECT_EQ(readBytes(db()), before) << file;
    }
    // A first line of exactly 4096 bytes fits: CR LF ends it, so the bytes after it do not make
    // the file too long; listing with the same file must then open the dictionary.
    auto fits = passwordFile("fits", std::string(4096, 'y') + "\r\n" + std::string(9000, 'z'));
    EXPECT_EQ(run({"dict", "password", "--password-file", fits}).status, 0);
    EXPECT_EQ(run({"dict", "list"}, {withPassword(fits)}).status, 0);
}

// On a terminal the password is asked without echo, twice when new; the import asks first.
TEST_F(DictCommandsTest, OnATerminal) {
    auto contains = [](const CliRun& run, const std::string& text) {
        return run.out.find(text) != std::string::npos;
    };
    // Each answer is one line typed at a prompt; adding to an unencrypted dictionary asks nothing.
    auto add = runOnTerminal({"dict", "add", "甲"}, {});
    EXPECT_TRUE(add.status == 0 && contains(add, "0 甲")) << add.out << add.err;

    // A new password is asked twice; two different answers are a usage error that says they
    // differ.
    auto differ = runOnTerminal({"dict", "password"}, {"pw-one\n", "pw-two\n"});
    EXPECT_TRUE(differ.status == 2 && contains(differ, "differ")) << differ.out << differ.err;

    auto sealed = runOnTerminal({"dict", "password"}, {"pw-one\n", "pw-one\n"});
    EXPECT_TRUE(sealed.status == 0 && contains(sealed, "encrypted")) << sealed.out << sealed.err;
    // The typed password must not appear in the output, which proves the prompt does not echo it.
    EXPECT_FALSE(contains(sealed, "pw-one")) << "the new password is not echoed";

    // An encrypted dictionary asks once for its password on the terminal.
    auto list = runOnTerminal({"dict", "list"}, {"pw-one\n"});
    EXPECT_TRUE(list.status == 0 && contains(list, "0 甲") && !contains(list, "pw-one"))
        << list.out << list.err;

    auto wrong = runOnTerminal({"dict", "list"}, {"wrong\n"});
    EXPECT_TRUE(wrong.status == 3 && contains(wrong, "wrong password")) << wrong.out << wrong.err;

    // The import asks before replacing the tags; answering n cancels with 3.
    auto declined = runOnTerminal({"dict", "import"}, {"n\n"});
    EXPECT_TRUE(declined.status == 3 && contains(declined, "cancelled"))
        << declined.out << declined.err;
}

}  // namespace
}  // namespace qm::test
