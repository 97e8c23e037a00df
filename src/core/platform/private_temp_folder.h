// A folder of the program's own under the system's temporary folder, readable by this user only
// (mode 0700, a fresh unguessable name), for the copies of attachments the user opens: no other
// user can read them or slip a file or link in beside them. The folder and everything in it are
// removed when the object goes (the program exits).
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

class PrivateTempFolder {
public:
    // Creates "<prefix>XXXXXX" under `parent` (the system's temporary folder when empty).
    static Result<std::unique_ptr<PrivateTempFolder>> create(
        std::string_view prefix, const std::filesystem::path& parent = {});
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    explicit PrivateTempFolder(std::filesystem::path path) : m_path(std::move(path)) {}

    std::filesystem::path m_path;
};

}  // namespace qm
