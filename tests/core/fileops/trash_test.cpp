// Deleting to the trash: the home trash is made where the desktop looks for it even when the data
// folder is missing, never in the working folder and never through a link; an object on another
// volume goes to that volume's trash; streams stay with the object and its mirror line leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/fileops/trash_objects.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "support/temp_dir.h"
#include "support/test_volume.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or unsets it, for nullptr) for one test.
class ScopedEnvironment {
public:
    // The old value is copied into a string before the change, since a later setenv may overwrite
    // what getenv pointed to; the destructor puts it back, or unsets the name if it had none.
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

// Makes `folder` the working folder until destroyed, so a test can show nothing is written there
// and relative paths are not resolved against it.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const fs::path& folder) : m_old(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

// Permission bits of the path itself, as lstat does not follow a link; a failed lstat leaves the
// zeroed struct and gives 0.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Members start in declaration order, so `home` exists before HOME is pointed at it; with
// XDG_DATA_HOME unset the home trash is expected under HOME/.local/share/Trash.
class Trash : public ::testing::Test {
protected:
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore();
    std::unique_ptr<FileIo> files = makeSystemFileIo();
    TempDir home;
    TempDir working;
    ScopedEnvironment noDataHome{"XDG_DATA_HOME", nullptr};
    ScopedEnvironment homeVariable{"HOME", home.path().c_str()};

    // a.txt tagged, with its own mirror line and b.txt's in the folder's descript.ion.
    fs::path taggedFile(const fs::path& folder) {
        // The mirror file also names b.txt, which is never made, so a trash that removes more than
        // a.txt's line is caught.
        const fs::path file = folder / "a.txt";
        writeBytes(file, "body");
        EXPECT_TRUE(streams->write(file, "streamtag", codepage::encode("<文件>+甲")).has_value());
        EXPECT_TRUE(streams->write(file, "streammemo", codepage::encode("备注")).has_value());
        writeBytes(
            folder / "descript.ion",
            codepage::encode("\r\n\"a.txt\" [QMK标签]:<文件>+甲\r\n\"b.txt\" [QMK标签]:<文件>+乙"));
        return file;
    }

    // Checks that the object left its place taking its body and both streams, and that
    // descript.ion keeps only b.txt's line.
    void expectTrashed(const fileops::TrashOutcome& outcome, const fs::path& expected) {
        ASSERT_FALSE(outcome.error) << outcome.error->message;
        EXPECT_EQ(outcome.inTrash, expected);
        EXPECT_FALSE(fs::exists(outcome.object));
        EXPECT_EQ(readBytes(expected), "body");
        EXPECT_EQ(codepage::decode(streams->read(expected, "streamtag").value_or("")), "<文件>+甲");
        EXPECT_EQ(codepage::decode(streams->read(expected, "streammemo").value_or("")), "备注");
        EXPECT_EQ(codepage::decode(readBytes(outcome.object.parent_path() / "descript.ion")),
                  "\r\n\"b.txt\" [QMK标签]:<文件>+乙");
    }
};

TEST_F(Trash, MakesTheHomeTrashWhenTheDataFolderIsMissing) {
    ScopedWorkingFolder cwd(working.path());
    TempDir objects;
    const fs::path file = taggedFile(objects.path() / "文件夹 1");

    const auto outcomes = fileops::trashObjects(*files, {file});
    ASSERT_EQ(outcomes.size(), 1u);
    const fs::path trash = home / ".local/share/Trash";
    expectTrashed(outcomes[0], trash / "files" / "a.txt");
    // Each folder on the way is made with 0700, .local and .local/share included, none of which
    // existed before.
    for (const fs::path& folder :
         {home / ".local", home / ".local/share", trash, trash / "files", trash / "info"}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    }
    const std::string info = readBytes(trash / "info" / "a.txt.trashinfo");
    EXPECT_EQ(modeOf(trash / "info" / "a.txt.trashinfo"), 0600u);
    // The folder name is percent-encoded in the Path line, while the TempDir part before it is
    // taken as it stands.
    const std::string folderUrl = objects.path().string() + "/%E6%96%87%E4%BB%B6%E5%A4%B9%201";
    // Only the start is compared; the value of DeletionDate is not.
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + folderUrl + "/a.txt\nDeletionDate="))
        << info;
    // Nothing was made relative to the working folder.
    EXPECT_TRUE(fs::is_empty(working.path()));

    // The same name again takes a numbered one; the first stays.
    const fs::path again = taggedFile(objects.path() / "文件夹 1");
    // A second a.txt gets a number before its extension, and its info file follows that name.
    expectTrashed(fileops::trashObjects(*files, {again})[0], trash / "files" / "a.2.txt");
    EXPECT_TRUE(fs::exists(trash / "info" / "a.2.txt.trashinfo"));
    EXPECT_EQ(readBytes(trash / "files" / "a.txt"), "body");
}

