// How large a stream value a volume can keep, so that a refusal can tell the user the limit in
// their own words: ext4 keeps about 4 KB of attributes for all streams of one file together; an
// NTFS volume mounted with streams as attributes takes at most 64 KiB per stream.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

struct StreamLimit {
    std::uint64_t bytes = 0;
    bool wholeFile = false;  // the limit holds for all streams of one file together
};

// The limit of the volume holding `object` for the attribute backend (the "path:name" backend
// of NTFS has none, and never refuses a value as too large).
StreamLimit streamLimitOf(const std::filesystem::path& object);

// The refusal to read a stream larger than the 65,536 bytes the kernel passes through the
// attribute interface (written from Windows, or through the "path:name" mount mode of the same
// volume): the stream is there, so it must never be taken for a missing one.
Error streamBeyondAttributeLimit(const std::filesystem::path& object, std::string_view stream);

}  // namespace qm
