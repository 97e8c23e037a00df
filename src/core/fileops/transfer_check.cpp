#include "core/fileops/transfer_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <set>

#include "core/platform/log.h"

namespace qm::fileops {

namespace {

namespace fs = std::filesystem;

bool isInside(const fs::path& inner, const fs::path& outer) {
    std::error_code error;
    const fs::path a = fs::weakly_canonical(inner, error);
    const fs::path b = fs::weakly_canonical(outer, error);
    return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
}

// A probe file in the target folder that is removed again whatever happens.
class ProbeFile {
public:
    ProbeFile(TransferIo& entries, const fs::path& folder)
        : m_entries(entries), m_path(folder / processUniqueName(".quillmark-probe-")) {
        m_created = m_entries.createEmptyFile(m_path);
    }
    ProbeFile(const ProbeFile&) = delete;
    ProbeFile& operator=(const ProbeFile&) = delete;
    ~ProbeFile() {
        if (m_created) {
            logIfFailed("removing the probe file of a copy", m_entries.removeEntry(m_path));
        }
    }
    const Result<void>& created() const { return m_created; }
    const fs::path& path() const { return m_path; }

private:
    TransferIo& m_entries;
    fs::path m_path;
    Result<void> m_created;
};

Error cannotKeep(const TreeEntry& entry, const fs::path& target, const Error& why) {
    return Error{why.code,
                 fmt::format("the target {} cannot keep the streams of this object: {}",
                             target.string(), why.message),
                 entry.source.string()};
}

// Writes all streams of `entry` to the probe, then removes them again.
Result<void> tryStreams(StreamStore& streams, const ProbeFile& probe, const TreeEntry& entry) {
    Result<void> outcome;
    size_t written = 0;
    for (; written < entry.streams.size(); ++written) {
        outcome = streams.write(probe.path(), entry.streams[written].first,
                                entry.streams[written].second);
        if (!outcome) {
            break;
        }
    }
    // The probe goes as a whole; a stream left on it goes with it.
    for (size_t n = 0; n < written; ++n) {
        logIfFailed("removing a stream from the probe file of a copy",
                    streams.remove(probe.path(), entry.streams[n].first));
    }
    return outcome;
}

}  // namespace

Result<SourceTrees> readSources(StreamStore& streams, const std::vector<fs::path>& sources) {
    SourceTrees trees;
    for (const fs::path& source : sources) {
        auto tree = readStreamTree(streams, source);
        if (!tree) {
            return std::unexpected(tree.error());
        }
        trees.push_back(std::move(*tree));
    }
    return trees;
}

Result<void> checkPlacement(const std::vector<fs::path>& sources, const fs::path& targetFolder) {
    std::error_code error;
    if (!fs::is_directory(targetFolder, error)) {
        return fail(ErrorCode::NotFound, "the target is not a folder", targetFolder.string());
    }
    std::set<fs::path> names;
    for (const fs::path& source : sources) {
        if (!names.insert(source.filename()).second) {
            return fail(ErrorCode::NameTaken,
                        fmt::format("two of the objects are named \"{}\"; one would replace the "
                                    "other in the target folder",
                                    source.filename().string()),
                        source.string());
        }
        if (fs::is_directory(fs::symlink_status(source, error)) && isInside(targetFolder, source)) {
            return fail(ErrorCode::InvalidArgument,
                        "a folder cannot be copied or moved into itself", source.string());
        }
        const fs::path target = targetFolder / source.filename();
        if (fs::exists(fs::symlink_status(target, error))) {
            return fail(ErrorCode::NameTaken,
                        "the target folder already holds an object of this name", target.string());
        }
    }
    return {};
}

Result<void> checkTargetKeepsStreams(StreamStore& streams, TransferIo& entries,
                                     const SourceTrees& trees, const fs::path& targetFolder) {
    std::unique_ptr<ProbeFile> probe;
    for (const auto& tree : trees) {
        for (const TreeEntry& entry : tree) {
            if (entry.streams.empty()) {
                continue;
            }
            if (!probe) {
                probe = std::make_unique<ProbeFile>(entries, targetFolder);
                if (!probe->created()) {
                    return fail(
                        probe->created().error().code,
                        "cannot write in the target folder: " + probe->created().error().message,
                        targetFolder.string());
                }
            }
            if (auto kept = tryStreams(streams, *probe, entry); !kept) {
                return std::unexpected(cannotKeep(entry, targetFolder, kept.error()));
            }
        }
    }
    return {};
}

}  // namespace qm::fileops
