#include "core/repair/doctor_scan.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/platform/codepage.h"
#include "core/platform/file_status.h"
#include "core/platform/folder_stream_reader.h"
#include "core/platform/stream_forms.h"
#include "core/repair/mirror_index.h"
#include "core/repair/record_presence.h"
#include "core/search/record_reading.h"
#include "core/store/mirror_file.h"
#include "core/store/name_tag_grammar.h"
#include "core/store/store_names.h"
#include "core/store/tag_store.h"
#include "core/store/text_routines.h"
#include "core/walk/folder_walkers.h"

namespace qm::repair {

namespace {

// A line's name that is a path rather than an entry of its folder.
bool namesAPath(std::string_view name) {
    return name == "." || name == ".." || name.find('/') != std::string_view::npos;
}

Finding found(FindingKind kind, std::filesystem::path path, ObjectKind objectKind,
              std::string detail) {
    Finding finding;
    finding.kind = kind;
    finding.path = std::move(path);
    finding.objectKind = objectKind;
    finding.detail = std::move(detail);
    return finding;
}

// A finding nothing can be done about: the object's copies could not be read.
Finding unreadable(std::filesystem::path path, ObjectKind objectKind, Error why) {
    Finding finding = found(FindingKind::Unreadable, std::move(path), objectKind, why.message);
    finding.state = FindingState::Failed;
    finding.error = std::move(why);
    return finding;
}

// The store's own files hold the folder's data; they are no user's objects. Asked of every entry
// of the tree, so only names of their length are folded.
bool isStoreName(std::string_view name) {
    if (name.size() != store::kDesktopIni.size() && name.size() != store::kMirrorFile.size()) {
        return false;
    }
    const std::string folded = lowerCase(name);
    return folded == store::kDesktopIni || folded == store::kMirrorFile;
}

// The entries of one folder by exact name and by lower-case name. Most folders hold a few dozen
// entries and are asked of a few names, so the sets are only made for large folders and for a
// lookup in another case.
class FolderNames {
public:
    explicit FolderNames(const DirectoryListing& listing) : m_listing(listing) {}

    bool has(std::string_view name) const {
        if (m_listing.size() <= kScannedSize) {
            for (size_t i = 0; i < m_listing.size(); ++i) {
                if (m_listing.name(i) == name) {
                    return true;
                }
            }
            return false;
        }
        if (m_exact.empty()) {
            m_exact.reserve(m_listing.size());
            for (size_t i = 0; i < m_listing.size(); ++i) {
                m_exact.emplace(m_listing.name(i));
            }
        }
        return m_exact.contains(name);
    }
    bool hasAnyCase(std::string_view name) const {
        if (m_folded.empty()) {
            for (size_t i = 0; i < m_listing.size(); ++i) {
                m_folded.insert(lowerCase(m_listing.name(i)));
            }
        }
        return m_folded.contains(lowerCase(name));
    }

private:
    static constexpr size_t kScannedSize = 64;
    const DirectoryListing& m_listing;
    mutable std::unordered_set<std::string_view> m_exact;
    mutable std::unordered_set<std::string> m_folded;
};

// A folder's record lives in its own desktop.ini and its mirror line in its parent's
// descript.ion, so the two copies are met in two different visits. Each visit keeps only what
// can disagree (a sub-folder's line, a folder's non-empty record) and the two are joined after
// the walk: no folder is opened just to learn that it holds no desktop.ini.
struct FolderLine {
    std::string path;
    std::string mirror;
};

class DoctorVisitor final : public FolderVisitor {
public:
    DoctorVisitor(TagStore& store, const DoctorControl& control, std::string start, int workers)
        : m_store(store), m_files(store.files()), m_control(control), m_start(std::move(start)) {
        m_workers.reserve(static_cast<size_t>(workers));
        for (int i = 0; i < workers; ++i) {
            m_workers.emplace_back(m_forms);
        }
    }

    void visitFolder(int worker, std::string_view folder,
                     const DirectoryListing& listing) override {
        Worker& state = m_workers[static_cast<size_t>(worker)];
        state.folders++;
        const std::string folderPath(folder);
        state.streams.enterFolder(listing.fd(), folderPath);
        const FolderNames names(listing);
        const MirrorIndex index(readMirror(folderPath, names));
        for (size_t i = 0; i < listing.size(); ++i) {
            const std::string_view name = listing.name(i);
            if (isStoreName(name)) {
                continue;
            }
            state.objects++;
            visitEntry(state, listing, i, folderPath, names, index);
        }
        if (folderPath != m_start && names.has(store::kDesktopIni)) {
            noteOwnRecord(state, folderPath);
        }
        noteOrphans(state, folderPath, names, index);
    }

