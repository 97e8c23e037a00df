// The system stream store: asks each volume once which form of streams it speaks and remembers
// the answer by device number until the mount table changes (a device number is reused when a
// volume is unmounted and another mounted). Shared by the walk workers: the cache is locked.
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "core/platform/colon_stream_store.h"
#include "core/platform/mount_watch.h"
#include "core/platform/samba_stream_store.h"
#include "core/platform/xattr_stream_store.h"

namespace qm {

namespace {

// On attribute volumes a stream may be kept in the plain form ("user." + name) or in Samba's
// (samba_stream_store.h): each stream is read and rewritten in the form it has, and a new one
// takes Samba's form when its object already uses it or lies in a Samba-shared folder. A stream
// kept in both forms is read from the plain one and written and removed in both, so that Windows
// clients never keep a value Quillmark no longer shows.
class VolumeStreamStore final : public StreamStore {
public:
    VolumeStreamStore(SambaShareTest sambaShared, FormsReplacedNotice formsReplaced)
        : m_sambaShared(std::move(sambaShared)), m_formsReplaced(std::move(formsReplaced)) {}

    Result<std::string> read(const std::filesystem::path& object, std::string_view name) override {
        auto colon = isColon(object);
        if (!colon) {
            return std::unexpected(colon.error());
        }
        if (*colon) {
            return m_colon.read(object, name);
        }
        auto plain = m_xattr.read(object, name);
        return missing(plain) ? orFirst(m_samba.read(object, name), plain) : plain;
    }
    Result<void> write(const std::filesystem::path& object, std::string_view name,
                       std::string_view value) override {
        if (auto both = keptInBothForms(object, name); !both || *both) {
            return both ? writeBoth(object, name, value) : std::unexpected(both.error());
        }
        auto backend = writerFor(object, name);
        if (!backend) {
            return std::unexpected(backend.error());
        }
        return (*backend)->write(object, name, value);
    }
    Result<void> remove(const std::filesystem::path& object, std::string_view name) override {
        auto colon = isColon(object);
        if (!colon) {
            return std::unexpected(colon.error());
        }
        if (*colon) {
            return m_colon.remove(object, name);
        }
        auto before = formsBefore(object, name);
        auto plain = m_xattr.remove(object, name);
        auto samba = m_samba.remove(object, name);
        if (plain && samba) {
            noteReplaced(object, name, before);
        }
        return plain ? samba : plain;
    }
    Result<std::vector<std::string>> list(const std::filesystem::path& object) override {
        auto colon = isColon(object);
        if (!colon) {
            return std::unexpected(colon.error());
        }
        if (*colon) {
            return m_colon.list(object);
        }
        auto names = m_xattr.list(object);
        auto samba = m_samba.list(object);
        if (names && samba) {
            for (auto& name : *samba) {
                if (std::find(names->begin(), names->end(), name) == names->end()) {
                    names->push_back(std::move(name));
                }
            }
        }
        return names;
    }
    Result<std::uint64_t> size(const std::filesystem::path& object,
                               std::string_view name) override {
        auto colon = isColon(object);
        if (!colon) {
            return std::unexpected(colon.error());
        }
        if (*colon) {
            return m_colon.size(object, name);
        }
        auto plain = m_xattr.size(object, name);
        return missing(plain) ? orFirst(m_samba.size(object, name), plain) : plain;
    }

private:
    template <typename T>
    static bool missing(const Result<T>& result) {
        return !result && result.error().code == ErrorCode::NotFound;
    }
    // The Samba form's answer unless it is missing too; then the plain form's.
    template <typename T>
    static Result<T> orFirst(Result<T> samba, const Result<T>& plain) {
        return missing(samba) ? plain : samba;
    }

    // Colon volumes keep one form only.
    Result<bool> keptInBothForms(const std::filesystem::path& object, std::string_view name) {
        auto colon = isColon(object);
        if (!colon) {
            return std::unexpected(colon.error());
        }
        // Both must be there: a size that cannot be asked (a name over the limit) is no form.
        return !*colon && m_xattr.size(object, name).has_value() &&
               m_samba.size(object, name).has_value();
    }

    // The plain form first; when the Samba form then fails, the plain form gets its old value
    // back, so that a failed write leaves both as they were.
    Result<void> writeBoth(const std::filesystem::path& object, std::string_view name,
                           std::string_view value) {
        auto before = formsBefore(object, name);
        auto old = m_xattr.read(object, name);
        if (!old) {
            return std::unexpected(old.error());
        }
        if (auto plain = m_xattr.write(object, name, value); !plain) {
            return plain;
        }
        auto samba = m_samba.write(object, name, value);
        if (!samba) {
            if (auto back = m_xattr.write(object, name, *old); !back) {
                return fail(samba.error().code,
                            samba.error().message + "; the old value could not be put back (" +
                                back.error().message + ")",
                            object.string());
            }
            return samba;
        }
        noteReplaced(object, name, before);
        return {};
    }

    // Read only for a store that tells of them: the window and the viewer do not ask.
    Result<std::optional<DifferingForms>> formsBefore(const std::filesystem::path& object,
                                                      std::string_view name) {
        if (!m_formsReplaced) {
            return std::nullopt;
        }
        return differingStreamForms(object, name);
    }

    void noteReplaced(const std::filesystem::path& object, std::string_view name,
                      const Result<std::optional<DifferingForms>>& before) {
        if (m_formsReplaced && before && *before) {
            m_formsReplaced(object, name, **before);
        }
    }

    Result<StreamStore*> writerFor(const std::filesystem::path& object, std::string_view name) {
        auto colon = isColon(object);
        if (!colon) {
            return std::unexpected(colon.error());
        }
        if (*colon) {
            return &m_colon;
        }
        if (!missing(m_xattr.size(object, name))) {
            return &m_xattr;
        }
        if (!missing(m_samba.size(object, name))) {
            return &m_samba;
        }
        const bool samba =
            (m_sambaShared && m_sambaShared(object)) || SambaStreamStore::objectUsesForm(object);
        return samba ? static_cast<StreamStore*>(&m_samba) : &m_xattr;
    }

    Result<bool> isColon(const std::filesystem::path& object) {
        struct stat st {};
        if (::stat(object.c_str(), &st) != 0) {
            return std::unexpected(errorFromErrno(errno, object.string()));
        }
        std::lock_guard lock(m_mutex);
        if (m_mounts.changed()) {
            m_colonByDevice.clear();
        }
        if (auto it = m_colonByDevice.find(st.st_dev); it != m_colonByDevice.end()) {
            return it->second;
        }
        // Kept only when the volume answered: the next object asks again otherwise.
        auto colon = ColonStreamStore::volumeSpeaksColon(object);
        if (colon) {
            m_colonByDevice.emplace(st.st_dev, *colon);
        }
        return colon;
    }

    SambaShareTest m_sambaShared;
    FormsReplacedNotice m_formsReplaced;
    std::mutex m_mutex;
    std::unordered_map<dev_t, bool> m_colonByDevice;
    MountWatch m_mounts;
    XattrStreamStore m_xattr;
    SambaStreamStore m_samba;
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

std::unique_ptr<StreamStore> makeSystemStreamStore(SambaShareTest sambaShared,
                                                   FormsReplacedNotice formsReplaced) {
    return std::make_unique<VolumeStreamStore>(std::move(sambaShared), std::move(formsReplaced));
}

}  // namespace qm
