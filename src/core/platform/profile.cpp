/*
 * Reads and edits INI-style profile files line by line while keeping every untouched byte as it
 * was. ProfileText splits the file into lines, each with its own line end. Lines are stored as
 * UTF-8 when the file starts with the UTF-16 little-endian mark and as code-page bytes otherwise.
 * parse decodes one line on demand into a section, an entry or neither, and lookups take the first
 * matching section and key, ignoring ASCII case. Profile loads its file anew on each read, and
 * each change goes through edit, which locks the folder, reloads, applies the change and writes
 * only when the change reports one.
 */
#include "core/platform/profile.h"

#include <algorithm>
#include <unordered_set>

#include "core/platform/codepage.h"
#include "core/platform/folder_lock.h"
#include "core/platform/utf16_text.h"

namespace qm {

namespace {

constexpr std::string_view kNewLine = "\r\n";

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Strips one pair of matching quotes: "a b" in double quotes gives a b, while a value opened by '
// and closed by " stays as it is, as does a lone quote.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // Trims spaces, tabs, CR and LF at both ends: "  a b \r" gives "a b", and all-blank text gives
    // an empty view.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

ProfileText::ProfileText(std::string_view bytes) {
    std::string converted;
    std::string_view stored = bytes;
    // With the mark, the rest is converted to UTF-8, and m_utf16 makes stored and storedBytes
    // convert back. m_oddByte takes what toUtf8 leaves over, and storedBytes appends it again at
    // the end.
    if (bytes.starts_with(utf16::kLittleEndianMark)) {
        m_utf16 = true;
        converted = utf16::toUtf8(bytes.substr(utf16::kLittleEndianMark.size()), m_oddByte);
        stored = converted;
    }
    // Splitting the stored bytes at LF is safe: no GBK or GB18030 trail byte is 0x0A.
    size_t start = 0;
    while (start < stored.size()) {
        size_t lf = stored.find('\n', start);
        if (lf == std::string_view::npos) {
            m_lines.push_back({std::string(stored.substr(start)), ""});
            break;
        }
        // Each line keeps its own end, CR LF or LF, and the last line may have an empty end:
        // "a\r\nb" gives ("a", "\r\n") and ("b", "").
        size_t end = lf > start && stored[lf - 1] == '\r' ? lf - 1 : lf;
        m_lines.push_back({std::string(stored.substr(start, end - start)),
                           std::string(stored.substr(end, lf + 1 - end))});
        start = lf + 1;
    }
}

std::string ProfileText::stored(std::string_view text) const {
    return m_utf16 ? std::string(text) : codepage::encode(text);
}

ProfileText::Parsed ProfileText::parse(const Line& line) const {
    std::string text = m_utf16 ? line.raw : codepage::decode(line.raw);
    std::string_view trimmed = trimBlanks(text);
    Parsed parsed;
    // A bracket starts a section even without its closing ']': "[ Main" is named "Main".
    if (trimmed.starts_with('[')) {
        size_t close = trimmed.find(']');
        parsed.kind = Parsed::Section;
        parsed.name = trimBlanks(trimmed.substr(
            1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return parsed;
    }
    size_t eq = trimmed.find('=');
    // Lines without '=' and lines starting with ';' keep the default kind and match neither a
    // section nor a key.
    if (eq == std::string_view::npos || trimmed.starts_with(';')) {
        return parsed;
    }
    parsed.kind = Parsed::Entry;
    parsed.name = trimBlanks(trimmed.substr(0, eq));
    parsed.value = unquote(trimBlanks(trimmed.substr(eq + 1)));
    return parsed;
}

size_t ProfileText::findSection(std::string_view section) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Parsed p = parse(m_lines[i]);
        if (p.kind == Parsed::Section && equalsIgnoringAsciiCase(p.name, section)) {
            return i;
        }
    }
    return std::string::npos;
}

size_t ProfileText::sectionEnd(size_t header) const {
    size_t i = header + 1;
    // The end is the index of the next section header, or the line count when the section runs to
    // the end of the file.
    while (i < m_lines.size() && parse(m_lines[i]).kind != Parsed::Section) {
        ++i;
    }
    return i;
}

size_t ProfileText::findKey(size_t header, std::string_view key) const {
    for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
        Parsed p = parse(m_lines[i]);
        if (p.kind == Parsed::Entry && equalsIgnoringAsciiCase(p.name, key)) {
            return i;
        }
    }
    return std::string::npos;
}

std::optional<std::string> ProfileText::value(std::string_view section,
                                              std::string_view key) const {
    size_t header = findSection(section);
    if (header == std::string::npos) {
        return std::nullopt;
    }
    size_t line = findKey(header, key);
    if (line == std::string::npos) {
        return std::nullopt;
    }
    return parse(m_lines[line]).value;
}

std::vector<std::pair<std::string, std::string>> ProfileText::sectionEntries(
    std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    size_t header = findSection(section);
    if (header == std::string::npos) {
        return entries;
    }
    // Names already listed, folded; a set keeps the listing linear in the number of keys.
    std::unordered_set<std::string> seen;
    for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
        Parsed p = parse(m_lines[i]);
        if (p.kind != Parsed::Entry || p.name.empty()) {
            continue;
        }
        std::string folded = p.name;
        std::transform(folded.begin(), folded.end(), folded.begin(), asciiLower);
        // Of several keys that differ only in case, just the first is listed, which is the same
        // one findKey and value find: Key=1 followed by KEY=2 lists only (Key, 1).
        if (seen.insert(std::move(folded)).second) {
            entries.emplace_back(std::move(p.name), std::move(p.value));
        }
    }
    return entries;
}

