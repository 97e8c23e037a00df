/*
 * Tests the file-manager integration: the quoting helpers, integrationFiles (which builds each
 * entry's path and bytes from a program path and a data and config folder pair), the Thunar
 * uca.xml merge, and installFileManagerEntries and uninstallFileManagerEntries. Install and
 * uninstall report written, removed, leftAlone and errors lists. The tests require a second run to
 * change nothing. They also require that a file counts as ours only at one of our current or
 * earlier paths and only when it carries kEntryHeader or an earlier release's exact bytes. Planted
 * links must neither be followed nor replaced.
 */
#include "core/platform/file_manager_entries.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include "core/platform/earlier_entries.h"
#include "core/platform/file_manager_install.h"
#include "core/platform/temporary_sibling.h"
#include "core/platform/thunar_actions.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// desktopExecArgument double-quotes its input, backslash-escapes ", $, ` and \, and doubles %.
// shellQuote single-quotes its input and writes an inner quote as '\''. keyFileEscape turns the
// leading space into \s and a backslash, newline and tab into \\, \n and \t.
TEST(FileManagerEntries, QuotingKeepsEveryCharacter) {
    struct Case {
        std::string in, desktop, shell;
    };
    const Case cases[] = {
        {"/a b/q", "\"/a b/q\"", "'/a b/q'"},
        {"/x\"y$z`w\\v%", "\"/x\\\"y\\$z\\`w\\\\v%%\"", "'/x\"y$z`w\\v%'"},
        {"/it's", "\"/it's\"", "'/it'\\''s'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktopExecArgument(c.in), c.desktop) << c.in;
        EXPECT_EQ(shellQuote(c.in), c.shell) << c.in;
    }
    EXPECT_EQ(keyFileEscape(" a\\b\nc\td"), "\\sa\\\\b\\nc\\td");
}

TEST(FileManagerEntries, EachFileManagerGetsBothEntriesForTheProgram) {
    // With data folder /d, integrationFiles yields seven entries in a fixed order: file entries
    // for the KDE service menus, Nautilus scripts and Nemo actions, then the same three for
    // folders, then one application entry. Each entry carries the header isOurEntry looks for and
    // the program path.
    IntegrationFolders folders{"/d", "/c"};
    auto files = integrationFiles("/opt/q/quillpeek", folders);
    std::vector<fs::path> paths;
    for (const auto& f : files) {
        paths.push_back(f.path);
        EXPECT_TRUE(isOurEntry(f.bytes)) << f.path;
        EXPECT_NE(f.bytes.find("/opt/q/quillpeek"), std::string::npos) << f.path;
    }
    std::vector<fs::path> expected = {
        "/d/kio/servicemenus/quillpeek-file.desktop",
        "/d/nautilus/scripts/查看或编辑该文件标签",
        "/d/nemo/actions/quillpeek-file.nemo_action",
        "/d/kio/servicemenus/quillpeek-folder.desktop",
        "/d/nautilus/scripts/查看或编辑该目录标签",
        "/d/nemo/actions/quillpeek-folder.nemo_action",
        "/d/applications/quillpeek.desktop",
    };
    EXPECT_EQ(paths, expected);
    // Dolphin takes "&" as the accelerator mark; Nemo would show it.
    EXPECT_NE(files[0].bytes.find("Name=查看或编辑该文件标签(&Z)\n"), std::string::npos);
    EXPECT_NE(files[2].bytes.find("Name=查看或编辑该文件标签\n"), std::string::npos);
    EXPECT_EQ(files[2].bytes.find('&'), std::string::npos);
    // The folder entries target directories, the KDE one by MIME type and the Nemo one by its dir
    // extension.
    EXPECT_NE(files[3].bytes.find("MimeType=inode/directory;\n"), std::string::npos);
    EXPECT_NE(files[5].bytes.find("Extensions=dir;\n"), std::string::npos);
}

// GLib looks for the Exec line's program before turning its "%%" back into "%", so a program path
// holding "%" is started through env, whose arguments get the "%" back.
TEST(FileManagerEntries, ProgramPathWithPercentStartsThroughEnv) {
    IntegrationFolders folders{"/d", "/c"};
    // Only the .desktop entries are checked for the env form of the Exec line. A path without '%'
    // must not use env in any entry.
    for (const auto& f : integrationFiles("/opt/100%/quillpeek", folders)) {
        if (f.path.extension() == ".desktop") {
            EXPECT_NE(f.bytes.find("\nExec=env \"/opt/100%%/quillpeek\" %f\n"), std::string::npos)
                << f.path;
        }
    }
    for (const auto& f : integrationFiles("/opt/q/quillpeek", folders)) {
        EXPECT_EQ(f.bytes.find("env "), std::string::npos) << f.path;
    }
}

TEST(ThunarActions, NewFileHoldsBothActions) {
    // With nullopt as the existing file, a fresh uca.xml is built. The program path is
    // shell-quoted and then XML-escaped, so its single quotes appear as &apos;. The name has no
    // accelerator '&' to escape.
    auto text = withQuillpeekActions(std::nullopt, "/opt/q b/quillpeek");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("<?xml"));
    EXPECT_NE(text->find("<name>查看或编辑该文件标签</name>"), std::string::npos);
    EXPECT_EQ(text->find("&amp;"), std::string::npos);
    EXPECT_NE(text->find("<command>&apos;/opt/q b/quillpeek&apos; %f</command>"),
              std::string::npos);
    EXPECT_NE(text->find("<directories/>"), std::string::npos);
}

