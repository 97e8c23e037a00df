#include "core/platform/private_temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/platform/log.h"

namespace qm {

Result<std::unique_ptr<PrivateTempFolder>> PrivateTempFolder::create(
    std::string_view prefix, const std::filesystem::path& parent) {
    std::error_code ec;
    const std::filesystem::path base =
        parent.empty() ? std::filesystem::temp_directory_path(ec) : parent;
    if (ec) {
        return std::unexpected(errorFromErrno(ec.value(), {}, "cannot find the temporary folder"));
    }
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp creates the folder with mode 0700 under a name nobody could have taken before.
    if (::mkdtemp(buffer.data()) == nullptr) {
        return std::unexpected(
            errorFromErrno(errno, base.string(), "cannot create a private temporary folder"));
    }
    return std::unique_ptr<PrivateTempFolder>(new PrivateTempFolder(buffer.data()));
}

PrivateTempFolder::~PrivateTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
    if (ec) {
        logError("removing the private temporary folder",
                 Error{ErrorCode::Io, ec.message(), m_path.string()});
    }
}

}  // namespace qm
