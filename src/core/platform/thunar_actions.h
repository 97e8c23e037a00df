// Quillpeek's two entries in Thunar's custom actions file (uca.xml). That file also holds the
// user's own actions, so it is changed only when its shape is the plain one Thunar writes: one
// <actions> element whose <action> elements do not nest. Our actions are recognised by their
// unique-ids ("quillpeek-file", "quillpeek-folder") and replaced; every other byte stays as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The file below $XDG_CONFIG_HOME.
std::filesystem::path thunarActionsFile(const std::filesystem::path& configHome);

// The new text of the file: `existing` (nullopt: no file yet) with our actions replaced by the
// actions for `program`. nullopt when the existing text is not of a shape we can change safely.
std::optional<std::string> withQuillpeekActions(const std::optional<std::string>& existing,
                                                const std::filesystem::path& program);

// The text without our actions; nullopt when it is not of a shape we can change safely.
std::optional<std::string> withoutQuillpeekActions(std::string_view text);

// XML character escaping for element text.
std::string xmlEscape(std::string_view text);

}  // namespace qm
