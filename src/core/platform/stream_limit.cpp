/*
 * Reports the stream size limit of the volume that holds an object, and builds the refusal for a
 * stream too large to read through attributes.
 */
#include "core/platform/stream_limit.h"

#include <fmt/format.h>
#include <sys/vfs.h>

namespace qm {

namespace {

constexpr long kExt4Magic = 0xEF53;
constexpr std::uint64_t kExt4AttributeBlock = 4096;
constexpr std::uint64_t kAttributeValueMax = 65536;

}  // namespace

StreamLimit streamLimitOf(const std::filesystem::path& object) {
    struct statfs fs {};
    // A failed statfs, like any filesystem other than ext4, gets the per-stream 64 KiB limit.
    if (statfs(object.c_str(), &fs) == 0 && fs.f_type == kExt4Magic) {
        // On ext4 this limit is shared by all streams of one file, so wholeFile is true.
        return {kExt4AttributeBlock, true};
    }
    return {kAttributeValueMax, false};
}

Error streamBeyondAttributeLimit(const std::filesystem::path& object, std::string_view stream) {
    return Error{ErrorCode::TooLarge,
                 fmt::format("stream {} is larger than the 65536 bytes this volume's attribute "
                             "interface can read; mount the volume with "
                             "streams_interface=windows to read it",
                             stream),
                 object.string()};
}

}  // namespace qm
