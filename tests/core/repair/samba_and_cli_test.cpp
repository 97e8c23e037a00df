// The Samba stream form, the doctor and the freedesktop tags through the real quillmark-cli.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/platform/codepage.h"
#include "core/platform/extended_attribute.h"
#include "core/platform/samba_stream_store.h"
#include "core/settings/samba_shares.h"
#include "core/store/store_names.h"
#include "support/cli_runner.h"
#include "support/long_tree.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using namespace test;

// The raw attribute, as Samba and the kernel keep it; nullopt when missing.
std::optional<std::string> rawAttribute(const std::filesystem::path& object,
                                        const std::string& name) {
    // Whatever error the read reports becomes nullopt, so a comparison with nullopt cannot tell a
    // missing attribute from another failed read.
    auto value = readExtendedAttribute(object, name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Writes the bytes straight through setxattr, past every store, so a test can plant a value
// exactly as another program would leave it, trailing NUL included. ASSERT_EQ inside a void helper
// returns only from this helper, so the calling test carries on after a failure here.
void setRaw(const std::filesystem::path& object, const std::string& name, std::string_view value) {
    ASSERT_EQ(::setxattr(object.c_str(), name.c_str(), value.data(), value.size(), 0), 0);
}

// The names under which Samba's streams_xattr keeps the streams streamtag and streammemo. The
// plain form of the same stream is user.streamtag, as the later checks read it.
const std::string kSambaTag = "user.DosStream.streamtag:$DATA";
const std::string kSambaMemo = "user.DosStream.streammemo:$DATA";

// Samba's form keeps each value with one trailing NUL. "abc" is stored as the four bytes a, b, c,
// NUL, while read and size strip it again, giving "abc" and 3. An empty value is the single NUL
// byte. list names the streams without Samba's prefix and suffix. After remove, a read reports
// NotFound. A 65536-byte value is refused as TooLarge.
TEST(SambaStreamStore, ValuesCarryOneNulAndReadBackWithout) {
    TempDir dir;
    writeBytes(dir / "f", "x");
    SambaStreamStore store;
    ASSERT_TRUE(store.write(dir / "f", "streamtag", "abc"));
    EXPECT_EQ(rawAttribute(dir / "f", kSambaTag), std::string("abc\0", 4));
    EXPECT_EQ(store.read(dir / "f", "streamtag").value(), "abc");
    EXPECT_EQ(store.size(dir / "f", "streamtag").value(), 3u);
    ASSERT_TRUE(store.write(dir / "f", "streammemo", ""));
    EXPECT_EQ(rawAttribute(dir / "f", kSambaMemo), std::string(1, '\0'));
    EXPECT_EQ(store.read(dir / "f", "streammemo").value(), "");
    EXPECT_EQ(store.list(dir / "f").value(), (std::vector<std::string>{"streamtag", "streammemo"}));
    ASSERT_TRUE(store.remove(dir / "f", "streamtag"));
    EXPECT_EQ(store.read(dir / "f", "streamtag").error().code, ErrorCode::NotFound);
    EXPECT_EQ(store.write(dir / "f", "big", std::string(65536, 'x')).error().code,
              ErrorCode::TooLarge);
}

// Three objects: one below the configured share, one outside it with no stream, and one outside it
// that already holds a Samba-form streamtag. The system store picks the form per object. An object
// already using Samba's form keeps it, and otherwise the share setting decides.
TEST(SambaStreamStore, SystemStoreKeepsEachStreamInItsFormAndNewOnesBySetting) {
    TempDir dir;
    for (const char* name : {"share/new.txt", "plain/new.txt", "plain/windows.txt"}) {
        writeBytes(dir / name, "x");
    }
    setRaw(dir / "plain/windows.txt", kSambaTag, std::string("old\0", 4));
    // The lambda answers whether a path lies below one of the parsed shares. Here the setting
    // names a single folder, dir/share.
    auto streams = makeSystemStreamStore([shares = parseSambaShares((dir / "share").string())](
                                             auto& p) { return isBelowShare(shares, p); });
    // The planted "old" plus NUL reads back as "old": the store recognises the Samba form without
    // being told.
    EXPECT_EQ(streams->read(dir / "plain/windows.txt", "streamtag").value(), "old");
    for (const char* name : {"share/new.txt", "plain/new.txt", "plain/windows.txt"}) {
        ASSERT_TRUE(streams->write(dir / name, "streamtag", "v"));
        ASSERT_TRUE(streams->write(dir / name, "streammemo", "m"));
    }
    // An object already in Samba's form keeps it for its new streams too.
    EXPECT_EQ(rawAttribute(dir / "plain/windows.txt", kSambaMemo), std::string("m\0", 2));
    // Writes go to one form only: no plain copy appears beside the Samba one.
    EXPECT_EQ(rawAttribute(dir / "plain/windows.txt", "user.streammemo"), std::nullopt);
    EXPECT_EQ(rawAttribute(dir / "share/new.txt", kSambaTag), std::string("v\0", 2));
    EXPECT_EQ(rawAttribute(dir / "share/new.txt", "user.streamtag"), std::nullopt);
    // Outside any share and with no earlier Samba stream, the plain form is used, and its value
    // carries no NUL.
    EXPECT_EQ(rawAttribute(dir / "plain/new.txt", "user.streamtag"), "v");
    EXPECT_EQ(rawAttribute(dir / "plain/new.txt", kSambaTag), std::nullopt);
    EXPECT_EQ(streams->list(dir / "share/new.txt").value(),
              (std::vector<std::string>{"streamtag", "streammemo"}));
    // remove deletes the Samba-form attribute itself, not just its value.
    ASSERT_TRUE(streams->remove(dir / "share/new.txt", "streamtag"));
    EXPECT_EQ(rawAttribute(dir / "share/new.txt", kSambaTag), std::nullopt);
}

// The setting is a colon-separated list. Relative and empty entries are dropped and a trailing
// slash is trimmed, so "/srv/a/:relative::/srv/b" yields /srv/a and /srv/b. isBelowShare compares
// whole path components: the share itself and anything inside it count, but /srv/ab/y.txt is not
// below /srv/a.
TEST(SambaShares, SettingValueAndBelowTest) {
    auto shares = parseSambaShares("/srv/a/:relative::/srv/b");
    EXPECT_EQ(shares, (std::vector<std::filesystem::path>{"/srv/a", "/srv/b"}));
    EXPECT_TRUE(isBelowShare(shares, "/srv/a"));
    EXPECT_TRUE(isBelowShare(shares, "/srv/a/x/y.txt"));
    EXPECT_FALSE(isBelowShare(shares, "/srv/ab/y.txt"));
}

// Each test gets a fresh TempDir. Every CLI run is handed home() as its home folder and the
// TempDir path as well, so config and data stay inside the test.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto cli = builtCli();
        // A missing binary fails the test rather than skipping it.
        if (!cli) {
            FAIL() << "quillmark-cli is not built: CTest builds it before these tests";
        }
        m_cli = *cli;
        // home must exist before a test writes config.ini into it.
        std::filesystem::create_directories(home());
    }
    std::filesystem::path home() { return dir / "home"; }
    CliRun cli(const std::vector<std::string>& args) {
        return runCli(m_cli, home(), args, dir.path());
    }
    std::string path(std::string_view name) { return (dir / name).string(); }

    TempDir dir;

private:
    std::filesystem::path m_cli;
};

