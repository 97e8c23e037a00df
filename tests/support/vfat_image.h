// A small FAT image, the volume without named streams that USB sticks bring: loop-mounted by the
// kernel where it can, through FUSE (fusefat) otherwise. Made and mounted once per test process,
// on first use, and unmounted when the process ends. Once set-up has installed dosfstools, an
// image that cannot be mounted is a test failure, never a skip.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qm::test {

// The mounted root, or nullopt with the reason in `whyNot`.
std::optional<std::filesystem::path> vfatRoot(std::string* whyNot = nullptr);

}  // namespace qm::test
