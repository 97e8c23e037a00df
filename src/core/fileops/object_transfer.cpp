#include "core/fileops/object_transfer.h"

#include "core/fileops/mirror_carry.h"
#include "core/fileops/name_tag_carry.h"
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
    Transfer(const TransferServices& services, const fs::path& targetFolder,
             const TransferOptions& options)
        : m_services(services), m_target(targetFolder), m_options(options) {}

    Result<void> copy(const std::vector<TreeEntry>& tree) {
        return TreeCopy(m_services.streams, m_services.entries, m_options.onVisit)
            .run(tree, m_target);
    }

    Result<void> move(const std::vector<TreeEntry>& tree, std::vector<fs::path>& leftBehind) {
        const fs::path& source = tree.front().source;
        if (sameVolume(source, m_target)) {
            // One volume: the object keeps its own streams through the rename, which never
            // replaces an object that appeared in the target meanwhile.
            auto renamed = m_services.files.rename(source, m_target / tree.front().relative);
            if (renamed) {
                visitAll(tree);
            }
            return renamed;
        }
        TreeCopy copy(m_services.streams, m_services.entries, m_options.onVisit);
        if (auto copied = copy.run(tree, m_target); !copied) {
            return copied;
        }
        if (m_options.beforeSourceRemoved) {
            m_options.beforeSourceRemoved(source);
        }
        const auto left = removeCopiedSource(m_services.entries, copy.created());
        leftBehind.insert(leftBehind.end(), left.begin(), left.end());
        return {};
    }

private:
    void visitAll(const std::vector<TreeEntry>& tree) const {
        if (!m_options.onVisit) {
            return;
        }
        for (const TreeEntry& entry : tree) {
            m_options.onVisit(entry.source);
        }
    }

    const TransferServices& m_services;
    const fs::path& m_target;
    const TransferOptions& m_options;
};

// What the target cannot keep: refused, unless the user let the tags travel in names.
Result<NameTagCarries> checkStreams(const TransferServices& services, SourceTrees& trees,
                                    const fs::path& targetFolder, const TransferOptions& options) {
    auto kept = checkTargetKeepsStreams(services.streams, services.entries, trees, targetFolder);
    if (kept) {
        return NameTagCarries(trees.size());
    }
    if (!options.keepTagsInNames || kept.error().code != ErrorCode::NoStreams) {
        return std::unexpected(kept.error());
    }
    return putTagsInNames(trees);
}

Result<void> carryLines(const TransferServices& services, const fs::path& source,
                        const fs::path& targetFolder, const std::vector<NameTagCarry>& carries,
                        TransferMode mode) {
    const bool topRenamed = !carries.empty() && carries.front().relativeFolder.empty();
    if (!topRenamed) {
        if (auto carried = carryMirrorLine(services.files, source, targetFolder, mode); !carried) {
            return carried;
        }
    }
    return writeNameTagLines(services.files, targetFolder, source.parent_path(), carries, mode);
}

bool stopRequested(const TransferOptions& options) {
    return options.stop.stop_possible() && options.stop.stop_requested();
}

void noteFailure(TransferOutcome& outcome, const TransferOptions& options, const fs::path& object,
                 Error error) {
    outcome.failures.push_back(std::move(error));
    if (options.onFailure) {
        options.onFailure(object);
    }
}

}  // namespace

Result<TransferOutcome> transferObjects(const TransferServices& services,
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
    auto trees = readSources(services.streams, objects);
    if (!trees) {
        return std::unexpected(trees.error());
    }
    auto carries = checkStreams(services, *trees, targetFolder, options);
    if (!carries) {
        return std::unexpected(carries.error());
    }
    TransferOutcome outcome;
    Transfer transfer(services, targetFolder, options);
    for (size_t n = 0; n < trees->size(); ++n) {
        if (stopRequested(options)) {
            outcome.stopped = true;
            break;
        }
        const auto& tree = (*trees)[n];
        const fs::path& source = tree.front().source;
        auto moved = mode == TransferMode::Move ? transfer.move(tree, outcome.leftBehind)
                                                : transfer.copy(tree);
        if (!moved) {
            noteFailure(outcome, options, source, moved.error());
            continue;
        }
        outcome.done.push_back(source);
        outcome.placed.push_back(targetFolder / tree.front().relative);
        if (auto carried = carryLines(services, source, targetFolder, (*carries)[n], mode);
            !carried) {
            noteFailure(outcome, options, source, carried.error());
        }
    }
    return outcome;
}

}  // namespace qm::fileops
