/*
 * Checks the path helpers in two groups: pure string splitting (parent, name, extension, holder
 * plus name), and calls that touch a real disk (object kind, folder test, empty-file creation,
 * NTFS attribute bits). The disk tests build their own files, in a TempDir or, for attributes, in
 * a fresh folder on each volume kind that the parametrised VolumeTest supplies, so no test depends
 * on files left by another.
 */
#include "core/store/path_routines.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include "support/test_volume.h"

namespace qm {
namespace {

// A trailing slash makes the name empty while the parent keeps its own slash, and the extension
// comes from the last dot of the last component only, so "/a/报告.final.docx" gives ".docx" while a
// dot in the folder "a.b" gives none.
TEST(PathRoutinesTest, TextForms) {
    struct Case {
        std::string path, parent, name, nameNoExt, ext;
    } cases[] = {
        {"/a/b/", "/a/", "", "", ""},
        {"/a/b", "/a/", "b", "b", ""},
        {"/", "", "", "", ""},
        {"/a", "/", "a", "a", ""},
        {"/a/报告.final.docx", "/a/", "报告.final.docx", "报告.final", ".docx"},
        {"/a.b/c", "/a.b/", "c", "c", ""},
        {"rel", "", "rel", "rel", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parentFolder(c.path), c.parent) << c.path;
        EXPECT_EQ(fileName(c.path), c.name) << c.path;
        // Passing false drops the extension from the name, which leaves "报告.final" in the
        // multi-dot row.
        EXPECT_EQ(fileName(c.path, false), c.nameNoExt) << c.path;
        EXPECT_EQ(extension(c.path), c.ext) << c.path;
    }
}

// Unlike parentFolder, a trailing slash is ignored here, so "/a/b/" and "/a/b" both give holder
// "/a" and name "b". The holder has no trailing slash except at the root, and "." components are
// removed.
TEST(PathRoutinesTest, HolderAndName) {
    using P = std::pair<std::filesystem::path, std::string>;
    EXPECT_EQ(holderAndName("/a/b/"), P("/a", "b"));
    EXPECT_EQ(holderAndName("/a/b"), P("/a", "b"));
    EXPECT_EQ(holderAndName("/a"), P("/", "a"));
    EXPECT_EQ(holderAndName("/"), P("", ""));
    EXPECT_EQ(holderAndName("/a/./b.txt"), P("/a", "b.txt"));
}

TEST(PathRoutinesTest, KindsAndFolders) {
    test::TempDir dir;
    test::writeBytes(dir / "f.txt", "x");
    EXPECT_EQ(objectKind(dir / "f.txt").value(), ObjectKind::File);
    EXPECT_EQ(objectKind(dir.path()).value(), ObjectKind::Folder);
    // A missing path is a NotFound error rather than a third kind.
    EXPECT_EQ(objectKind(dir / "missing").error().code, ErrorCode::NotFound);
    EXPECT_TRUE(isFolder(dir.path()));
    EXPECT_FALSE(isFolder(dir / "f.txt"));
    const std::string folder = dir.path().string();
    // A folder path comes back as given; for a file, the parent is returned with a trailing slash
    // added.
    EXPECT_EQ(folderOfPath(folder), folder);
    EXPECT_EQ(folderOfPath(folder + "/f.txt"), folder + "/");
}

TEST(PathRoutinesTest, CreateEmptyFileMakesFoldersAndNeverTruncates) {
    test::TempDir dir;
    auto file = dir / "x/y/descript.ion";
    ASSERT_TRUE(createEmptyFile(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    test::writeBytes(file, "keep");
    // A second call on an existing file fails instead of truncating it, so the bytes written
    // between the two calls survive.
    auto again = createEmptyFile(file);
    ASSERT_FALSE(again);
    EXPECT_EQ(test::readBytes(file), "keep");
    // The optional size argument makes the new file that many bytes long.
    ASSERT_TRUE(createEmptyFile(dir / "sized", 5));
    EXPECT_EQ(std::filesystem::file_size(dir / "sized"), 5u);
}

class AttributeTest : public test::VolumeTest {};

TEST_P(AttributeTest, ClearsReadOnlyAndHiddenWhereTheVolumeHasThem) {
    auto file = fresh() / "descript.ion";
    test::writeBytes(file, "x");
    // On ext4 there are no NTFS attribute bits to read, yet clearing them still reports success.
    if (GetParam() == test::VolumeKind::Ext4) {
        EXPECT_FALSE(ntfsAttributes(file));
        EXPECT_TRUE(clearAttributes(file, kReadOnlyAttribute | kHiddenAttribute));
        return;
    }
    // The bits are set directly through the ntfs-3g extended attribute while the other bits are
    // kept, so clearAttributes has to undo a state it did not create.
    std::uint32_t bits = *ntfsAttributes(file) | kReadOnlyAttribute | kHiddenAttribute;
    ASSERT_EQ(setxattr(file.c_str(), "system.ntfs_attrib", &bits, sizeof bits, 0), 0);
    // Asserted before clearing, so the zero expected below proves that the clear worked and not
    // that the write never took effect.
    ASSERT_EQ(*ntfsAttributes(file) & 0x3u, 0x3u);
    ASSERT_TRUE(clearAttributes(file, kReadOnlyAttribute | kHiddenAttribute));
    EXPECT_EQ(*ntfsAttributes(file) & 0x3u, 0u);
    EXPECT_FALSE(clearAttributes(fresh() / "missing", kHiddenAttribute));
}

INSTANTIATE_TEST_SUITE_P(Volumes, AttributeTest, test::kAllVolumes, test::VolumeKindName());

}  // namespace
}  // namespace qm
