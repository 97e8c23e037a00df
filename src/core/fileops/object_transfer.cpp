#include "core/fileops/object_transfer.h"

#include "core/fileops/mirror_carry.h"
#include "core/fileops/source_removal.h"
#include "core/fileops/transfer_check.h"
#include "core/fileops/tree_copy.h"
#include "core/platform/file_status.h"

namespace qm::fileops {

namespace {

namespace fs = std::filesystem;

// `a` itself (a link not followed) and the folder `b` leads to.
bool sameVolume(const fs::path& a, const fs::path& b) {
    const auto deviceA = entryDevice(-1, nullptr, a.string());
    const auto deviceB = deviceOf(b);
    return deviceA && deviceB && *deviceA == *deviceB;
}

class Transfer {
public:
    Transfer(StreamStore& streams, FileIo& files, const fs::path& targetFolder,
             const TransferOptions& options)
        : m_streams(streams), m_files(files), m_target(targetFolder), m_options(options) {}

    Result<void> copy(const std::vector<TreeEntry>& tree) {
        return TreeCopy(m_streams).run(tree, m_target);
    }

    Result<void> move(const std::vector<TreeEntry>& tree, std::vector<fs::path>& leftBehind) {
        const fs::path& source = tree.front().source;
        if (sameVolume(source, m_target)) {
            // One volume: the object keeps its own streams through the rename, which never
            // replaces an object that appeared in the target meanwhile.
            return m_files.rename(source, m_target / tree.front().relative);
        }
        TreeCopy copy(m_streams);
        if (auto copied = copy.run(tree, m_target); !copied) {
            return copied;
        }
        if (m_options.beforeSourceRemoved) {
            m_options.beforeSourceRemoved(source);
        }
        const auto left = removeCopiedSource(copy.created());
        leftBehind.insert(leftBehind.end(), left.begin(), left.end());
        return {};
    }

private:
    StreamStore& m_streams;
    FileIo& m_files;
    const fs::path& m_target;
    const TransferOptions& m_options;
};

}  // namespace

Result<TransferOutcome> transferObjects(StreamStore& streams, FileIo& files,
                                        const std::vector<fs::path>& sources,
                                        const fs::path& targetFolder, TransferMode mode,
                                        const TransferOptions& options) {
    std::vector<fs::path> objects;
    for (const fs::path& source : sources) {
        // "folder/" names the folder itself.
        objects.push_back(source.has_filename() ? source : source.parent_path());
    }
    if (auto placed = checkPlacement(objects, targetFolder); !placed) {
        return std::unexpected(placed.error());
    }
    auto trees = readSources(streams, objects);
    if (!trees) {
        return std::unexpected(trees.error());
    }
    if (auto kept = checkTargetKeepsStreams(streams, *trees, targetFolder); !kept) {
        return std::unexpected(kept.error());
    }
    TransferOutcome outcome;
    Transfer transfer(streams, files, targetFolder, options);
    for (const auto& tree : *trees) {
        auto moved = mode == TransferMode::Move ? transfer.move(tree, outcome.leftBehind)
                                                : transfer.copy(tree);
        if (!moved) {
            outcome.failures.push_back(moved.error());
            continue;
        }
        outcome.done.push_back(tree.front().source);
        if (auto carried = carryMirrorLine(files, tree.front().source, targetFolder, mode);
            !carried) {
            outcome.failures.push_back(carried.error());
        }
    }
    return outcome;
}

}  // namespace qm::fileops