// A tree as Samba writes it for Windows clients goes through every command in that form.
TEST_F(CliTest, SambaFormTreeThroughEveryCommand) {
    // config.ini is written in the code page with CRLF line ends and points the Samba share
    // setting at dir/share. That is why objects under share get Samba's form from every command
    // below.
    writeBytes(home() / "config.ini",
               codepage::encode("[杂项]\r\nSamba共享文件夹=" + path("share") + "\r\n"));
    writeBytes(dir / "share/win.txt", "from windows");
    writeBytes(dir / "share/new.txt", "new on the server");
    writeBytes(dir / "attachment.bin", "payload");
    // win.txt starts with both streams already in Samba's form. The tag record is encoded in the
    // code page first, and only then is the NUL appended.
    setRaw(dir / "share/win.txt", kSambaTag, codepage::encode("<文件>+甲") + std::string(1, '\0'));
    setRaw(dir / "share/win.txt", kSambaMemo, std::string("memo\0", 5));

    // show prints the path, a tab and the decoded record, with the NUL removed.
    EXPECT_EQ(cli({"show", path("share/win.txt")}).out, path("share/win.txt") + "\t<文件>+甲\n");
    EXPECT_EQ(cli({"memo", "get", path("share/win.txt")}).out, "memo");
    // tag add puts the block <文件>+乙+ in front of whatever record is there. win.txt becomes
    // <文件>+乙+<文件>+甲, and new.txt, which had none, gets <文件>+乙+ alone. Both are written in Samba's
    // form: win.txt because it already used that form, new.txt because it lies below the share.
    auto add = cli({"tag", "add", "-t", "乙", path("share/win.txt"), path("share/new.txt")});
    EXPECT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(rawAttribute(dir / "share/win.txt", kSambaTag),
              codepage::encode("<文件>+乙+<文件>+甲") + std::string(1, '\0'));
    EXPECT_EQ(rawAttribute(dir / "share/new.txt", kSambaTag),
              codepage::encode("<文件>+乙+") + std::string(1, '\0'));
    EXPECT_EQ(rawAttribute(dir / "share/new.txt", "user.streamtag"), std::nullopt);

    EXPECT_EQ(cli({"memo", "set", path("share/new.txt"), "server memo"}).status, 0);
    EXPECT_EQ(rawAttribute(dir / "share/new.txt", kSambaMemo),
              std::string("server memo") + std::string(1, '\0'));
    EXPECT_EQ(cli({"attach", "add", path("share/win.txt"), path("attachment.bin")}).status, 0);
    auto listed = cli({"attach", "list", path("share/win.txt")});
    // The first tab-separated column of each attach list line is the attachment's name.
    EXPECT_EQ(listed.out.substr(0, listed.out.find('\t')), "attachment.bin");
    std::filesystem::create_directory(dir / "out");
    EXPECT_EQ(
        cli({"attach", "get", path("share/win.txt"), "attachment.bin", "-o", path("out")}).status,
        0);
    EXPECT_EQ(readBytes(dir / "out/attachment.bin"), "payload");

    // Search finds win.txt through its Samba-form record, so reading that form works on the search
    // path too.
    auto search = cli({"search", "-i", "甲", path("share")});
    EXPECT_EQ(search.status, 0) << search.err;
    EXPECT_NE(search.out.find(path("share/win.txt")), std::string::npos);
    EXPECT_NE(cli({"search-memo", "server", path("share")}).out.find("new.txt"), std::string::npos);
    EXPECT_EQ(cli({"tag", "remove", "-t", "甲", path("share/win.txt")}).status, 0);
    EXPECT_EQ(cli({"show", path("share/win.txt")}).out, path("share/win.txt") + "\t<文件>+乙\n");
    // reorganise and doctor both succeed on Samba-form data. A doctor exit of 0 means no finding
    // remains.
    EXPECT_EQ(cli({"reorganise", path("share")}).status, 0);
    EXPECT_EQ(cli({"doctor", path("share")}).status, 0);
    // tag clear removes the Samba-form stream and leaves no plain copy behind.
    EXPECT_EQ(cli({"tag", "clear", path("share/win.txt")}).status, 0);
    EXPECT_EQ(rawAttribute(dir / "share/win.txt", kSambaTag), std::nullopt);
    EXPECT_EQ(rawAttribute(dir / "share/win.txt", "user.streamtag"), std::nullopt);
}

