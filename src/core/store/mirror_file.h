// The mirror lines kept in a folder's descript.ion for file managers that show descriptions:
// "\"<name>\" [QMK标签]:<tidy record>", lines separated by CR LF, a new line appended at the end
// (so a new file starts with an empty line and never ends with a break). A line that starts with a
// double quote names the object between the quotes (followed by a blank or the line end); any
// other line names the object before its first blank. The line of an object is the first whose
// name equals the object's name exactly; failing that, the first whose name equals it without
// regard to case, unless that name is another object of the folder (on a case-sensitive volume
// "A.txt" and "a.txt" are two files; lines the Windows tool wrote in another case are still
// found). A MirrorFile loads a descript.ion once, takes any number of changes in memory and
// writes the whole text once; every other line stays byte for byte.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"

namespace qm {

// Whether a line's name, spelt in another case than the object's name, is another object of the
// folder. Without one, every spelling is the object (a folder on a case-insensitive volume).
using OtherObjectTest = std::function<bool(std::string_view lineName)>;

// A file name (the bytes the folder stores) as the decoded descript.ion text spells it, and
// back: the name of a line as the folder stores it (escapes in the text are the name's bytes).
std::string nameAsText(std::string_view fileName);
std::string fileNameOfLine(std::string_view lineName);

// Pure rules on a descript.ion text (UTF-8 in memory).
std::string mirrorLine(std::string_view name, std::string_view tidy);

// Where an object's line is: its index among the lines and the length of the line's name part
// (the quotes included), which a rename replaces.
struct MirrorMatch {
    size_t index = 0;
    size_t nameEnd = 0;
};
std::optional<MirrorMatch> matchMirrorLine(const std::vector<std::string>& lines,
                                           std::string_view name,
                                           const OtherObjectTest& isOther = {});
// 1-based number of the object's line, 0 when it has none.
size_t findMirrorLine(std::string_view text, std::string_view name,
                      const OtherObjectTest& isOther = {});
// The record a mirror line carries, from what follows the line's name: the text after
// " [QMK标签]:". nullopt for another program's description, and for a tail holding a CR (an LF
// always ends the line): a record is one line, and such a text would put a break into one.
std::optional<std::string> mirrorRecordOfTail(std::string_view rest);
// The record the object's line carries; nullopt when it has none or it carries none.
std::optional<std::string> mirrorRecordIn(std::string_view text, std::string_view name,
                                          const OtherObjectTest& isOther = {});
// Lines end with LF or CR LF alike (other programs write either); a line added ends the text's
// last line with the break the text uses (CR LF unless every line ends with LF alone), and a
// line removed takes its own break with it, so the other lines keep theirs.
// Deletes the object's line if there is one, then appends a line break and the new line.
std::string withMirrorLine(std::string_view text, std::string_view name, std::string_view tidy,
                           const OtherObjectTest& isOther = {});
// The text without the object's line; nullopt when it has none.
std::optional<std::string> withoutMirrorLine(std::string_view text, std::string_view name,
                                             const OtherObjectTest& isOther = {});

// One object's line in one read and one write: the line of `name` in `folder`'s descript.ion
// replaced by (or appended as) its new line; removed when present. Several objects of one folder
// should go through one MirrorFile or a MirrorBatch instead.
Result<void> updateMirrorLine(FileIo& files, const std::filesystem::path& folder,
                              std::string_view name, std::string_view tidy);
Result<void> removeMirrorLine(FileIo& files, const std::filesystem::path& folder,
                              std::string_view name);

class MirrorFile {
public:
    MirrorFile(FileIo& files, std::filesystem::path folder)
        : m_files(files), m_folder(std::move(folder)) {}

    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path file() const;

    // Reads the file whole; a missing file is an empty text. Only the first call reads.
    Result<void> load();
    bool loaded() const { return m_loaded; }
    const std::string& text() const { return m_text; }
    bool dirty() const { return m_dirty; }

    // The changes, in memory. A name or record holding a line break is refused: it would add
    // lines that belong to no object.
    Result<void> setLine(std::string_view name, std::string_view tidy);
    bool removeLine(std::string_view name);
    // Moves an object's line to its new name, keeping the rest of the line; false when the old
    // name has no line.
    bool renameLine(std::string_view oldName, std::string_view newName);

    // Clears the read-only and hidden attributes where the volume has them and writes the whole
    // text (creating the file and its folder). Does nothing when nothing changed.
    Result<void> save();

private:
    // Another object of the folder than `name`: a different object exists under `lineName`.
    OtherObjectTest otherThan(std::string_view name) const;

    FileIo& m_files;
    std::filesystem::path m_folder;
    std::string m_text;
    bool m_loaded = false;
    bool m_dirty = false;
};

// The descript.ion files touched by one operation, each read at most once. Objects are named by
// their full paths; their lines go to the descript.ion of the folder that holds them.
class MirrorBatch {
public:
    explicit MirrorBatch(FileIo& files) : m_files(files) {}

    FileIo& files() { return m_files; }

    Result<MirrorFile*> file(const std::filesystem::path& folder);

    Result<void> setLine(const std::filesystem::path& object, std::string_view tidy);
    Result<void> removeLine(const std::filesystem::path& object);
    Result<void> renameLine(const std::filesystem::path& oldObject, std::string_view newName);

    Result<void> save(const std::filesystem::path& folder);
    // Drops a folder's file from memory (after it was saved); a later use reads it again.
    void release(const std::filesystem::path& folder) { m_byFolder.erase(folder); }
    // Writes every changed file; the folders whose file could not be written, with the reason.
    std::vector<std::pair<std::filesystem::path, Error>> saveAll();

private:
    FileIo& m_files;
    std::map<std::filesystem::path, MirrorFile> m_byFolder;
};

}  // namespace qm
