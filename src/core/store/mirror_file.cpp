/*
 * Keeps a folder's descript.ion file in step with its objects, one line per object: the quoted
 * name, a marker and the tidy record. The free functions work on the whole text. They find an
 * object's line, exact case first and then ignoring case while skipping lines that name some other
 * existing object, and return the text with that line replaced, removed or renamed. MirrorFile
 * loads the decoded text once, applies these edits in memory and marks itself dirty; save writes
 * it back only then. MirrorBatch keeps one MirrorFile per folder, so many edits in one folder cost
 * one read and one write.
 */
#include "core/store/mirror_file.h"

#include "core/platform/codepage.h"
#include "core/platform/log.h"
#include "core/store/path_routines.h"
#include "core/store/store_names.h"
#include "core/store/text_routines.h"

namespace qm {

namespace {

Error mirrorError(const std::filesystem::path& file, const Error& cause) {
    // The cause's code is kept, and so is its path unless it has none, in which case the mirror
    // file's path is used.
    return Error{cause.code, "descript.ion not updated: " + cause.message,
                 cause.path.empty() ? file.string() : cause.path};
}

bool sameText(std::string_view a, std::string_view b, bool exactCase) {
    // Ignoring case, equal sizes plus a case-insensitive prefix test amount to equality.
    return exactCase ? a == b : (a.size() == b.size() && startsWithIgnoringCase(a, b));
}

// Where the name part of `line` ends when the line is the line of `name`: a line that starts
// with a quote is the quoted form, whose name runs to the closing quote before a blank or the
// line end; any other line is the bare form, the name before a blank.
std::optional<size_t> lineNameEnd(std::string_view line, std::string_view name, bool exactCase) {
    if (line.starts_with('"')) {
        // For the name "a b" and a line reading "a b" in quotes followed by " x", close is 4, the
        // quote is there and a blank follows, so the name part ends at 5.
        const size_t close = name.size() + 1;
        if (line.size() <= close || line[close] != '"' ||
            !sameText(line.substr(1, name.size()), name, exactCase)) {
            return std::nullopt;
        }
        const bool ended =
            line.size() == close + 1 || line[close + 1] == ' ' || line[close + 1] == '\t';
        return ended ? std::optional<size_t>(close + 1) : std::nullopt;
    }
    // A bare line needs a space right after the name, so a line holding only the name never
    // matches; "notes.txt x" for notes.txt ends at 9.
    if (line.size() <= name.size() || line[name.size()] != ' ' ||
        !sameText(line.substr(0, name.size()), name, exactCase)) {
        return std::nullopt;
    }
    return name.size();
}

std::string_view lineName(std::string_view line, size_t nameEnd) {
    // For a quoted line nameEnd counts both quotes, so the name is nameEnd - 2 characters starting
    // after the first.
    return line.starts_with('"') ? line.substr(1, nameEnd - 2) : line.substr(0, nameEnd);
}

// The text without line `index` of `spans` and the break that separates it from its neighbour;
// every other line keeps its own break.
std::string withoutLine(std::string_view text, const std::vector<LineSpan>& spans, size_t index) {
    std::string result(text);
    // A line with a successor loses itself and its own break, the last line instead takes the
    // break before it, and a sole line empties the text; from "a\r\nb", removing b leaves "a" and
    // removing a leaves "b".
    if (index + 1 < spans.size()) {
        result.erase(spans[index].start, spans[index + 1].start - spans[index].start);
    } else if (index > 0) {
        const size_t previousEnd = spans[index - 1].start + spans[index - 1].length;
        result.erase(previousEnd);
    } else {
        result.clear();
    }
    return result;
}

std::vector<std::string> linesOf(std::string_view text, const std::vector<LineSpan>& spans) {
    std::vector<std::string> lines;
    lines.reserve(spans.size());
    for (const auto& span : spans) {
        lines.emplace_back(text.substr(span.start, span.length));
    }
    return lines;
}

}  // namespace

// Bytes that are not UTF-8 (a Latin-1 name) are written to the file as they are and read back as
// escapes; comparing the name in that same form makes its line match again instead of piling up
// a new one at every write.
std::string nameAsText(std::string_view name) {
    return codepage::isUtf8(name) ? std::string(name) : codepage::decode(codepage::encode(name));
}

std::string fileNameOfLine(std::string_view lineName) {
    // Reverses nameAsText: a line name holding escapes is turned back into the file name's bytes.
    return codepage::hasEscapes(lineName) ? codepage::encode(lineName) : std::string(lineName);
}

std::string mirrorLine(std::string_view name, std::string_view tidy) {
    // New lines are always written in the quoted form, so names with blanks stay whole.
    return "\"" + std::string(name) + "\"" + std::string(store::kMirrorMarker) + std::string(tidy);
}

std::optional<MirrorMatch> matchMirrorLine(const std::vector<std::string>& lines,
                                           std::string_view name, const OtherObjectTest& isOther) {
    // An exact-case line wins wherever it is, before any case-insensitive candidate is considered.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto nameEnd = lineNameEnd(lines[i], name, true)) {
            return MirrorMatch{i, *nameEnd};
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        auto nameEnd = lineNameEnd(lines[i], name, false);
        // A case-insensitive match is rejected when isOther says it names another object; with no
        // isOther, every such match is accepted.
        if (nameEnd && !(isOther && isOther(lineName(lines[i], *nameEnd)))) {
            return MirrorMatch{i, *nameEnd};
        }
    }
    return std::nullopt;
}