// One stream kept in both forms with different values: Quillmark shows the plain one, says so,
// and writes and removes both, naming the Samba value each write replaced.
TEST_F(CliTest, BothFormsDifferingAreReportedAndWrittenTogether) {
    // Both files hold streamtag in both forms with different records: the plain form holds <文件>+甲,
    // and Samba's form holds <文件>+旧. both.txt also has differing memos.
    const auto both = dir / "t/both.txt";
    const auto cleared = dir / "t/cleared.txt";
    for (const auto& file : {both, cleared}) {
        writeBytes(file, "x");
        setRaw(file, "user.streamtag", codepage::encode("<文件>+甲"));
        setRaw(file, kSambaTag, codepage::encode("<文件>+旧") + std::string(1, '\0'));
    }
    setRaw(both, "user.streammemo", "plain memo");
    setRaw(both, kSambaMemo, std::string("windows memo\0", 13));

    // show prints the plain value on stdout. On stderr it warns, naming both values and the memo's
    // Samba value as well.
    auto shown = cli({"show", both.string()});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, both.string() + "\t<文件>+甲\n");
    EXPECT_NE(
        shown.err.find("warning: " + both.string() + ": stream streamtag holds \"<文件>+甲\""),
        std::string::npos)
        << shown.err;
    EXPECT_NE(shown.err.find("\"<文件>+旧\" in Samba's form"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("\"windows memo\""), std::string::npos) << shown.err;

    // --repair does not choose between the forms. The finding stays "left", and the exit status is
    // 1 because a finding remains.
    auto checked = cli({"doctor", "--repair", path("t")});
    EXPECT_EQ(checked.status, 1) << checked.err;
    EXPECT_NE(checked.out.find("forms-differ\t" + both.string() +
                               "\tplain form holds <文件>+甲; Samba's form (seen by Windows "
                               "clients) holds <文件>+旧\tleft\n"),
              std::string::npos)
        << checked.out;

    // The write goes to both forms, plain without the NUL and Samba's with it. It builds on the
    // plain record (甲, not 旧), and stderr names the Samba value it replaced.
    auto added = cli({"tag", "add", "-t", "乙", both.string()});
    EXPECT_EQ(added.status, 0) << added.err;
    const std::string record = codepage::encode("<文件>+乙+<文件>+甲");
    EXPECT_EQ(rawAttribute(both, "user.streamtag"), record);
    EXPECT_EQ(rawAttribute(both, kSambaTag), record + std::string(1, '\0'));
    EXPECT_NE(added.err.find("also held \"<文件>+旧\" in Samba's form"), std::string::npos)
        << added.err;
    EXPECT_EQ(cli({"memo", "set", both.string(), "new memo"}).status, 0);
    EXPECT_EQ(rawAttribute(both, "user.streammemo"), "new memo");
    EXPECT_EQ(rawAttribute(both, kSambaMemo), std::string("new memo\0", 9));

    // Clearing removes both forms and names the Samba value that went with them.
    auto clear = cli({"tag", "clear", cleared.string()});
    EXPECT_EQ(clear.status, 0) << clear.err;
    EXPECT_EQ(rawAttribute(cleared, "user.streamtag"), std::nullopt);
    EXPECT_EQ(rawAttribute(cleared, kSambaTag), std::nullopt);
    EXPECT_NE(clear.err.find(cleared.string() + ": stream streamtag also held \"<文件>+旧\""),
              std::string::npos)
        << clear.err;

    // Once the forms agree, the doctor finds nothing and show prints no warning.
    auto again = cli({"doctor", path("t")});
    EXPECT_EQ(again.out.find("forms-differ"), std::string::npos) << again.out;
    EXPECT_EQ(cli({"show", both.string()}).err, "");
}

