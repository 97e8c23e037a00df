// Named data streams of a file or folder. Stream names are native UTF-8 ("streamtag",
// "streamatt%报告.doc%%1A2B"); values are raw bytes (stored texts are GBK, see codepage.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/stream_forms.h"

namespace qm {

// Implementations must be safe to call from several threads at once: the ten workers of a
// search or a whole-disk job share one store. The same holds for FileIo and DirectoryReader.
class StreamStore {
public:
    virtual ~StreamStore() = default;

    // The whole value. A missing stream is ErrorCode::NotFound.
    virtual Result<std::string> read(const std::filesystem::path& object,
                                     std::string_view name) = 0;
    // Creates or replaces the whole value. A value the volume cannot hold is ErrorCode::TooLarge.
    virtual Result<void> write(const std::filesystem::path& object, std::string_view name,
                               std::string_view value) = 0;
    // Removing a stream that does not exist succeeds.
    virtual Result<void> remove(const std::filesystem::path& object, std::string_view name) = 0;
    // The names of the object's streams, in the order the volume lists them.
    virtual Result<std::vector<std::string>> list(const std::filesystem::path& object) = 0;
    // The value's size in bytes; NotFound when missing.
    virtual Result<std::uint64_t> size(const std::filesystem::path& object,
                                       std::string_view name) = 0;
};

// A stream name is a single component: no "/", no NUL, not empty, not "." or "..". Every backend
// checks this before it touches the disk so that a name can never reach another object.
Result<void> checkStreamName(std::string_view name);

// Whether an object lies below a folder the user marks as shared by Samba: new streams there
// are written in the form Samba keeps for Windows clients (samba_stream_store.h).
using SambaShareTest = std::function<bool(const std::filesystem::path& object)>;

// Told after a write or removal replaced a stream kept in both forms whose Samba value differed
// from the plain one: that value was never shown, so the user must hear that it is gone.
using FormsReplacedNotice = std::function<void(const std::filesystem::path& object,
                                               std::string_view name, const DifferingForms& was)>;

// The store that picks, per volume, the backend that volume speaks, and on attribute volumes,
// per stream, the plain or the Samba form (see volume_stream_store.cpp).
std::unique_ptr<StreamStore> makeSystemStreamStore(SambaShareTest sambaShared = {},
                                                   FormsReplacedNotice formsReplaced = {});

}  // namespace qm
