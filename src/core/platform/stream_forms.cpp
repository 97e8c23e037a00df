/*
 * Reads stream `name` in both the Samba form and the plain form, and reports the two values only
 * when both exist and differ. The Samba form is read first; if it is missing, or the volume has no
 * streams, the plain form is never read.
 */
#include "core/platform/stream_forms.h"

#include "core/platform/samba_stream_store.h"
#include "core/platform/xattr_stream_store.h"

namespace qm {

namespace {

// A form that is not there, or a volume that keeps no attributes: nothing to compare.
bool absent(const Error& error) {
    // Only these two codes mean "nothing to compare". Errors such as TooLarge are passed to the
    // caller.
    return error.code == ErrorCode::NotFound || error.code == ErrorCode::NoStreams;
}

}  // namespace

Result<std::optional<DifferingForms>> differingStreamForms(const std::filesystem::path& object,
                                                           std::string_view name) {
    auto samba = SambaStreamStore().read(object, name);
    if (!samba) {
        // A default-constructed Result holds an empty optional, which the caller reads as "no
        // difference".
        return absent(samba.error()) ? Result<std::optional<DifferingForms>>()
                                     : std::unexpected(samba.error());
    }
    auto plain = XattrStreamStore().read(object, name);
    if (!plain) {
        return absent(plain.error()) ? Result<std::optional<DifferingForms>>()
                                     : std::unexpected(plain.error());
    }
    // The plain value is compared as stored against the Samba value with its NUL already stripped
    // by SambaStreamStore::read.
    if (*plain == *samba) {
        return std::nullopt;
    }
    return DifferingForms{std::move(*plain), std::move(*samba)};
}

}  // namespace qm