std::optional<std::string> mirrorRecordOfTail(std::string_view rest) {
    // The tail after the name must start with the marker and hold no line break, otherwise there
    // is no record.
    if (!rest.starts_with(store::kMirrorMarker) || holdsLineBreak(rest)) {
        return std::nullopt;
    }
    return std::string(rest.substr(store::kMirrorMarker.size()));
}

std::optional<std::string> mirrorRecordIn(std::string_view text, std::string_view name,
                                          const OtherObjectTest& isOther) {
    const auto lines = splitAnyLines(text);
    auto match = matchMirrorLine(lines, name, isOther);
    if (!match) {
        return std::nullopt;
    }
    return mirrorRecordOfTail(std::string_view(lines[match->index]).substr(match->nameEnd));
}

size_t findMirrorLine(std::string_view text, std::string_view name,
                      const OtherObjectTest& isOther) {
    auto match = matchMirrorLine(splitAnyLines(text), name, isOther);
    // Returns the line's position counted from 1, leaving 0 for no line.
    return match ? match->index + 1 : 0;
}

std::string withMirrorLine(std::string_view text, std::string_view name, std::string_view tidy,
                           const OtherObjectTest& isOther) {
    // Any existing line is removed first, so the updated line always moves to the end of the text.
    std::string result = withoutMirrorLine(text, name, isOther).value_or(std::string(text));
    // A file another program wrote with LF line ends stays in one style. A stray CR ending the
    // text must not become half of the break, or the line before would turn into another one.
    result += !result.empty() && result.back() == '\r' ? kLineBreak : lineBreakOf(text);
    result += mirrorLine(name, tidy);
    return result;
}

std::optional<std::string> withoutMirrorLine(std::string_view text, std::string_view name,
                                             const OtherObjectTest& isOther) {
    const auto spans = lineSpans(text);
    auto match = matchMirrorLine(linesOf(text, spans), name, isOther);
    if (!match) {
        return std::nullopt;
    }
    // Returning nullopt rather than the unchanged text tells callers that nothing matched.
    return withoutLine(text, spans, match->index);
}

Result<void> updateMirrorLine(FileIo& files, const std::filesystem::path& folder,
                              std::string_view name, std::string_view tidy) {
    MirrorFile mirror(files, folder);
    if (auto set = mirror.setLine(name, tidy); !set) {
        return set;
    }
    return mirror.save();
}

Result<void> removeMirrorLine(FileIo& files, const std::filesystem::path& folder,
                              std::string_view name) {
    MirrorFile mirror(files, folder);
    // Loaded here because removeLine reports a load failure only as false; a missing line is not
    // an error and leaves nothing to save.
    if (auto loaded = mirror.load(); !loaded) {
        return loaded;
    }
    mirror.removeLine(name);
    return mirror.save();
}

std::filesystem::path MirrorFile::file() const {
    return m_folder / store::kMirrorFile;
}

Result<void> MirrorFile::load() {
    if (m_loaded) {
        return {};
    }
    auto bytes = m_files.readFile(file());
    // A missing file counts as empty text; any other read error leaves m_loaded false, so a later
    // call tries again.
    if (!bytes && bytes.error().code != ErrorCode::NotFound) {
        return std::unexpected(mirrorError(file(), bytes.error()));
    }
    m_text = bytes ? codepage::decode(*bytes) : std::string();
    m_loaded = true;
    return {};
}

Result<void> MirrorFile::setLine(std::string_view name, std::string_view tidy) {
    // Checked before loading, since a break would split the stored line in two.
    if (holdsLineBreak(name) || holdsLineBreak(tidy)) {
        return fail(ErrorCode::InvalidArgument,
                    "descript.ion not updated: a name or record holding a line break cannot be "
                    "mirrored",
                    file().string());
    }
    if (auto ok = load(); !ok) {
        return ok;
    }
    // Matching uses the name as it reads back from the file, and otherThan lets a differently
    // cased line of this same object be replaced.
    const std::string text = nameAsText(name);
    m_text = withMirrorLine(m_text, text, tidy, otherThan(text));
    m_dirty = true;
    return {};
}

bool MirrorFile::removeLine(std::string_view name) {
    // A load failure and a missing line both return false.
    if (!load()) {
        return false;
    }
    const std::string text = nameAsText(name);
    auto without = withoutMirrorLine(m_text, text, otherThan(text));
    if (!without) {
        return false;
    }
    m_text = std::move(*without);
    m_dirty = true;
    return true;
}

