/*
 * Builds, as text, the entry files for Dolphin, Nautilus and Nemo plus one hidden application
 * entry, all starting the given program. Each builder takes the program path, the XDG folders and
 * one EntryKind, and returns the file's path, bytes and executable flag. The quoting helpers are
 * layered: desktopExecArgument first, then keyFileEscape for key-file values, and shellQuote for
 * shell text. Every text starts with the header line, optionally after a "#!" line, which
 * isOurEntry relies on to tell these files apart from others.
 */
#include "core/platform/file_manager_entries.h"

#include <cstdlib>

namespace qm {

namespace {

namespace fs = std::filesystem;

// One kind of menu entry; folders selects directories rather than files in each file manager's
// filter.
struct EntryKind {
    std::string_view id;          // file names and action ids
    std::string_view label;       // the menu text with its accelerator mark
    std::string_view plainLabel;  // the menu text without it
    bool folders;
};

// The two kinds; every builder except hiddenApplication is called once per kind, so each writes
// two files.
constexpr EntryKind kKinds[] = {
    {"quillpeek-file", kFileEntryLabel, kPlainFileEntryLabel, false},
    {"quillpeek-folder", kFolderEntryLabel, kPlainFolderEntryLabel, true},
};

// The header with its line break, so that a prefix test cannot match a longer first line.
std::string headerLine() {
    return std::string(kEntryHeader) + "\n";
}

constexpr std::string_view kShebang = "#!/bin/sh\n";

// GLib refuses to load an entry whose program, taken from the Exec line before its "%%" become
// "%" again, is not found; a program path holding "%" is therefore started through env, which
// GLib finds and which gets the path with its "%" restored.
std::string execLine(const fs::path& program, std::string_view fieldCode) {
    // Example: the program "/opt/a%b/qp" gives "env \"/opt/a%%b/qp\" %f" before key-file escaping.
    // A path without "%" is quoted the same way but given no starter.
    const std::string starter = program.string().find('%') != std::string::npos ? "env " : "";
    return keyFileEscape(starter + desktopExecArgument(program.string()) + " " +
                         std::string(fieldCode));
}

// The file goes under kio/servicemenus and is flagged executable. Name uses the label with its "&"
// mark, and %f passes one local file path.
IntegrationFile dolphinMenu(const fs::path& program, const IntegrationFolders& f,
                            const EntryKind& k) {
    std::string action = k.folders ? "viewFolderTags" : "viewFileTags";
    std::string text = headerLine();
    text += "[Desktop Entry]\nType=Service\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\n";
    text += k.folders ? "MimeType=inode/directory;\n" : "MimeType=all/allfiles;\n";
    text += "Actions=" + action + ";\n\n";
    text += "[Desktop Action " + action + "]\n";
    text += "Name=" + keyFileEscape(k.label) + "\n";
    text += "Icon=" + std::string(kEntryIcon) + "\n";
    text += "Exec=" + execLine(program, "%f") + "\n";
    return {f.dataHome / "kio/servicemenus" / (std::string(k.id) + ".desktop"), text, true};
}

// Nautilus passes the selected names as arguments (relative to the shown folder, which is the
// script's working folder, or absolute) and offers its scripts for any selection.
IntegrationFile nautilusScript(const fs::path& program, const IntegrationFolders& f,
                               const EntryKind& k) {
    // The script uses only $1. With no argument it starts the program bare, an absolute $1 is
    // passed as it is, and a relative one is prefixed with $PWD. The file is named by the plain
    // label and flagged executable.
    std::string q = shellQuote(program.string());
    std::string text = std::string(kShebang) + headerLine();
    text += "# Opens the selected object in Quillpeek.\n";
    text += "case \"$1\" in\n";
    text += "'') exec " + q + " ;;\n";
    text += "/*) exec " + q + " \"$1\" ;;\n";
    text += "*) exec " + q + " \"$PWD/$1\" ;;\n";
    text += "esac\n";
    return {f.dataHome / "nautilus/scripts" / std::string(k.plainLabel), text, true};
}

// Selection=s limits the action to one selected object. Extensions=dir or nodirs picks folders or
// files. The program is shell-quoted, followed by %F, then key-file escaped.
IntegrationFile nemoAction(const fs::path& program, const IntegrationFolders& f,
                           const EntryKind& k) {
    std::string text = headerLine() + "[Nemo Action]\n";
    text += "Name=" + keyFileEscape(k.plainLabel) + "\n";
    text += "Exec=" + keyFileEscape(shellQuote(program.string()) + " %F") + "\n";
    text += "Icon-Name=" + std::string(kEntryIcon) + "\n";
    text += "Selection=s\n";
    text += k.folders ? "Extensions=dir;\n" : "Extensions=nodirs;\n";
    return {f.dataHome / "nemo/actions" / (std::string(k.id) + ".nemo_action"), text, false};
}

// A single entry for both kinds; NoDisplay=true keeps it out of application menus.
IntegrationFile hiddenApplication(const fs::path& program, const IntegrationFolders& f) {
    std::string text = headerLine() + "[Desktop Entry]\nType=Application\nName=Quillpeek\n";
    text += "Comment=查看或编辑文件与文件夹的标签和备注\n";
    text += "Exec=" + execLine(program, "%f") + "\n";
    text += "Icon=" + std::string(kEntryIcon) + "\n";
    text += "NoDisplay=true\nTerminal=false\n";
    return {f.dataHome / "applications/quillpeek.desktop", text, false};
}

// The variable counts only when it holds an absolute path; an empty or relative value falls back
// to HOME, and to "/" when HOME is unset.
fs::path environmentFolder(const char* name, const char* fallbackBelowHome) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "/") / fallbackBelowHome;
}

}  // namespace

