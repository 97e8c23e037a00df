/*
 * Flags an attachment as executable when either its lowered extension is in a fixed list or its
 * content starts with one of three program signatures.
 */
#include "core/store/executable_content.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/store/path_routines.h"
#include "core/store/text_routines.h"

namespace qm {

namespace {

constexpr std::array<std::string_view, 26> kRunningExtensions = {
    ".exe",     ".com",      ".bat", ".cmd", ".msi", ".scr",  ".pif",        ".vbs",    ".ps1",
    ".desktop", ".appimage", ".run", ".bin", ".sh",  ".bash", ".zsh",        ".csh",    ".ksh",
    ".py",      ".pl",       ".rb",  ".jar", ".deb", ".rpm",  ".flatpakref", ".command"};

bool runsByName(std::string_view name) {
    const std::string ext = lowerCase(extension(name));
    return std::find(kRunningExtensions.begin(), kRunningExtensions.end(), ext) !=
           kRunningExtensions.end();
}

bool runsByContent(std::string_view bytes) {
    // The literal is split after the \x7f escape because a hex escape takes every hex digit that
    // follows, so writing it joined would swallow the E into the escape.
    return bytes.starts_with(
               "\x7f"
               "ELF") ||
           bytes.starts_with("#!") || bytes.starts_with("MZ");
}

}  // namespace

bool isExecutableAttachment(std::string_view name, std::string_view bytes) {
    return runsByName(name) || runsByContent(bytes);
}

}  // namespace qm