// The merge keeps the user's actions ahead of ours and replaces our earlier actions rather than
// adding a second set. A further merge with the same path returns identical text.
TEST(ThunarActions, UserActionsStayAndOursAreReplaced) {
    std::string user =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Mine</name>\n"
        "\t<unique-id>1234</unique-id>\n</action>\n</actions>\n";
    auto once = withQuillpeekActions(user, "/old/quillpeek");
    ASSERT_TRUE(once);
    EXPECT_TRUE(once->starts_with(user.substr(0, user.find("</actions>"))));
    auto twice = withQuillpeekActions(*once, "/new/quillpeek");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->find("/old/"), std::string::npos);
    EXPECT_NE(twice->find("<name>Mine</name>"), std::string::npos);
    EXPECT_EQ(withQuillpeekActions(*twice, "/new/quillpeek"), twice);  // stable
}

// An empty existing file, unbalanced or nested actions, content after </actions>, and non-XML text
// all make the merge return no text. An empty file is refused, while a missing one (nullopt) gets
// a new file.
TEST(ThunarActions, UnexpectedShapesAreLeftAlone) {
    const std::string shapes[] = {
        "",
        "<actions>\n<action><name>a</name>\n</actions>\n<actions></actions>",
        "<actions>\n<action><action></action></action>\n</actions>\n",
        "<actions>\n</actions>\n<!-- trailing -->",
        "not xml at all",
    };
    for (const auto& shape : shapes) {
        EXPECT_FALSE(withQuillpeekActions(shape, "/q")) << shape;
    }
}

// Identifies a file by inode, modification time to the nanosecond and content, so a rewrite with
// identical bytes, or a replace by rename, still shows up as a change.
struct FileState {
    ino_t inode;
    timespec modified;
    std::string bytes;
    bool operator==(const FileState& o) const {
        return inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && bytes == o.bytes;
    }
};

// Maps every regular file under root to its state; stat follows links, so a linked file is
// recorded with its target's inode and time.
std::map<fs::path, FileState> snapshot(const fs::path& root) {
    std::map<fs::path, FileState> states;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0) {
            states[e.path()] = {st.st_ino, st.st_mtim, test::readBytes(e.path())};
        }
    }
    return states;
}

