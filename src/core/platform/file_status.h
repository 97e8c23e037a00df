// What the walkers, searches and jobs ask of an object besides its contents: the volume it is on,
// its time of last write, whether it exists or is a symbolic link. An object may be named by its
// path or, cheaper on a walk, by its name relative to an open folder (folderFd; -1 when the
// reader keeps none, and the path is used). Plain functions, no state: safe from every thread.
// One backend per system (file_status_posix.cpp).
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace qm {

// Tells volumes apart: two objects are on one volume when their devices are equal.
using DeviceId = std::uint64_t;

// The volume of `path` (symbolic links followed); nothing when it cannot be asked.
std::optional<DeviceId> deviceOf(const std::filesystem::path& path);
// The volume of the open folder `folderFd`, or of `folderPath` when folderFd is -1.
std::optional<DeviceId> folderDevice(int folderFd, const std::string& folderPath);
// The volume of entry `name` of the open folder, or of `path`, the link itself not followed.
std::optional<DeviceId> entryDevice(int folderFd, const char* name, const std::string& path);

// The time of last write of `path` (links followed), in whole seconds.
std::optional<std::time_t> modifiedTime(const std::string& path);
// The same, nanoseconds since the epoch, where two writes in one second must be told apart.
std::optional<std::int64_t> modifiedTimeNs(const std::filesystem::path& path);
// The time of last write of entry `name` of the open folder (links followed), or of `path`.
std::optional<std::time_t> entryModifiedTime(int folderFd, const char* name,
                                             const std::string& path);
// The time of last write of the open folder, or of `folderPath`.
std::optional<std::time_t> folderModifiedTime(int folderFd, const std::string& folderPath);

// Whether `path` names an object (a dangling symbolic link included).
bool objectExists(const std::string& path);
bool isSymbolicLink(const std::string& path);
// Whether both paths name one object (links not followed): a change of case only, on a volume
// that ignores case, names the object itself.
bool sameObject(const std::string& first, const std::string& second);
// Whether entry `name` of the open folder (or `path`) is a symbolic link.
bool entryIsSymbolicLink(int folderFd, const char* name, const std::string& path);

}  // namespace qm