bool MirrorFile::renameLine(std::string_view oldFileName, std::string_view newFileName) {
    if (newFileName.empty() || holdsLineBreak(newFileName) || !load()) {
        return false;
    }
    const std::string oldName = nameAsText(oldFileName);
    const std::string newName = nameAsText(newFileName);
    const auto spans = lineSpans(m_text);
    auto old = matchMirrorLine(linesOf(m_text, spans), oldName, otherThan(oldName));
    if (!old) {
        return false;
    }
    // Only the name part up to nameEnd is replaced, so the marker and record stay; the new name is
    // always quoted.
    m_text.replace(spans[old->index].start, old->nameEnd, "\"" + newName + "\"");
    // A stale line of the new name before the moved one would otherwise shadow it.
    const auto renamed = lineSpans(m_text);
    if (auto stale = matchMirrorLine(linesOf(m_text, renamed), newName, otherThan(newName));
        stale && stale->index != old->index) {
        m_text = withoutLine(m_text, renamed, stale->index);
    }
    m_dirty = true;
    return true;
}

OtherObjectTest MirrorFile::otherThan(std::string_view name) const {
    return [folder = m_folder, own = std::string(name)](std::string_view lineName) {
        // Returns true only for a line name that exists in the folder as a separate object.
        std::error_code error;
        const auto other = folder / fileNameOfLine(lineName);
        // symlink_status makes a dangling link count as existing; a name that does not exist is
        // never another object.
        if (!std::filesystem::exists(std::filesystem::symlink_status(other, error))) {
            return false;
        }
        // On a case-insensitive volume the other spelling is the object itself.
        return !std::filesystem::equivalent(other, folder / fileNameOfLine(own), error);
    };
}

Result<void> MirrorFile::save() {
    // Nothing is written when no edit has been made since the last save.
    if (!m_dirty) {
        return {};
    }
    // Best effort: the write replaces the file anyway, and a volume without the attributes has
    // nothing to clear.
    if (auto cleared = clearAttributes(file(), kReadOnlyAttribute | kHiddenAttribute);
        !cleared && cleared.error().code != ErrorCode::NotFound) {
        logError("clearing the read-only and hidden attributes of the mirror file",
                 cleared.error());
    }
    // m_dirty clears only after a successful write, so a failed save can be retried.
    if (auto written = m_files.writeFile(file(), codepage::encode(m_text)); !written) {
        return std::unexpected(mirrorError(file(), written.error()));
    }
    m_dirty = false;
    return {};
}

Result<MirrorFile*> MirrorBatch::file(const std::filesystem::path& folder) {
    // A folder gets its MirrorFile on first use; load runs on every call but reads the file only
    // until it has once succeeded.
    auto it = m_byFolder.find(folder);
    if (it == m_byFolder.end()) {
        it = m_byFolder.emplace(folder, MirrorFile(m_files, folder)).first;
    }
    if (auto ok = it->second.load(); !ok) {
        return std::unexpected(ok.error());
    }
    return &it->second;
}

Result<void> MirrorBatch::setLine(const std::filesystem::path& object, std::string_view tidy) {
    // holderAndName yields the folder whose mirror file holds the line and the name the line is
    // keyed by.
    auto [holder, name] = holderAndName(object);
    if (holder.empty()) {
        return {};  // the root has no folder to hold its line
    }
    auto mirror = file(holder);
    if (!mirror) {
        return std::unexpected(mirror.error());
    }
    return (*mirror)->setLine(name, tidy);
}

Result<void> MirrorBatch::removeLine(const std::filesystem::path& object) {
    auto [holder, name] = holderAndName(object);
    if (holder.empty()) {
        return {};
    }
    // Only a failure to load the folder's mirror file is reported; whether a line was there is
    // ignored.
    auto mirror = file(holder);
    if (!mirror) {
        return std::unexpected(mirror.error());
    }
    (*mirror)->removeLine(name);
    return {};
}

Result<void> MirrorBatch::renameLine(const std::filesystem::path& oldObject,
                                     std::string_view newName) {
    auto [holder, name] = holderAndName(oldObject);
    if (holder.empty()) {
        return {};
    }
    // As with removeLine, the result of renameLine is ignored, so an unknown old name or an empty
    // new name changes nothing without an error.
    auto mirror = file(holder);
    if (!mirror) {
        return std::unexpected(mirror.error());
    }
    (*mirror)->renameLine(name, newName);
    return {};
}

Result<void> MirrorBatch::save(const std::filesystem::path& folder) {
    auto it = m_byFolder.find(folder);
    // A folder this batch never touched has nothing to save.
    return it == m_byFolder.end() ? Result<void>{} : it->second.save();
}

std::vector<std::pair<std::filesystem::path, Error>> MirrorBatch::saveAll() {
    std::vector<std::pair<std::filesystem::path, Error>> failed;
    // Every folder is attempted; failures are collected with their folder instead of stopping the
    // loop.
    for (auto& [folder, mirror] : m_byFolder) {
        if (auto ok = mirror.save(); !ok) {
            failed.emplace_back(folder, ok.error());
        }
    }
    return failed;
}

}  // namespace qm