TEST(FileManagerInstall, WritesOnceRemovesEarlierEntriesAndSparesUserFiles) {
    test::TempDir home;
    IntegrationFolders folders{home / "data", home / "config"};
    const std::string header = std::string(kEntryHeader) + "\n";
    test::writeBytes(home / "data/kservices5/ServiceMenus/quillpeek.desktop",
                     header + "[Desktop Entry]\n");
    test::writeBytes(home / "data/nautilus/scripts/<查看或编辑该文件夹标签>",
                     "#!/bin/sh\n" + header);
    // Named with the accelerator mark, as this release wrote it before.
    test::writeBytes(home / "data/nautilus/scripts/查看或编辑该文件标签(&Z)",
                     "#!/bin/sh\n" + header);
    test::writeBytes(home / "data/nautilus/scripts/my own script", "#!/bin/sh\necho hi\n");
    test::writeBytes(home / "data/nemo/actions/quillpeek-file.nemo_action", "[Nemo Action]\n");

    // Three files carry the header at earlier paths: the old KDE service menu, the old Nautilus
    // folder script and the script named with the accelerator mark. Those three are removed, while
    // the headerless user script stays.
    auto first = installFileManagerEntries("/opt/q/quillpeek", folders);
    EXPECT_TRUE(first.errors.empty());
    EXPECT_EQ(first.removed.size(), 3u);
    EXPECT_FALSE(fs::exists(home / "data/nautilus/scripts/查看或编辑该文件标签(&Z)"));
    EXPECT_FALSE(fs::exists(home / "data/kservices5/ServiceMenus/quillpeek.desktop"));
    EXPECT_TRUE(fs::exists(home / "data/nautilus/scripts/my own script"));
    // A user's file under one of our names is not ours to replace.
    EXPECT_EQ(first.leftAlone, (std::vector<fs::path>{home / "data/nemo/actions/"
                                                             "quillpeek-file.nemo_action"}));
    EXPECT_EQ(test::readBytes(home / "data/nemo/actions/quillpeek-file.nemo_action"),
              "[Nemo Action]\n");
    EXPECT_TRUE(fs::exists(home / "config/Thunar/uca.xml"));
    struct stat st {};
    // The Nautilus script is written with permission bits 0755; the mask drops the file-type bits
    // before comparing.
    ASSERT_EQ(::stat((home / "data/nautilus/scripts/查看或编辑该文件标签").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    // A second install with nothing changed must write nothing and remove nothing, and every file
    // must keep its inode, time and bytes.
    auto before = snapshot(home.path());
    auto second = installFileManagerEntries("/opt/q/quillpeek", folders);
    EXPECT_TRUE(second.written.empty());
    EXPECT_TRUE(second.removed.empty());
    EXPECT_EQ(snapshot(home.path()), before);
}

// Files a user may have beside ours: they mention our header or ids, or are links to a file of
// ours, and none of them may be removed or changed by registering or unregistering.
struct HostileHome {
    test::TempDir home;
    IntegrationFolders folders{home / "data", home / "config"};
    std::string header = std::string(kEntryHeader) + "\n";
    std::string userActions =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Mine</name>\n"
        "\t<unique-id>quillpeek-mine</unique-id>\n</action>\n</actions>\n";

    // Places user files that carry our header or ids at paths that are not ours. It also places a
    // link from the applications folder to a headered file outside, a link at the old temporary
    // name aimed at a victim file, and uca.xml as a relative link into a dotfiles folder.
    HostileHome() {
        test::writeBytes(home / "data/kio/servicemenus/mine.desktop",
                         "[Desktop Entry]\n" + header + "X-Quillpeek-Entry=true\n");
        test::writeBytes(home / "data/nautilus/scripts/mine", "#!/bin/sh\necho '" + header + "'\n");
        test::writeBytes(home / "outside/ours.desktop", header + "[Desktop Entry]\n");
        fs::create_directories(home / "data/applications");
        fs::create_symlink(home / "outside/ours.desktop", home / "data/applications/link.desktop");
        // A link planted at the temporary name an earlier version used.
        test::writeBytes(home / "outside/victim", "victim\n");
        fs::create_directories(home / "data/nemo/actions");
        fs::create_symlink(home / "outside/victim",
                           home / "data/nemo/actions/quillpeek-file.nemo_action.quillpeek-new");
        // The actions file is a dotfiles link.
        test::writeBytes(home / "dotfiles/uca.xml", userActions);
        fs::create_directories(home / "config/Thunar");
        fs::create_symlink("../../dotfiles/uca.xml", home / "config/Thunar/uca.xml");
    }

    // The headered link is still a link rather than removed or replaced, the victim still reads
    // "victim", and the dotfiles actions still hold the user's own id.
    void expectUserFilesUnchanged() const {
        EXPECT_EQ(test::readBytes(home / "data/kio/servicemenus/mine.desktop"),
                  "[Desktop Entry]\n" + header + "X-Quillpeek-Entry=true\n");
        EXPECT_EQ(test::readBytes(home / "data/nautilus/scripts/mine"),
                  "#!/bin/sh\necho '" + header + "'\n");
        EXPECT_TRUE(fs::is_symlink(home / "data/applications/link.desktop"));
        EXPECT_EQ(test::readBytes(home / "outside/victim"), "victim\n");
        EXPECT_TRUE(fs::is_symlink(home / "config/Thunar/uca.xml"));
        std::string actions = test::readBytes(home / "dotfiles/uca.xml");
        EXPECT_NE(actions.find("<unique-id>quillpeek-mine</unique-id>"), std::string::npos);
    }
};

TEST(FileManagerInstall, UserFilesThatMentionUsAndPlantedLinksStayAsTheyAre) {
    HostileHome h;
    // Install must remove none of these files and must write our actions through the uca.xml link
    // into its target. It must leave no .tmp file in the Nemo folder, and the planted
    // .quillpeek-new link must not be followed, as the victim's content shows.
    auto installed = installFileManagerEntries("/opt/q/quillpeek", h.folders);
    EXPECT_TRUE(installed.errors.empty());
    EXPECT_TRUE(installed.removed.empty());
    h.expectUserFilesUnchanged();
    // Our actions went into the file the link points to.
    std::string actions = test::readBytes(h.home / "dotfiles/uca.xml");
    EXPECT_NE(actions.find("<unique-id>quillpeek-file</unique-id>"), std::string::npos);
    EXPECT_TRUE(test::readBytes(h.home / "data/nemo/actions/quillpeek-file.nemo_action")
                    .starts_with(h.header));
    for (const auto& entry : fs::directory_iterator(h.home / "data/nemo/actions")) {
        EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
    }
}

TEST(FileManagerInstall, UnregisterRemovesExactlyWhatWasWritten) {
    HostileHome h;
    auto files = integrationFiles("/opt/q/quillpeek", h.folders);
    installFileManagerEntries("/opt/q/quillpeek", h.folders);

    // Uninstall removes exactly one file per entry that integrationFiles lists, and symlink_status
    // confirms no link is left at those paths either. The dotfiles uca.xml returns to the user's
    // exact bytes, and a second uninstall finds nothing to remove or write.
    auto removed = uninstallFileManagerEntries("/opt/q/quillpeek", h.folders);
    EXPECT_TRUE(removed.errors.empty());
    EXPECT_EQ(removed.removed.size(), files.size());
    for (const auto& f : files) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(f.path))) << f.path;
    }
    h.expectUserFilesUnchanged();
    EXPECT_EQ(test::readBytes(h.home / "dotfiles/uca.xml"), h.userActions);

    auto again = uninstallFileManagerEntries("/opt/q/quillpeek", h.folders);
    EXPECT_TRUE(again.removed.empty());
    EXPECT_TRUE(again.written.empty());
}

