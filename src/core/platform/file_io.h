// Whole-file reads and writes of the small text files the store keeps (desktop.ini, descript.ion,
// config.ini, export and list files). An interface so tests can make writes fail on demand.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/platform/atomic_file_writer.h"
#include "core/platform/error.h"
#include "core/platform/locked_file.h"

namespace qm {

// Safe to call from several threads at once (the workers of a walk share one).
class FileIo {
public:
    virtual ~FileIo() = default;

    // The whole file; NotFound when it does not exist.
    virtual Result<std::string> readFile(const std::filesystem::path& file) = 0;
    // Replaces the file atomically (a sibling temporary renamed over it), creating missing
    // folders. A crash leaves the old file or the new one, never half of one.
    virtual Result<void> writeFile(const std::filesystem::path& file, std::string_view bytes) = 0;
    // Removing a file that does not exist succeeds.
    virtual Result<void> removeFile(const std::filesystem::path& file) = 0;
    // Renames an object; fails (without replacing) when `to` exists.
    virtual Result<void> rename(const std::filesystem::path& from,
                                const std::filesystem::path& to) = 0;
    // A file too large to hold in memory, written piece by piece and put in place by commit().
    virtual Result<std::unique_ptr<AtomicFileWriter>> openAtomic(const std::filesystem::path& file,
                                                                 Durability durability) = 0;
    // Opens `file` and tries its advisory lock without waiting (LockedFile::open): the path file
    // of the walks and the lock file of the whole-disk jobs.
    virtual Result<LockedFile> openLocked(const std::filesystem::path& file) = 0;
};

std::unique_ptr<FileIo> makeSystemFileIo();

}  // namespace qm
