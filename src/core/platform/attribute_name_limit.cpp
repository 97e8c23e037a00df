#include "core/platform/attribute_name_limit.h"

#include <fmt/format.h>

namespace qm {

Result<void> checkAttributeNameFits(const std::filesystem::path& object,
                                    std::string_view streamName, std::string_view attributeName) {
    if (attributeName.size() <= kAttributeNameMax) {
        return {};
    }
    return fail(
        ErrorCode::InvalidArgument,
        fmt::format("the stream name \"{}\" takes {} bytes in the form this volume stores it "
                    "(\"{}\"), over the limit of {} bytes for attribute and file names; "
                    "a shorter name is needed",
                    streamName, attributeName.size(), attributeName, kAttributeNameMax),
        object.string());
}

}  // namespace qm