    DoctorReport collect() {
        DoctorReport report;
        auto records = takeFolderRecords();
        for (auto& state : m_workers) {
            joinFolderLines(state, records);
        }
        noteFoldersWithoutLine(records);
        for (auto& state : m_workers) {
            report.folders += state.folders;
            report.objects += state.objects;
            for (auto& finding : state.findings) {
                report.findings.push_back(std::move(finding));
            }
        }
        return report;
    }

private:
    struct Worker;

    void visitEntry(Worker& state, const DirectoryListing& listing, size_t i,
                    const std::string& folderPath, const FolderNames& names,
                    const MirrorIndex& index) {
        const std::string_view name = listing.name(i);
        std::optional<std::string> mirror;
        if (!index.empty()) {
            // The lines spell a name that is no UTF-8 with escapes for its bytes; the folder
            // stores the bytes themselves.
            const bool utf8 = codepage::isUtf8(name);
            const std::string converted = utf8 ? std::string() : nameAsText(name);
            const std::string_view spelt = utf8 ? name : std::string_view(converted);
            mirror = index.recordOf(spelt, [&](std::string_view spelling) {
                return spelling != spelt && names.has(fileNameOfLine(spelling));
            });
        }
        if (listing.kind(i) == EntryKind::LinkedFolder) {
            if (mirror) {
                noteLink(state, folderPath + std::string(name), ObjectKind::Folder);
            }
            return;
        }
        if (listing.kind(i) == EntryKind::Folder) {
            if (mirror) {
                state.folderLines.push_back({folderPath + std::string(name), *mirror});
            }
            return;
        }
        ObjectCopies copies;
        copies.kind = ObjectKind::File;
        copies.mirror = std::move(mirror);
        copies.nameMirrorable = nameMirrorable(name);
        if (auto unread = readRecord(state, listing.fd(), folderPath, name, copies)) {
            // Nothing can be said of copies the doctor could not read: above all, the record is
            // not lost.
            state.findings.push_back(unreadable(state.path, copies.kind, std::move(*unread)));
            return;
        }
        const bool nameHoldsTags = copies.nameTags && !copies.nameTags->empty();
        if (!copies.mirror && !nameHoldsTags && copies.stored.empty()) {
            return;  // the untagged file: most of every tree, asked nothing more
        }
        // A link leads out of the folder: its line or name block is reported, and its target
        // (read above like any other file, but only read) is never compared nor written.
        if (entryIsSymbolicLink(listing.fd(), name.data(), state.path)) {
            if (copies.mirror || nameHoldsTags) {
                noteLink(state, state.path, ObjectKind::File);
            }
            return;
        }
        if (!recordHoldsTags(copies.stored)) {
            copies.recordPresent =
                !copies.stored.empty() || recordPresent(m_store, state.path, ObjectKind::File);
        }
        note(state, copies, [&] { return folderPath + std::string(name); });
    }

    static void noteLink(Worker& state, std::string path, ObjectKind kind) {
        state.findings.push_back(found(FindingKind::SymbolicLink, std::move(path), kind,
                                       "a symbolic link: not followed"));
    }

    // A line names an entry of its own folder: one naming a path ("../x", "sub/x", "..") is
    // an orphan of this folder whatever it points at, and only this folder's file holds it.
    static void noteOrphans(Worker& state, const std::string& folderPath, const FolderNames& names,
                            const MirrorIndex& index) {
        auto exists = [&](std::string_view line) {
            return !namesAPath(line) && names.has(fileNameOfLine(line));
        };
        auto existsAnyCase = [&](std::string_view line) {
            return !namesAPath(line) && names.hasAnyCase(fileNameOfLine(line));
        };
        for (auto& orphan : index.orphans(exists, existsAnyCase)) {
            Finding finding = found(FindingKind::OrphanLine, folderPath + orphan, ObjectKind::File,
                                    namesAPath(orphan) ? "names a path, not an entry of this folder"
                                                       : "no object of that name");
            finding.holder = withoutTrailingSeparator(folderPath);
            finding.lineName = std::move(orphan);
            state.findings.push_back(std::move(finding));
        }
    }

    struct Worker {
        explicit Worker(StreamFormCache& forms) : streams(forms) {}
        FolderStreamReader streams;
        std::string path;
        std::vector<Finding> findings;
        std::vector<FolderLine> folderLines;  // walked sub-folders that have a line
        std::vector<std::pair<std::string, std::string>> folderRecords;  // path, record
        std::uint64_t folders = 0;
        std::uint64_t objects = 0;
    };
    using RecordsByPath = std::unordered_map<std::string, std::string>;

    // `pathOf` makes the object's path only for a finding: most objects have none.
    template <class PathOf>
    static void note(Worker& state, const ObjectCopies& copies, const PathOf& pathOf) {
        if (auto diagnosis = diagnose(copies)) {
            state.findings.push_back(
                found(diagnosis->kind, pathOf(), copies.kind, std::move(diagnosis->detail)));
        }
    }