std::vector<std::string> ProfileText::sectionKeys(std::string_view section) const {
    std::vector<std::string> keys;
    for (auto& entry : sectionEntries(section)) {
        keys.push_back(std::move(entry.first));
    }
    return keys;
}

void ProfileText::setValue(std::string_view section, std::string_view key, std::string_view value) {
    // The new line is key=value with CR LF, in the file's own encoding; the value is not quoted.
    Line entry{stored(std::string(key) + "=" + std::string(value)), std::string(kNewLine)};
    size_t header = findSection(section);
    if (header == std::string::npos) {
        // A new section goes at the end of the file, and a last line that had no line end gets CR
        // LF first, so the header starts on its own line.
        if (!m_lines.empty() && m_lines.back().end.empty()) {
            m_lines.back().end = kNewLine;
        }
        m_lines.push_back({stored("[" + std::string(section) + "]"), std::string(kNewLine)});
        m_lines.push_back(std::move(entry));
        return;
    }
    if (size_t line = findKey(header, key); line != std::string::npos) {
        // A replaced line keeps its old line end, and stays without one when it was the file's
        // last line.
        entry.end = m_lines[line].end.empty() ? std::string() : m_lines[line].end;
        m_lines[line] = std::move(entry);
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    size_t insertAt = sectionEnd(header);
    while (insertAt > header + 1 && trimBlanks(m_lines[insertAt - 1].raw).empty()) {
        --insertAt;
    }
    // insertAt never drops below header + 1, so this is the section's last non-blank line, or the
    // header itself when the section has nothing else.
    if (m_lines[insertAt - 1].end.empty()) {
        m_lines[insertAt - 1].end = kNewLine;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
}

bool ProfileText::removeKey(std::string_view section, std::string_view key) {
    size_t header = findSection(section);
    if (header == std::string::npos) {
        return false;
    }
    size_t line = findKey(header, key);
    if (line == std::string::npos) {
        return false;
    }
    // Only the first line with that key goes; a duplicate further down the section stays and
    // becomes the one found.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(line));
    return true;
}

bool ProfileText::removeSection(std::string_view section) {
    size_t header = findSection(section);
    if (header == std::string::npos) {
        return false;
    }
    // Removes the header and every line up to the next header, blank lines and comments included;
    // a second section with the same name stays.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header)));
    return true;
}

std::string ProfileText::storedBytes() const {
    std::string bytes;
    for (const auto& line : m_lines) {
        bytes += line.raw;
        bytes += line.end;
    }
    if (m_utf16) {
        return std::string(utf16::kLittleEndianMark) + utf16::fromUtf8(bytes) + m_oddByte;
    }
    return bytes;
}

ProfileText Profile::load() const {
    auto text = loadStrict();
    // Any read failure gives an empty profile here; loadStrict is for callers that must tell a
    // missing file from an unreadable one.
    return text ? std::move(*text) : ProfileText();
}

Result<ProfileText> Profile::loadStrict() const {
    auto bytes = m_io.readFile(m_file);
    if (!bytes) {
        // A file that does not exist yet is an empty profile, not an error.
        if (bytes.error().code == ErrorCode::NotFound) {
            return ProfileText();
        }
        return std::unexpected(bytes.error());
    }
    return ProfileText(*bytes);
}

Result<void> Profile::save(const ProfileText& text) {
    return m_io.writeFile(m_file, text.storedBytes());
}

std::string Profile::read(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const {
    return find(section, key).value_or(std::string(defaultValue));
}

std::optional<std::string> Profile::find(std::string_view section, std::string_view key) const {
    return load().value(section, key);
}

std::vector<std::string> Profile::sectionKeys(std::string_view section) const {
    return load().sectionKeys(section);
}

Result<void> Profile::edit(const std::function<bool(ProfileText&)>& change) {
    // Another program may rewrite the same file between our read and our write. The first write
    // of a file may have to make its folder, which the lock needs to exist.
    std::error_code madeFolder;
    std::filesystem::create_directories(m_file.parent_path(), madeFolder);
    auto lock = lockFolder(m_file.parent_path());
    if (!lock) {
        return std::unexpected(lock.error());
    }
    // The file is read again after the lock is taken, so the change applies to what is on disk
    // now, and the write follows while `lock` is still in scope.
    auto text = loadStrict();
    if (!text) {
        return std::unexpected(text.error());
    }
    // When the change reports that it did nothing, as removeKey does for a missing key, the file
    // is not rewritten.
    return change(*text) ? save(*text) : Result<void>{};
}

Result<void> Profile::write(std::string_view section, std::string_view key,
                            std::string_view value) {
    return edit([&](ProfileText& text) {
        text.setValue(section, key, value);
        return true;
    });
}

Result<void> Profile::removeKey(std::string_view section, std::string_view key) {
    return edit([&](ProfileText& text) { return text.removeKey(section, key); });
}

Result<void> Profile::removeSection(std::string_view section) {
    return edit([&](ProfileText& text) { return text.removeSection(section); });
}

}  // namespace qm
