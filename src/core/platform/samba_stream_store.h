// Streams in the form Samba's vfs_streams_xattr keeps the streams of Windows clients on a share:
// the attribute "user.DosStream." + stream name + ":$DATA", whose value is the stream's bytes
// followed by one NUL (an empty stream is a single NUL). Reading and writing this form lets
// Quillmark on the server and Windows clients on the share see the same tags, memos and
// attachments.
#pragma once

#include "core/platform/stream_store.h"

namespace qm {

class SambaStreamStore final : public StreamStore {
public:
    Result<std::string> read(const std::filesystem::path& object, std::string_view name) override;
    Result<void> write(const std::filesystem::path& object, std::string_view name,
                       std::string_view value) override;
    Result<void> remove(const std::filesystem::path& object, std::string_view name) override;
    Result<std::vector<std::string>> list(const std::filesystem::path& object) override;
    Result<std::uint64_t> size(const std::filesystem::path& object, std::string_view name) override;

    // True when the object carries at least one stream in this form.
    static bool objectUsesForm(const std::filesystem::path& object);
    // The attribute that holds stream `name`.
    static std::string attributeName(std::string_view name);
};

}  // namespace qm