    std::string readMirror(const std::string& folderPath, const FolderNames& names) {
        if (!names.has(store::kMirrorFile)) {
            return {};
        }
        auto bytes = m_files.readFile(folderPath + std::string(store::kMirrorFile));
        return bytes ? codepage::decode(*bytes) : std::string();
    }

    void noteOwnRecord(Worker& state, const std::string& folderPath) {
        std::string path = withoutTrailingSeparator(folderPath);
        std::string record = search_detail::readFolderRecord(m_files, path);
        if (!record.empty()) {
            state.folderRecords.emplace_back(std::move(path), std::move(record));
        }
    }

    // Why the record could not be read, or nullopt when it was (or is missing).
    std::optional<Error> readRecord(Worker& state, int folderFd, const std::string& folderPath,
                                    std::string_view name, ObjectCopies& copies) {
        state.path.assign(folderPath).append(name);
        copies.nameTags = readTagBlock(name);
        if (m_control.streams != nullptr) {
            auto stored = readStreamText(*m_control.streams, state.path, store::kTagStream);
            if (!stored && stored.error().code != ErrorCode::NotFound &&
                stored.error().code != ErrorCode::NoStreams) {
                return stored.error();
            }
            copies.stored = std::move(stored).value_or(std::string());
            return std::nullopt;
        }
        (void)state.streams.takeError();  // a failure of an earlier read is no concern here
        auto stored = state.streams.read(folderFd, name.data(), state.path, store::kTagStream);
        if (!stored) {
            return state.streams.takeError();
        }
        copies.stored = codepage::decode(*stored);
        if (state.streams.lastReadBothForms()) {
            noteFormsDiffer(state);
        }
        return std::nullopt;
    }

    // The plain form was read; Windows clients on a Samba share see the other.
    static void noteFormsDiffer(Worker& state) {
        auto forms = differingStreamForms(state.path, store::kTagStream);
        if (forms && *forms) {
            state.findings.push_back(found(FindingKind::FormsDiffer, state.path, ObjectKind::File,
                                           "plain form holds " + codepage::decode((*forms)->plain) +
                                               "; Samba's form (seen by Windows clients) holds " +
                                               codepage::decode((*forms)->samba)));
        } else if (!forms) {
            state.findings.push_back(unreadable(state.path, ObjectKind::File, forms.error()));
        }
    }

    RecordsByPath takeFolderRecords() {
        RecordsByPath records;
        for (auto& state : m_workers) {
            for (auto& [path, record] : state.folderRecords) {
                records.emplace(std::move(path), std::move(record));
            }
            state.folderRecords.clear();
        }
        return records;
    }

    // A sub-folder with a line whose own visit saw no record: it may hold none, or it was never
    // visited (a stop, a folder reached twice, one that could not be listed), so it is asked.
    void joinFolderLines(Worker& state, RecordsByPath& records) {
        for (auto& line : state.folderLines) {
            ObjectCopies copies;
            copies.kind = ObjectKind::Folder;
            copies.mirror = std::move(line.mirror);
            copies.nameMirrorable = true;
            if (auto found = records.find(line.path); found != records.end()) {
                copies.stored = std::move(found->second);
                records.erase(found);
            } else {
                copies.stored = search_detail::readFolderRecord(m_files, line.path);
            }
            if (!recordHoldsTags(copies.stored)) {
                copies.recordPresent =
                    !copies.stored.empty() || recordPresent(m_store, line.path, ObjectKind::Folder);
            }
            note(state, copies, [&] { return std::move(line.path); });
        }
        state.folderLines.clear();
    }

    void noteFoldersWithoutLine(RecordsByPath& records) {
        if (m_workers.empty()) {
            return;
        }
        for (auto& [path, record] : records) {
            ObjectCopies copies;
            copies.kind = ObjectKind::Folder;
            copies.nameMirrorable = nameMirrorable(std::filesystem::path(path).filename().string());
            copies.stored = std::move(record);
            note(m_workers.front(), copies, [&] { return path; });
        }
    }

    TagStore& m_store;
    FileIo& m_files;
    const DoctorControl& m_control;
    std::string m_start;
    StreamFormCache m_forms;  // for this run only: a remounted volume is asked again
    std::vector<Worker> m_workers;
};

}  // namespace

Result<DoctorReport> scanFolder(ParallelWalker& walker, TagStore& store, const std::string& folder,
                                const DoctorControl& control) {
    DoctorVisitor visitor(store, control, withTrailingSeparator(folder), walker.workers());
    UnreadableFolders unreadable(control.reader);
    ParallelWalkControl walkControl{control.stop, control.progress, &unreadable};
    auto walked = walker.walk(folder, &visitor, walkControl);
    if (!walked) {
        return std::unexpected(walked.error());
    }
    DoctorReport report = visitor.collect();
    for (auto& skipped : unreadable.take()) {
        report.unreadable.push_back(std::move(skipped));
    }
    return report;
}

}  // namespace qm::repair
