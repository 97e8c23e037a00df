#include "core/repair/doctor_scan.h"

#include <string_view>
#include <unordered_set>

#include "core/platform/codepage.h"
#include "core/platform/folder_stream_reader.h"
#include "core/repair/mirror_index.h"
#include "core/search/record_reading.h"
#include "core/store/name_tag_grammar.h"
#include "core/store/store_names.h"
#include "core/store/text_routines.h"

namespace qm::repair {

namespace {

// The store's own files hold the folder's data; they are no user's objects.
bool isStoreName(std::string_view name) {
    const std::string folded = lowerCase(name);
    return folded == store::kDesktopIni || folded == store::kMirrorFile;
}

class DoctorVisitor final : public FolderVisitor {
public:
    DoctorVisitor(FileIo& files, const DoctorControl& control, int workers)
        : m_files(files), m_control(control) {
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
        FolderNames names(listing);
        const MirrorIndex index(readMirror(folderPath, names));
        for (size_t i = 0; i < listing.size(); ++i) {
            const std::string_view name = listing.name(i);
            if (isStoreName(name)) {
                continue;
            }
            state.objects++;
            ObjectCopies copies;
            copies.kind =
                listing.kind(i) == EntryKind::File ? ObjectKind::File : ObjectKind::Folder;
            copies.mirror = index.recordOf(name, names.otherThan(name));
            copies.nameMirrorable = nameMirrorable(name);
            readRecord(state, listing.fd(), folderPath, name, copies);
            if (auto found = diagnose(copies)) {
                state.findings.push_back({found->kind, folderPath + std::string(name), copies.kind,
                                          std::move(found->detail), FindingState::Found,
                                          std::nullopt});
            }
        }
        for (auto& orphan : index.orphans(names.exact(), names.anyCase())) {
            state.findings.push_back({FindingKind::OrphanLine, folderPath + orphan,
                                      ObjectKind::File, "no object of that name",
                                      FindingState::Found, std::nullopt});
        }
    }

    DoctorReport collect() {
        DoctorReport report;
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
    struct Worker {
        explicit Worker(StreamFormCache& forms) : streams(forms) {}
        FolderStreamReader streams;
        std::string path;
        std::vector<Finding> findings;
        std::uint64_t folders = 0;
        std::uint64_t objects = 0;
    };

    // The entries of one folder by exact name and by lower-case name.
    class FolderNames {
    public:
        explicit FolderNames(const DirectoryListing& listing) {
            for (size_t i = 0; i < listing.size(); ++i) {
                m_exact.emplace(listing.name(i));
                m_folded.insert(lowerCase(listing.name(i)));
            }
        }
        bool has(std::string_view name) const { return m_exact.contains(name); }
        SpellingTest otherThan(std::string_view own) const {
            return [this, own](std::string_view spelling) {
                return spelling != own && m_exact.contains(spelling);
            };
        }
        std::function<bool(std::string_view)> exact() const {
            return [this](std::string_view name) { return m_exact.contains(name); };
        }
        std::function<bool(std::string_view)> anyCase() const {
            return [this](std::string_view name) { return m_folded.contains(lowerCase(name)); };
        }

    private:
        std::unordered_set<std::string_view> m_exact;
        std::unordered_set<std::string> m_folded;
    };

    std::string readMirror(const std::string& folderPath, const FolderNames& names) {
        if (!names.has(store::kMirrorFile)) {
            return {};
        }
        auto bytes = m_files.readFile(folderPath + std::string(store::kMirrorFile));
        return bytes ? codepage::decode(*bytes) : std::string();
    }

    void readRecord(Worker& state, int folderFd, const std::string& folderPath,
                    std::string_view name, ObjectCopies& copies) {
        state.path.assign(folderPath).append(name);
        if (copies.kind == ObjectKind::Folder) {
            copies.stored = search_detail::readFolderRecord(m_files, state.path);
            return;
        }
        if (m_control.streams != nullptr) {
            copies.stored = search_detail::readFileRecord(*m_control.streams, state.path);
        } else if (auto stored =
                       state.streams.read(folderFd, name.data(), state.path, store::kTagStream)) {
            copies.stored = codepage::decode(*stored);
        }
        copies.nameTags = readTagBlock(name);
    }

    FileIo& m_files;
    const DoctorControl& m_control;
    StreamFormCache m_forms;  // for this run only: a remounted volume is asked again
    std::vector<Worker> m_workers;
};

}  // namespace

Result<DoctorReport> scanFolder(ParallelWalker& walker, FileIo& files, const std::string& folder,
                                const DoctorControl& control) {
    DoctorVisitor visitor(files, control, walker.workers());
    ParallelWalkControl walkControl{control.stop, control.progress, control.reader};
    auto walked = walker.walk(folder, &visitor, walkControl);
    if (!walked) {
        return std::unexpected(walked.error());
    }
    return visitor.collect();
}

}  // namespace qm::repair
