// INI files with the semantics of the profile-string functions: sections and keys compared
// without regard to ASCII case, values trimmed (and one pair of enclosing quotes dropped), the
// first match wins, a write creates the file and its folders. Files are GBK with CR LF lines
// (or UTF-16LE with its byte-order mark, as Windows writes some, and then written back so);
// every line a write does not change is kept byte for byte, and each write replaces the file
// atomically. Texts in and out are UTF-8.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"

namespace qm {

// A parsed INI text; the pure half of Profile, also used on texts already in memory.
class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(std::string_view storedBytes);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Key names of the first matching section, in file order, each once.
    std::vector<std::string> sectionKeys(std::string_view section) const;
    // Each key of the first matching section once, in file order, with its first value.
    std::vector<std::pair<std::string, std::string>> sectionEntries(std::string_view section) const;

    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // True when something was removed.
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);

    std::string storedBytes() const;

private:
    struct Line {
        std::string raw;  // stored bytes, without the line end
        std::string end;  // "\r\n", "\n" or "" (last line without a break)
    };
    struct Parsed {
        enum Kind { Other, Section, Entry } kind = Other;
        std::string name;   // section or key, UTF-8, trimmed
        std::string value;  // entry value, UTF-8, trimmed and unquoted
    };
    Parsed parse(const Line& line) const;
    // A new line's text in the file's own encoding.
    std::string stored(std::string_view text) const;
    // Index of the first header of `section`, or npos.
    size_t findSection(std::string_view section) const;
    // One past the last line of the section that starts at `header`.
    size_t sectionEnd(size_t header) const;
    size_t findKey(size_t header, std::string_view key) const;

    std::vector<Line> m_lines;
    // UTF-16LE files keep their lines as UTF-8 here and are written back in UTF-16LE.
    bool m_utf16 = false;
    std::string m_oddByte;  // a UTF-16LE file's last byte when its length is odd
};

// One INI file on disk, read whole on every call as the profile functions do.
class Profile {
public:
    Profile(FileIo& io, std::filesystem::path file) : m_io(io), m_file(std::move(file)) {}

    const std::filesystem::path& file() const { return m_file; }

    std::string read(std::string_view section, std::string_view key,
                     std::string_view defaultValue = {}) const;
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    std::vector<std::string> sectionKeys(std::string_view section) const;

    Result<void> write(std::string_view section, std::string_view key, std::string_view value);
    Result<void> removeKey(std::string_view section, std::string_view key);
    Result<void> removeSection(std::string_view section);

    // The parsed file; a missing or unreadable file is an empty text.
    ProfileText load() const;
    Result<ProfileText> loadStrict() const;
    Result<void> save(const ProfileText& text);

private:
    // Reads, changes and saves the file under its folder's lock; `change` says whether to save.
    Result<void> edit(const std::function<bool(ProfileText&)>& change);

    FileIo& m_io;
    std::filesystem::path m_file;
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
std::string_view trimBlanks(std::string_view text);

}  // namespace qm
