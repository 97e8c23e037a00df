// The system stream store: asks each volume once which form of streams it speaks and remembers
// the answer by device number until the mount table changes (a device number is reused when a
// volume is unmounted and another mounted). Shared by the walk workers: the cache is locked.
#include <sys/stat.h>

#include <mutex>
#include <unordered_map>

#include "core/platform/colon_stream_store.h"
#include "core/platform/mount_watch.h"
#include "core/platform/xattr_stream_store.h"

namespace qm {

namespace {

class VolumeStreamStore final : public StreamStore {
public:
    Result<std::string> read(const std::filesystem::path& object, std::string_view name) override {
        auto backend = backendFor(object);
        if (!backend) {
            return std::unexpected(backend.error());
        }
        return (*backend)->read(object, name);
    }
    Result<void> write(const std::filesystem::path& object, std::string_view name,
                       std::string_view value) override {
        auto backend = backendFor(object);
        if (!backend) {
            return std::unexpected(backend.error());
        }
        return (*backend)->write(object, name, value);
    }
    Result<void> remove(const std::filesystem::path& object, std::string_view name) override {
        auto backend = backendFor(object);
        if (!backend) {
            return std::unexpected(backend.error());
        }
        return (*backend)->remove(object, name);
    }
    Result<std::vector<std::string>> list(const std::filesystem::path& object) override {
        auto backend = backendFor(object);
        if (!backend) {
            return std::unexpected(backend.error());
        }
        return (*backend)->list(object);
    }
    Result<std::uint64_t> size(const std::filesystem::path& object,
                               std::string_view name) override {
        auto backend = backendFor(object);
        if (!backend) {
            return std::unexpected(backend.error());
        }
        return (*backend)->size(object, name);
    }

private:
    Result<StreamStore*> backendFor(const std::filesystem::path& object) {
        struct stat st {};
        if (::stat(object.c_str(), &st) != 0) {
            return std::unexpected(errorFromErrno(errno, object.string()));
        }
        std::lock_guard lock(m_mutex);
        if (m_mounts.changed()) {
            m_colonByDevice.clear();
        }
        auto it = m_colonByDevice.find(st.st_dev);
        if (it == m_colonByDevice.end()) {
            it = m_colonByDevice.emplace(st.st_dev, ColonStreamStore::volumeSpeaksColon(object))
                     .first;
        }
        return it->second ? static_cast<StreamStore*>(&m_colon) : &m_xattr;
    }

    std::mutex m_mutex;
    std::unordered_map<dev_t, bool> m_colonByDevice;
    MountWatch m_mounts;
    XattrStreamStore m_xattr;
    ColonStreamStore m_colon;
};

}  // namespace

Result<void> checkStreamName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return fail(ErrorCode::InvalidArgument,
                    "a stream name must be one non-empty component without \"/\" or NUL");
    }
    return {};
}

std::unique_ptr<StreamStore> makeSystemStreamStore() {
    return std::make_unique<VolumeStreamStore>();
}

}  // namespace qm
