// Streams as "user." extended attributes: ext4, and NTFS mounted by ntfs-3g in its default mode,
// where these attributes are the NTFS named streams themselves.
#pragma once

#include "core/platform/stream_store.h"

namespace qm {

class XattrStreamStore final : public StreamStore {
public:
    Result<std::string> read(const std::filesystem::path& object, std::string_view name) override;
    Result<void> write(const std::filesystem::path& object, std::string_view name,
                       std::string_view value) override;
    Result<void> remove(const std::filesystem::path& object, std::string_view name) override;
    Result<std::vector<std::string>> list(const std::filesystem::path& object) override;
    Result<std::uint64_t> size(const std::filesystem::path& object, std::string_view name) override;
};

}  // namespace qm
