// The context-menu entries that let file managers start Quillpeek on a file or a folder, as the
// texts of the files each file manager reads: a Dolphin service menu, a Nautilus script, a Nemo
// action, Thunar custom actions (see thunar_actions.h) and a hidden application entry. Pure text
// rules; file_manager_install.h puts them on disk.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The two menu texts where the file manager takes "&" as the mark of the accelerator key (Dolphin).
inline constexpr std::string_view kFileEntryLabel = "查看或编辑该文件标签(&Z)";
inline constexpr std::string_view kFolderEntryLabel = "查看或编辑该目录标签(&Z)";
// The same texts for the GTK file managers (Nautilus, Nemo, Thunar), which show "&" as it is.
inline constexpr std::string_view kPlainFileEntryLabel = "查看或编辑该文件标签";
inline constexpr std::string_view kPlainFolderEntryLabel = "查看或编辑该目录标签";
// Every file written here opens with this comment line (a script after its "#!" line), so that
// only our own files are ever replaced or removed: a user's file that merely mentions it
// elsewhere is not ours.
inline constexpr std::string_view kEntryHeader =
    "# Quillpeek file-manager entry: written by Quillpeek, rewritten at its start and removed by "
    "quillpeek --unregister.";
// The icon name the installation provides.
inline constexpr std::string_view kEntryIcon = "quillpeek";

struct IntegrationFolders {
    std::filesystem::path dataHome;    // $XDG_DATA_HOME, by default ~/.local/share
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME, by default ~/.config
};

// The folders of this process's environment.
IntegrationFolders integrationFoldersFromEnvironment();

struct IntegrationFile {
    std::filesystem::path path;
    std::string bytes;
    bool executable = false;  // Nautilus scripts and Dolphin service menus must be executable
    bool operator==(const IntegrationFile&) const = default;
};

// The files that make `program` the handler of both entries (Thunar's file excepted).
std::vector<IntegrationFile> integrationFiles(const std::filesystem::path& program,
                                              const IntegrationFolders& folders);

// The folders where entries of this or an earlier version may lie.
std::vector<std::filesystem::path> entryFolders(const IntegrationFolders& folders);

// True when a file's text is one of our entries: it opens with the header line.
bool isOurEntry(std::string_view text);

// One argument of a desktop-entry Exec line, quoted so that it reaches the program unchanged
// (the desktop-entry quoting rule and "%" doubled), before the key-file escaping.
std::string desktopExecArgument(std::string_view argument);
// A value as a key file stores it: backslash, line breaks, tab and a leading blank escaped.
std::string keyFileEscape(std::string_view value);
// One word for a POSIX shell: single quotes, an inner single quote as '\''.
std::string shellQuote(std::string_view word);

}  // namespace qm
