// Streams addressed as "path:name", as NTFS mounted by ntfs-3g with streams_interface=windows
// offers them (the form Windows itself uses). No size limit; listing through the volume's
// "ntfs.streams.list" attribute.
#pragma once

#include "core/platform/stream_store.h"

namespace qm {

class ColonStreamStore final : public StreamStore {
public:
    Result<std::string> read(const std::filesystem::path& object, std::string_view name) override;
    Result<void> write(const std::filesystem::path& object, std::string_view name,
                       std::string_view value) override;
    Result<void> remove(const std::filesystem::path& object, std::string_view name) override;
    Result<std::vector<std::string>> list(const std::filesystem::path& object) override;
    Result<std::uint64_t> size(const std::filesystem::path& object, std::string_view name) override;

    // Whether the volume holding `object` answers the stream-list attribute; an error when
    // neither the object nor its folder could tell (callers that cache the answer per volume
    // must not cache that).
    static Result<bool> volumeSpeaksColon(const std::filesystem::path& object);
};

}  // namespace qm
