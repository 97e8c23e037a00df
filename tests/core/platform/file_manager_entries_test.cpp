#include "core/platform/file_manager_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/platform/file_manager_install.h"
#include "core/platform/thunar_actions.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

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
        "/d/nautilus/scripts/查看或编辑该文件标签(&Z)",
        "/d/nemo/actions/quillpeek-file.nemo_action",
        "/d/kio/servicemenus/quillpeek-folder.desktop",
        "/d/nautilus/scripts/查看或编辑该目录标签(&Z)",
        "/d/nemo/actions/quillpeek-folder.nemo_action",
        "/d/applications/quillpeek.desktop",
    };
    EXPECT_EQ(paths, expected);
    EXPECT_NE(files[0].bytes.find("Name=查看或编辑该文件标签(&Z)\n"), std::string::npos);
    EXPECT_NE(files[3].bytes.find("MimeType=inode/directory;\n"), std::string::npos);
    EXPECT_NE(files[5].bytes.find("Extensions=dir;\n"), std::string::npos);
}

TEST(ThunarActions, NewFileHoldsBothActions) {
    auto text = withQuillpeekActions(std::nullopt, "/opt/q b/quillpeek");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("<?xml"));
    EXPECT_NE(text->find("<name>查看或编辑该文件标签(&amp;Z)</name>"), std::string::npos);
    EXPECT_NE(text->find("<command>&apos;/opt/q b/quillpeek&apos; %f</command>"),
              std::string::npos);
    EXPECT_NE(text->find("<directories/>"), std::string::npos);
}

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

struct FileState {
    ino_t inode;
    timespec modified;
    std::string bytes;
    bool operator==(const FileState& o) const {
        return inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && bytes == o.bytes;
    }
};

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
    test::writeBytes(home / "data/kservices5/ServiceMenus/quillpeek.desktop",
                     "[Desktop Entry]\nX-Quillpeek-Entry=true\n");
    test::writeBytes(home / "data/nautilus/scripts/<查看或编辑该文件夹标签>",
                     "#!/bin/sh\n# X-Quillpeek-Entry=true\n");
    test::writeBytes(home / "data/nautilus/scripts/my own script", "#!/bin/sh\necho hi\n");
    test::writeBytes(home / "data/nemo/actions/quillpeek-file.nemo_action", "[Nemo Action]\n");

    auto first = installFileManagerEntries("/opt/q/quillpeek", folders);
    EXPECT_TRUE(first.errors.empty());
    EXPECT_EQ(first.removed.size(), 2u);
    EXPECT_FALSE(fs::exists(home / "data/kservices5/ServiceMenus/quillpeek.desktop"));
    EXPECT_TRUE(fs::exists(home / "data/nautilus/scripts/my own script"));
    // A user's file under one of our names is not ours to replace.
    EXPECT_EQ(first.leftAlone, (std::vector<fs::path>{home / "data/nemo/actions/"
                                                             "quillpeek-file.nemo_action"}));
    EXPECT_EQ(test::readBytes(home / "data/nemo/actions/quillpeek-file.nemo_action"),
              "[Nemo Action]\n");
    EXPECT_TRUE(fs::exists(home / "config/Thunar/uca.xml"));
    struct stat st {};
    ASSERT_EQ(::stat((home / "data/nautilus/scripts/查看或编辑该文件标签(&Z)").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    auto before = snapshot(home.path());
    auto second = installFileManagerEntries("/opt/q/quillpeek", folders);
    EXPECT_TRUE(second.written.empty());
    EXPECT_TRUE(second.removed.empty());
    EXPECT_EQ(snapshot(home.path()), before);
}

}  // namespace
}  // namespace qm
