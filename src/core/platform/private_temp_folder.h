// A folder of the program's own under the system's temporary folder, readable by this user only
// (mode 0700, a fresh unguessable name), for the copies of attachments the user opens: no other
// user can read them or slip a file or link in beside them. The folder and everything in it are
// removed when the object goes (the program exits, SIGTERM included: see termination_signal.h).
// Its name carries the owning process's id, so that a later start can remove the folders of
// processes that were killed outright.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

// The folders of the copies of attachments the window opens.
inline constexpr std::string_view kAttachmentFolderPrefix = "quillmark-attachments-";

class PrivateTempFolder {
public:
    // Creates "<prefix><pid>-XXXXXX" under `parent` (the system's temporary folder when empty).
    static Result<std::unique_ptr<PrivateTempFolder>> create(
        std::string_view prefix, const std::filesystem::path& parent = {});
    // Removes the folders "<prefix><pid>-XXXXXX" under `parent` that are real folders (never a
    // link) of this user whose process has ended. Returns how many were removed.
    static std::size_t removeStale(std::string_view prefix,
                                   const std::filesystem::path& parent = {});
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    explicit PrivateTempFolder(std::filesystem::path path) : m_path(std::move(path)) {}

    std::filesystem::path m_path;
};

}  // namespace qm
