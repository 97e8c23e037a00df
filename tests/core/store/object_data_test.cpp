#include "core/store/object_data.h"

#include <gtest/gtest.h>

#include "core/platform/codepage.h"
#include "support/full_volume.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

// A memo of more than 64 KiB, written where streams have no such limit (Windows, the "path:name"
// mount mode), cannot be read on a default ntfs-3g mount: the rest of the object is still shown,
// and the error names the limit.
TEST(ObjectDataTest, AStreamTooLargeToReadSpoilsOnlyItself) {
    test::TinyVolume volume(test::VolumeKind::NtfsColon);
    if (!volume.mounted()) {
        GTEST_SKIP() << volume.whyNot();
    }
    auto streams = makeSystemStreamStore();
    auto files = makeSystemFileIo();
    const auto file = volume.root() / "a.doc";
    test::writeBytes(file, "content");
    ASSERT_TRUE(streams->write(file, "streamtag", codepage::encode("<文件>+甲+")));
    ASSERT_TRUE(streams->write(file, "streammemo", std::string(70000, 'm')));
    ASSERT_TRUE(volume.remountAs(test::VolumeKind::NtfsXattr));
    auto reopened = makeSystemStreamStore();  // the volume answers differently now

    auto data = readObjectData(*reopened, *files, file);
    ASSERT_TRUE(data) << data.error().message;
    EXPECT_EQ(data->tidy, "<文件>+甲");
    EXPECT_EQ(data->memo, "");
    ASSERT_EQ(data->unreadable.size(), 1u);
    EXPECT_EQ(data->unreadable[0].code, ErrorCode::TooLarge);
    EXPECT_NE(data->unreadable[0].message.find("65536 bytes"), std::string::npos)
        << data->unreadable[0].message;
}

}  // namespace
}  // namespace qm