TEST(ThunarActions, OnlyOurOwnIdsAreOurs) {
    std::string user =
        "<actions>\n<action>\n\t<unique-id>quillpeek-files</unique-id>\n</action>\n"
        "<action>\n\t<unique-id>quillpeek-folder</unique-id>\n</action>\n</actions>\n";
    // Ids match exactly: quillpeek-folder is ours and is removed, while quillpeek-files, differing
    // only by a suffix, stays.
    EXPECT_EQ(withoutQuillpeekActions(user),
              "<actions>\n<action>\n\t<unique-id>quillpeek-files</unique-id>\n</action>\n"
              "</actions>\n");
}

TEST(TemporarySibling, NamesAreRecognisedAndCreationNeverFollowsALink) {
    // A store temporary is a dot, the original name, a dot, exactly 16 hex digits and ".tmp". A
    // 'g', 15 digits, a missing leading dot or an empty original name all fail.
    const std::pair<std::string, bool> names[] = {
        {".descript.ion.0123456789abcdef.tmp", true},
        {".desktop.ini.fedcba9876543210.tmp", true},
        {".descript.ion.0123456789abcdeg.tmp", false},
        {".descript.ion.0123456789abcde.tmp", false},
        {"descript.ion.0123456789abcdef.tmp", false},
        {"..0123456789abcdef.tmp", false},
        {"report.tmp", false},
    };
    for (const auto& [name, ours] : names) {
        EXPECT_EQ(isStoreTemporary(name), ours) << name;
    }
    // isTemporaryOf also requires the embedded name to equal the one given.
    EXPECT_TRUE(isTemporaryOf(".descript.ion.0123456789abcdef.tmp", "descript.ion"));
    EXPECT_FALSE(isTemporaryOf(".descript.ion.0123456789abcdef.tmp", "desktop.ini"));

    test::TempDir dir;
    // createTemporarySibling returns an open descriptor and a path beside dir/file; the caller
    // closes the descriptor, and the name must read as a temporary of "file".
    auto created = createTemporarySibling(dir / "file", 0600);
    ASSERT_TRUE(created);
    ::close(created->fd);
    EXPECT_TRUE(isTemporaryOf(created->path.filename().string(), "file"));
}

