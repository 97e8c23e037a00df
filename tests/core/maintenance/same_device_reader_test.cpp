// A whole-drive job's listing leaves out sub-folders that another filesystem is mounted on,
// whether or not the reader under it has already looked at each sub-folder.
#include "core/maintenance/same_device_reader.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/platform/file_status.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Lists through the system reader, then hands the entries on without their folder names and
// without the open folder: the job's reader must then look at each sub-folder by its path.
class UnnamingReader final : public DirectoryReader {
public:
    Result<void> list(const std::string& folder, DirectoryListing& listing) override {
        DirectoryListing named;
        auto listed = systemDirectoryReader().list(folder, named);
        listing.reset();
        for (std::size_t i = 0; i < named.size(); ++i) {
            listing.add(named.name(i), named.kind(i));
        }
        return listed;
    }
};

std::vector<std::string> namesOf(const DirectoryListing& listing) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        names.emplace_back(listing.name(i));
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SameDeviceReader, LeavesOutFoldersOfAnotherFilesystem) {
    test::TempDir dir;
    test::writeBytes(dir / "kept/one.txt", "1");
    test::writeBytes(dir / "two.txt", "2");
    fs::create_directory(dir / "stick");
    if (::mount("quillmark-test", (dir / "stick").c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "mounting is refused here (" << std::strerror(errno) << ")";
    }
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{dir / "stick"};  // before the folder goes
    test::writeBytes(dir / "stick/other.txt", "3");
    const auto device = deviceOf(dir.path());
    ASSERT_TRUE(device.has_value());

    UnnamingReader unnaming;
    DirectoryReader* inners[] = {&systemDirectoryReader(), &unnaming};
    for (DirectoryReader* inner : inners) {
        SameDeviceReader reader(*inner, *device);
        DirectoryListing listing;
        ASSERT_TRUE(reader.list(dir.path().string(), listing).has_value());
        EXPECT_EQ(namesOf(listing), (std::vector<std::string>{"kept", "two.txt"}));
    }
}

}  // namespace
}  // namespace qm