TEST_F(CliTest, DoctorPrintsFindingsAndExitsByWhatRemains) {
    writeBytes(dir / "t/a.txt", "a");
    writeBytes(dir / "t/b.txt", "b");
    // Tagging both files also writes a descript.ion mirror line for each. Removing a's plain
    // stream then leaves only the mirror line holding a's record.
    ASSERT_EQ(cli({"tag", "set", "-t", "甲", path("t/a.txt"), path("t/b.txt")}).status, 0);
    ASSERT_EQ(::removexattr(path("t/a.txt").c_str(), "user.streamtag"), 0);
    // The existing descript.ion is kept, and a CRLF line naming "gone", an object that does not
    // exist, is appended in the code page.
    writeBytes(dir / "t/descript.ion",
               readBytes(dir / "t/descript.ion") + codepage::encode("\r\n\"gone\" [QMK标签]:x"));

    // Each finding is printed as kind, path and detail, separated by tabs, followed by the counts
    // of objects walked and findings.
    auto check = cli({"doctor", path("t")});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "record-lost-mirror-holds\t" + path("t/a.txt") +
                             "\tmirror line holds <文件>+甲\norphan-line\t" + path("t/gone") +
                             "\tno object of that name\nobjects\t2\nfindings\t2\n");
    // Both option sets end with exit status 2, distinct from 1 for remaining findings and 3 for a
    // failed repair.
    EXPECT_EQ(cli({"doctor", "--prune", path("t")}).status, 2);
    EXPECT_EQ(cli({"doctor", "--repair", "--prefer", "neither", path("t")}).status, 2);

    // The lost record is restored from the mirror line ("repaired"), while the orphan line is
    // "left". --json is accepted after the path.
    auto repair = cli({"doctor", "--repair", path("t"), "--json"});
    EXPECT_EQ(repair.status, 1);  // the orphan stays without --prune
    auto doc = nlohmann::json::parse(repair.out);
    EXPECT_EQ(doc["findings"][0]["state"], "repaired");
    EXPECT_EQ(doc["findings"][1]["state"], "left");
    // With --prune as well, the orphan line goes. The next check exits 0, and a.txt shows its
    // record again.
    EXPECT_EQ(cli({"doctor", "--repair", "--prune", path("t")}).status, 0);
    EXPECT_EQ(cli({"doctor", path("t")}).status, 0);
    EXPECT_EQ(cli({"show", path("t/a.txt")}).out, path("t/a.txt") + "\t<文件>+甲\n");
}

