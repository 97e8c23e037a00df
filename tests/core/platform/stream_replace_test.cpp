#include "core/platform/stream_replace.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/platform/stream_store.h"
#include "support/full_volume.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

// One stream in memory whose steps fail on demand.
struct FakeStream {
    std::optional<std::string> value;
    bool refuseRead = false;
    bool emptyOnWrite = true;  // like ntfs-3g: the value is gone before the write is refused
    int writesToRefuse = 0;

    StreamSteps steps() {
        return StreamSteps{
            .readOld = [this]() -> Result<std::string> {
                if (refuseRead) {
                    return fail(ErrorCode::AccessDenied, "read refused");
                }
                if (!value) {
                    return fail(ErrorCode::NotFound, "no stream");
                }
                return *value;
            },
            .put = [this](std::string_view bytes) -> Result<void> {
                if (writesToRefuse > 0) {
                    --writesToRefuse;
                    if (emptyOnWrite) {
                        value = "";
                    }
                    return fail(ErrorCode::VolumeFull, "no space left");
                }
                value = std::string(bytes);
                return {};
            },
            .drop = [this]() -> Result<void> {
                value.reset();
                return {};
            },
        };
    }
};

struct Case {
    const char* what;
    std::optional<std::string> before;
    bool refuseRead;
    int writesToRefuse;
    bool succeeds;
    std::optional<std::string> after;
    const char* messagePart;
};

TEST(StreamReplace, FailedWritesKeepTheOldValue) {
    const Case cases[] = {
        {"plain write", "old", false, 0, true, "new", ""},
        {"full volume", "old", false, 1, false, "old", "no space left"},
        {"full volume, new stream", std::nullopt, false, 1, false, std::nullopt, "no space"},
        {"refused restore", "old", false, 2, false, "",
         "the old value could not be put back either"},
        {"unreadable old value", "old", true, 0, false, "old", "nothing was written"},
    };
    for (const auto& c : cases) {
        FakeStream stream{c.before, c.refuseRead, true, c.writesToRefuse};
        auto written = replaceStreamValue(stream.steps(), "new");
        EXPECT_EQ(written.has_value(), c.succeeds) << c.what;
        EXPECT_EQ(stream.value, c.after) << c.what;
        if (!written) {
            EXPECT_NE(written.error().message.find(c.messagePart), std::string::npos)
                << c.what << ": " << written.error().message;
        }
    }
}

class FullVolumeStreams : public ::testing::TestWithParam<test::VolumeKind> {};

TEST_P(FullVolumeStreams, AFailedWriteLeavesTheOldValueAndNoEmptyStream) {
    test::TinyVolume volume(GetParam());
    if (!volume.mounted()) {
        GTEST_SKIP() << volume.whyNot();
    }
    auto file = volume.root() / "报告.txt";
    test::writeBytes(file, "content");
    auto store = makeSystemStreamStore();
    const std::string old = "<old record>";
    ASSERT_TRUE(store->write(file, "streamtag", old));
    volume.fill();

    const std::string large(3000, 'n');
    auto replaced = store->write(file, "streamtag", large);
    ASSERT_FALSE(replaced);
    EXPECT_EQ(replaced.error().code, ErrorCode::VolumeFull) << replaced.error().message;
    EXPECT_EQ(store->read(file, "streamtag").value(), old);

    auto added = store->write(file, "streammemo", large);
    ASSERT_FALSE(added);
    EXPECT_EQ(store->read(file, "streammemo").error().code, ErrorCode::NotFound);
}

INSTANTIATE_TEST_SUITE_P(Volumes, FullVolumeStreams, test::kAllVolumes, test::VolumeKindName());

}  // namespace
}  // namespace qm
