/*
 * Edits the text of Thunar's uca.xml as plain strings instead of parsing the XML.
 * withQuillpeekActions first checks the text and strips our two actions through
 * withoutQuillpeekActions, then inserts freshly built ones just before the closing </actions>. The
 * shape check counts tags, and the stripping walks the <action> elements in order, so bytes
 * outside our elements stay unchanged.
 */
#include "core/platform/thunar_actions.h"

#include <vector>

#include "core/platform/file_manager_entries.h"

namespace qm {

namespace {

constexpr std::string_view kOpen = "<actions>";
constexpr std::string_view kClose = "</actions>";
constexpr std::string_view kActionOpen = "<action>";
constexpr std::string_view kActionClose = "</action>";
constexpr std::string_view kFileId = "quillpeek-file";
constexpr std::string_view kFolderId = "quillpeek-folder";

// Counts non-overlapping matches, because each search resumes after the previous match: "aa" in
// "aaa" counts 1.
size_t countOf(std::string_view text, std::string_view what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

std::string action(const std::filesystem::path& program, std::string_view id,
                   std::string_view label, bool folders) {
    std::string a = "<action>\n";
    a += "\t<icon>" + std::string(kEntryIcon) + "</icon>\n";
    a += "\t<name>" + xmlEscape(label) + "</name>\n";
    a += "\t<unique-id>" + std::string(id) + "</unique-id>\n";
    // The program path is shell-quoted first and then the whole command is XML-escaped, so both
    // layers survive; %f is passed through for Thunar to fill in.
    a += "\t<command>" + xmlEscape(shellQuote(program.string()) + " %f") + "</command>\n";
    a += "\t<description></description>\n\t<patterns>*</patterns>\n";
    // The folder entry matches directories only; the file entry lists the five file kinds.
    a += folders ? "\t<directories/>\n"
                 : "\t<audio-files/>\n\t<image-files/>\n\t<other-files/>\n\t<text-files/>\n"
                   "\t<video-files/>\n";
    return a + "</action>\n";
}

std::string ourActions(const std::filesystem::path& program) {
    return action(program, kFileId, kPlainFileEntryLabel, false) +
           action(program, kFolderId, kPlainFolderEntryLabel, true);
}

// Only our own two ids, whole: a user's action named "quillpeek-mine" is the user's.
bool isOurAction(std::string_view element) {
    for (auto id : {kFileId, kFolderId}) {
        if (element.find("<unique-id>" + std::string(id) + "</unique-id>") !=
            std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// The text without our <action> elements (and the line end after each); nullopt when an
// element is not closed before the next one opens.
std::optional<std::string> withoutOurActions(std::string_view text) {
    std::string out;
    size_t from = 0;
    // `from` marks the first byte not yet copied to out. Each pass copies the gap before an
    // element, then copies the element itself unless it is ours.
    for (size_t open = text.find(kActionOpen); open != std::string_view::npos;
         open = text.find(kActionOpen, from)) {
        size_t close = text.find(kActionClose, open);
        size_t nextOpen = text.find(kActionOpen, open + kActionOpen.size());
        // An unclosed element, or one that opens again before it closes (nesting), makes the text
        // one we refuse to change.
        if (close == std::string_view::npos || nextOpen < close) {
            return std::nullopt;
        }
        size_t end = close + kActionClose.size();
        std::string_view element = text.substr(open, end - open);
        out += text.substr(from, open - from);
        if (isOurAction(element)) {
            // Dropping the newline after a removed element keeps a blank line from building up
            // each time the actions are replaced.
            if (end < text.size() && text[end] == '\n') {
                ++end;
            }
        } else {
            out += element;
        }
        from = end;
    }
    out += text.substr(from);
    return out;
}

}  // namespace

std::filesystem::path thunarActionsFile(const std::filesystem::path& configHome) {
    return configHome / "Thunar/uca.xml";
}

std::optional<std::string> withQuillpeekActions(const std::optional<std::string>& existing,
                                                const std::filesystem::path& program) {
    if (!existing) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n" + ourActions(program) +
               "</actions>\n";
    }
    // Stripping the old actions first means installing twice still leaves one copy of each.
    auto kept = withoutQuillpeekActions(*existing);
    if (!kept) {
        return std::nullopt;
    }
    // The shape check allowed exactly one </actions>, and the stripping keeps it, so rfind finds
    // it here.
    size_t close = kept->rfind(kClose);
    return kept->substr(0, close) + ourActions(program) + kept->substr(close);
}

std::optional<std::string> withoutQuillpeekActions(std::string_view text) {
    // The accepted shape is one <actions> and one </actions>, in that order, with only whitespace
    // after the closing tag.
    if (countOf(text, kOpen) != 1 || countOf(text, kClose) != 1 ||
        text.find(kOpen) > text.find(kClose) ||
        text.find_first_not_of(" \t\r\n", text.find(kClose) + kClose.size()) != std::string::npos) {
        return std::nullopt;
    }
    return withoutOurActions(text);
}

std::string xmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace qm