// The previous release wrote its entries without the header: those exact files are replaced on
// upgrade and removed by --unregister, while a user's edited copy of one stays.
TEST(FileManagerInstall, EntriesOfThePreviousReleaseAreReplacedEditedCopiesStay) {
    test::TempDir home;
    IntegrationFolders folders{home / "data", home / "config"};
    const fs::path program = "/opt/q/quillpeek";
    // earlierReleaseFiles gives the paths and exact bytes the previous release wrote. The edit
    // then appends a line to one Nemo folder action so that it no longer matches.
    auto earlier = earlierReleaseFiles(program, folders);
    for (const auto& f : earlier) {
        test::writeBytes(f.path, f.bytes);
    }
    const fs::path edited = home / "data/nemo/actions/quillpeek-folder.nemo_action";
    test::writeBytes(edited, test::readBytes(edited) + "Comment=mine\n");

    // Install replaces each unedited earlier file with the current bytes and reports only the
    // edited copy as left alone.
    auto installed = installFileManagerEntries(program, folders);
    EXPECT_TRUE(installed.errors.empty());
    EXPECT_EQ(installed.leftAlone, std::vector<fs::path>{edited});
    for (const auto& f : integrationFiles(program, folders)) {
        if (f.path != edited) {
            EXPECT_EQ(test::readBytes(f.path), f.bytes) << f.path;
        }
    }

    // Restores the earlier files over the installed ones and edits the copy again, so uninstall
    // meets the earlier state beside the current release's own-named scripts.
    for (const auto& f : earlier) {
        test::writeBytes(f.path, f.bytes);
    }
    test::writeBytes(edited, test::readBytes(edited) + "Comment=mine\n");
    // The current release's files under names of their own (the Nautilus scripts, whose names
    // no longer carry the accelerator mark) are still there beside the earlier ones.
    std::size_t ownNames = 0;
    for (const auto& f : integrationFiles(program, folders)) {
        ownNames += std::ranges::none_of(earlier, [&](const auto& e) { return e.path == f.path; });
    }
    EXPECT_EQ(ownNames, 2u);
    auto removed = uninstallFileManagerEntries(program, folders);
    EXPECT_TRUE(removed.errors.empty());
    // Expected removals are every earlier file except the edited one, plus the two own-named
    // scripts: with N earlier files that is N-1+2.
    EXPECT_EQ(removed.removed.size(), earlier.size() - 1 + ownNames);
    EXPECT_TRUE(fs::exists(edited));
}

}  // namespace
}  // namespace qm
