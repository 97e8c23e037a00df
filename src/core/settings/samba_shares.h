// The folders the user marks as shared by Samba (config.ini 杂项 / Samba共享文件夹, folders
// separated by ":"): new streams of the objects below them take the form Samba keeps for Windows
// clients, so the server and the clients see the same tags.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "core/platform/stream_store.h"

namespace qm {

// The folders of a setting value, each absolute and without a trailing "/"; empty items skipped.
std::vector<std::filesystem::path> parseSambaShares(std::string_view value);

// Whether `object` is one of the folders or lies below one.
bool isBelowShare(const std::vector<std::filesystem::path>& shares,
                  const std::filesystem::path& object);

// A test for the stream store that reads config.ini of the program folder once, at its first
// use (the folder may be learned after the store is made, as the command line does). Thread-safe.
SambaShareTest sambaShareTest(std::function<std::filesystem::path()> programFolder);

}  // namespace qm