IntegrationFolders integrationFoldersFromEnvironment() {
    return {environmentFolder("XDG_DATA_HOME", ".local/share"),
            environmentFolder("XDG_CONFIG_HOME", ".config")};
}

// Seven files in all: three per kind and the one hidden application entry.
std::vector<IntegrationFile> integrationFiles(const fs::path& program,
                                              const IntegrationFolders& folders) {
    std::vector<IntegrationFile> files;
    for (const auto& kind : kKinds) {
        files.push_back(dolphinMenu(program, folders, kind));
        files.push_back(nautilusScript(program, folders, kind));
        files.push_back(nemoAction(program, folders, kind));
    }
    files.push_back(hiddenApplication(program, folders));
    return files;
}

// This also lists kservices5/ServiceMenus, where integrationFiles writes nothing, so that entries
// already lying there are still found.
std::vector<fs::path> entryFolders(const IntegrationFolders& folders) {
    const auto& d = folders.dataHome;
    return {d / "kio/servicemenus", d / "kservices5/ServiceMenus", d / "nautilus/scripts",
            d / "nemo/actions", d / "applications"};
}

// A file that mentions the header anywhere other than its first line, or after a "#!" line, is not
// one of ours.
bool isOurEntry(std::string_view text) {
    const std::string header = headerLine();
    return text.starts_with(header) || text.starts_with(std::string(kShebang) + header);
}

// A backslash goes before each of " ` $ \, and each "%" is doubled. Example: a"b gives "a\"b".
std::string desktopExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out += '\\';
        }
        out += c;
        if (c == '%') {
            out += '%';
        }
    }
    return out + "\"";
}

// Only a blank at index 0 becomes \s. Example: the argument "a\"b" comes out as "a\\"b", with its
// backslash doubled.
std::string keyFileEscape(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == ' ' && i == 0) {
            out += "\\s";
        } else {
            out += c;
        }
    }
    return out;
}

// Example: it's gives 'it'\''s'.
std::string shellQuote(std::string_view word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace qm
