// The writes of a copy or move between folders: new files, folders and links made beside their
// sources, their times, and entries taken away again. An interface so that tests can make any
// step of a transfer fail.
#pragma once

#include <filesystem>
#include <memory>

#include "core/platform/error.h"

namespace qm {

// Safe to call from several threads at once.
class TransferIo {
public:
    virtual ~TransferIo() = default;

    // A new file at `target` (never one that exists) with the bytes of `source`. Permission bits
    // the target volume cannot hold (FAT) are left as the volume gives them, not a failure.
    virtual Result<void> copyFile(const std::filesystem::path& source,
                                  const std::filesystem::path& target) = 0;
    // A new empty folder at `target` (never one that exists) with the permission bits of
    // `model` where the volume holds them.
    virtual Result<void> createFolder(const std::filesystem::path& target,
                                      const std::filesystem::path& model) = 0;
    // A new symbolic link at `target` pointing where the link `source` points.
    virtual Result<void> copyLink(const std::filesystem::path& source,
                                  const std::filesystem::path& target) = 0;
    // A new empty file at `target` (never one that exists).
    virtual Result<void> createEmptyFile(const std::filesystem::path& target) = 0;
    // The last-write time of `source` given to `target`.
    virtual Result<void> copyTimes(const std::filesystem::path& source,
                                   const std::filesystem::path& target) = 0;
    // Removes a file, a link (not what it points to) or an empty folder; a missing entry is
    // success.
    virtual Result<void> removeEntry(const std::filesystem::path& entry) = 0;
};

std::unique_ptr<TransferIo> makeSystemTransferIo();

// A name no other running program picks for a file of its own in the same folder.
std::string processUniqueName(std::string_view prefix);

}  // namespace qm
