// On attribute volumes one stream can be kept twice: in the plain form ("user." + name) and in
// the form Samba keeps for Windows clients (samba_stream_store.h). Quillmark reads the plain one
// and writes both; when the two hold different values, a Windows client on the share sees other
// tags than Quillmark, which the user must be told of.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/error.h"

namespace qm {

struct DifferingForms {
    std::string plain;  // the value Quillmark reads and shows (stored bytes)
    std::string samba;  // the value Windows clients on a Samba share see (without its NUL)
};

// Both values when the object keeps stream `name` in both forms and they differ; nullopt when it
// has one form or none, or both hold the same. An error only when a form cannot be read.
Result<std::optional<DifferingForms>> differingStreamForms(const std::filesystem::path& object,
                                                           std::string_view name);

}  // namespace qm