// The trash is a link to another folder: trashing must fail and leave the file, its mirror line
// and the linked folder as they were.
TEST_F(Trash, NeverWritesThroughALinkedTrash) {
    TempDir elsewhere;
    fs::create_directories(home / ".local/share");
    fs::create_directory_symlink(elsewhere.path(), home / ".local/share/Trash");
    TempDir objects;
    const fs::path file = taggedFile(objects.path());

    const auto outcomes = fileops::trashObjects(*files, {file});
    ASSERT_TRUE(outcomes[0].error);
    EXPECT_TRUE(outcomes[0].inTrash.empty());
    EXPECT_EQ(readBytes(file), "body");
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    // The mirror line stays because the object never left.
    EXPECT_NE(codepage::decode(readBytes(objects / "descript.ion")).find("a.txt"),
              std::string::npos);
}

TEST_F(Trash, RelativePathsAreRefused) {
    ScopedWorkingFolder cwd(working.path());
    writeBytes(working / "x.txt", "x");
    // x.txt exists in the working folder, so only refusing the relative path keeps it there.
    const auto outcomes = fileops::trashObjects(*files, {"x.txt"});
    ASSERT_TRUE(outcomes[0].error);
    EXPECT_EQ(readBytes(working / "x.txt"), "x");
}

// Reuses Trash's home and environment setup with a volume kind as parameter.
class VolumeTrash : public Trash, public ::testing::WithParamInterface<VolumeKind> {};

TEST_P(VolumeTrash, AnotherVolumeUsesItsOwnTrashAndKeepsTheStreams) {
    std::string whyNot;
    auto root = volumeRoot(GetParam(), &whyNot);
    ASSERT_TRUE(root) << whyNot;
    TempDir objects(*root);
    const fs::path file = taggedFile(objects.path());

    const auto outcomes = fileops::trashObjects(*files, {file});
    // The per-user trash at the volume's root, named with the process's uid.
    const fs::path trash = *root / (".Trash-" + std::to_string(::getuid()));
    std::error_code ignored;
    // Leaves nothing in the volume's trash for later tests.
    const auto cleanUp = [&] {
        fs::remove(trash / "files" / outcomes[0].inTrash.filename(), ignored);
        fs::remove(trash / "info" / (outcomes[0].inTrash.filename().string() + ".trashinfo"),
                   ignored);
    };
    ASSERT_FALSE(outcomes[0].error) << outcomes[0].error->message;
    EXPECT_EQ(outcomes[0].inTrash.parent_path(), trash / "files");
    const std::string info =
        readBytes(trash / "info" / (outcomes[0].inTrash.filename().string() + ".trashinfo"));
    // In a volume's trash the Path line is relative to the volume root; the newlines around it
    // make the match a whole line.
    const std::string relative = file.lexically_relative(*root).string();
    EXPECT_NE(info.find("\nPath=" + relative + "\n"), std::string::npos) << info;
    expectTrashed(outcomes[0], outcomes[0].inTrash);
    cleanUp();
}

// Both NTFS kinds.
INSTANTIATE_TEST_SUITE_P(Ntfs, VolumeTrash,
                         ::testing::Values(VolumeKind::NtfsXattr, VolumeKind::NtfsColon),
                         VolumeKindName{});

}  // namespace
}  // namespace qm::test