TEST_F(CliTest, DoctorExitsThreeWhenARepairFails) {
    writeBytes(dir / "t/a.txt", "a");
    ASSERT_EQ(cli({"tag", "set", "-t", "甲", path("t/a.txt")}).status, 0);
    ASSERT_EQ(::removexattr(path("t/a.txt").c_str(), "user.streamtag"), 0);
    // Root may write anything, but not an immutable file.
    if (std::system(("chattr +i '" + path("t/a.txt") + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "this volume cannot make a file immutable";
    }
    auto repair = cli({"doctor", "--repair", path("t")});
    // The flag is cleared before the expectations, so the TempDir can still be removed if one of
    // them fails.
    std::system(("chattr -i '" + path("t/a.txt") + "'").c_str());
    EXPECT_EQ(repair.status, 3);
    EXPECT_NE(repair.out.find("\tfailed\n"), std::string::npos);
    EXPECT_NE(repair.err.find(path("t/a.txt") + ": "), std::string::npos);
    // The object is named once, not again inside the reason.
    EXPECT_EQ(repair.err.find(path("t/a.txt"), repair.err.find(path("t/a.txt")) + 1),
              std::string::npos)
        << repair.err;
}

// Folders the doctor cannot read are named as the search names them, with exit status 3.
TEST_F(CliTest, DoctorNamesTheFoldersItCannotRead) {
    LongTree tree(dir / "root");
    // The global --json before the command makes the output JSON, whose counts include
    // unreadableFolders. The folder is named on stderr with exit status 3.
    auto checked = cli({"--json", "doctor", path("root")});
    EXPECT_EQ(checked.status, 3);
    EXPECT_NE(checked.err.find(tree.overFolder + ": "), std::string::npos) << checked.err;
    EXPECT_EQ(nlohmann::json::parse(checked.out)["counts"]["unreadableFolders"], 1);
}

// Tags the user removed stay removed: a rename to nothing takes the mirror line with the tags,
// and a clear of a file whose name block still holds tags leaves a cleared record, which the
// repair leaves and names.
TEST_F(CliTest, DoctorLeavesRecordsTheUserCleared) {
    writeBytes(dir / "t/a.txt", "a");
    writeBytes(dir / "t/n-QM[#丙].txt", "n");
    ASSERT_EQ(cli({"tag", "set", "-t", "甲", path("t/a.txt"), path("t/n-QM[#丙].txt")}).status, 0);
    // Renaming 甲 to the empty string removes it from a.txt's record and mirror line alike, so the
    // repair finds nothing to restore there.
    ASSERT_EQ(cli({"rename-tag", "甲", "", path("t")}).status, 0);
    // After the clear, the file name's block still holds a tag, so the doctor reports
    // record-cleared-name-holds and leaves it, exiting 1.
    ASSERT_EQ(cli({"tag", "clear", path("t/n-QM[#丙].txt")}).status, 0);
    auto repair = cli({"doctor", "--repair", path("t")});
    EXPECT_EQ(repair.status, 1) << repair.err;
    EXPECT_EQ(repair.out.find(path("t/a.txt")), std::string::npos) << repair.out;
    EXPECT_NE(repair.out.find("record-cleared-name-holds\t" + path("t/n-QM[#丙].txt")),
              std::string::npos)
        << repair.out;
    EXPECT_EQ(cli({"show", path("t/a.txt")}).out.find("甲"), std::string::npos);
    // show prints an empty record after the tab; the name's block is not read back into it.
    EXPECT_EQ(cli({"show", path("t/n-QM[#丙].txt")}).out, path("t/n-QM[#丙].txt") + "\t\n");
}

TEST_F(CliTest, XdgTagsRoundTrip) {
    writeBytes(dir / "t/a.txt", "a");
    writeBytes(dir / "t/kde.txt", "k");
    std::filesystem::create_directories(dir / "t/sub");
    ASSERT_EQ(cli({"tag", "set", "-t", "甲", "-t", "x,y", path("t/a.txt")}).status, 0);
    ASSERT_EQ(cli({"tag", "set", "-t", "乙", path("t/sub")}).status, 0);
    setRaw(dir / "t/kde.txt", "user.xdg.tags", "from kde,甲");
    // Nothing reaches user.xdg.* unless asked.
    EXPECT_EQ(rawAttribute(dir / "t/a.txt", "user.xdg.tags"), std::nullopt);

    auto exported = cli({"interop", "xdg", "export", path("t")});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.err.find("x,y"), std::string::npos);
    EXPECT_EQ(rawAttribute(dir / "t/a.txt", "user.xdg.tags"), "甲");
    EXPECT_EQ(rawAttribute(dir / "t/sub", "user.xdg.tags"), "乙");

    // Import merges each xdg value into the record: kde.txt gains from kde and 甲 as separate tags.
    // a.txt keeps x,y, since the exported 甲 adds nothing new.
    auto imported = cli({"interop", "xdg", "import", path("t")});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(cli({"show", path("t/kde.txt"), path("t/a.txt")}).out,
              path("t/kde.txt") + "\t<文件>+from kde+甲\n" + path("t/a.txt") + "\t<文件>+甲+x,y\n");
    // Both ways again change nothing.
    EXPECT_NE(cli({"interop", "xdg", "import", path("t")}).out.find("changed\t0\n"),
              std::string::npos);
    // Repeating export after import reports changed 0, so the round trip is stable.
    EXPECT_NE(cli({"interop", "xdg", "export", path("t")}).out.find("changed\t0\n"),
              std::string::npos);
}

TEST_F(CliTest, XdgNeverFollowsALinkOutOfTheFolder) {
    writeBytes(dir / "outside/target.txt", "x");
    writeBytes(dir / "t/a.txt", "a");
    ASSERT_EQ(cli({"tag", "set", "-t", "外", path("outside/target.txt")}).status, 0);
    setRaw(dir / "outside/target.txt", "user.xdg.tags", "from kde");
    // The link inside t points at a file outside it. Both directions name it as a symbolic link on
    // stderr and skip it, so the target's xdg value and record stay as set.
    std::filesystem::create_symlink("../outside/target.txt", dir / "t/link.txt");

    for (const char* way : {"export", "import"}) {
        auto run = cli({"interop", "xdg", way, path("t")});
        EXPECT_EQ(run.status, 0) << way << run.err;
        EXPECT_NE(run.err.find(path("t/link.txt") + ": is a symbolic link"), std::string::npos)
            << way << run.err;
    }
    EXPECT_EQ(rawAttribute(dir / "outside/target.txt", "user.xdg.tags"), "from kde");
    EXPECT_EQ(cli({"show", path("outside/target.txt")}).out,
              path("outside/target.txt") + "\t<文件>+外\n");
}

}  // namespace
}  // namespace qm
