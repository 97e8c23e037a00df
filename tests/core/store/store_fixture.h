// Shared set-up of the tag store tests: the real platform services wrapped in the failing seams
// (which pass everything through until a test sets a rule), and GBK spellings of the stored words
// so that tests compare the bytes on disk with literal bytes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "support/failing_platform.h"
#include "support/test_volume.h"

namespace qm::test {

namespace gbk {
inline const std::string kFile = "<\xCE\xC4\xBC\xFE>";    // <文件>
inline const std::string kFolder = "<\xC4\xBF\xC2\xBC>";  // <目录>
inline const std::string kJia = "\xBC\xD7";               // 甲
inline const std::string kYi = "\xD2\xD2";                // 乙
inline const std::string kBing = "\xB1\xFB";              // 丙
inline const std::string kTagSection =
    "[\xCE\xC4\xBC\xFE\xBC\xD0\xB1\xEA\xC7\xA9]";                       // [文件夹标签]
inline const std::string kTagKey = "\xB1\xEA\xC7\xA9\xC4\xDA\xC8\xDD";  // 标签内容
inline const std::string kMemoSection =
    "[\xCE\xC4\xBC\xFE\xBC\xD0\xB1\xB8\xD7\xA2]";                        // [文件夹备注]
inline const std::string kMemoKey = "\xB1\xB8\xD7\xA2\xC4\xDA\xC8\xDD";  // 备注内容
inline const std::string kMirrorMarker = " [QMK\xB1\xEA\xC7\xA9]:";      // [QMK标签]:
}  // namespace gbk

// Counts the calls that reach the real services, per operation and file name.
struct CallCounter {
    std::map<std::pair<Op, std::string>, int> calls;
    int count(Op op, const std::string& fileName) const {
        auto it = calls.find({op, fileName});
        return it == calls.end() ? 0 : it->second;
    }
};

class StoreTest : public VolumeTest {
protected:
    std::unique_ptr<StreamStore> realStreams = makeSystemStreamStore();
    std::unique_ptr<FileIo> realFiles = makeSystemFileIo();
    FailingStreamStore streams{*realStreams};
    FailingFileIo files{*realFiles};

    std::filesystem::path makeFile(const std::filesystem::path& path,
                                   std::string_view content = "content") {
        writeBytes(path, content);
        return path;
    }
    std::filesystem::path makeFolder(const std::filesystem::path& path) {
        std::filesystem::create_directories(path);
        return path;
    }
    // The raw bytes of a stream, or "<missing>".
    std::string rawStream(const std::filesystem::path& object, std::string_view name) {
        auto bytes = realStreams->read(object, name);
        return bytes ? *bytes : std::string("<missing>");
    }
    // Makes the seams count calls (and fail none).
    void countCalls(CallCounter& counter) {
        auto rule = [&counter](Op op, const std::filesystem::path& path,
                               std::string_view) -> std::optional<Error> {
            ++counter.calls[{op, path.filename().string()}];
            return std::nullopt;
        };
        files.setRule(rule);
        streams.setRule(rule);
    }
};

}  // namespace qm::test
