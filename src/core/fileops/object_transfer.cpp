#include "core/fileops/object_transfer.h"

#include "core/fileops/mirror_carry.h"
#include "core/fileops/transfer_check.h"
#include "core/platform/file_status.h"

namespace qm::fileops {

namespace {

namespace fs = std::filesystem;

Error fsError(const std::error_code& error, const fs::path& path) {
    return errorFromErrno(error.value(), path.string());
}

Result<void> copyEntry(StreamStore& streams, const TreeEntry& entry, const fs::path& target) {
    std::error_code error;
    switch (entry.kind) {
        case TreeEntry::Kind::Link:
            fs::copy_symlink(entry.source, target, error);
            break;
        case TreeEntry::Kind::Folder:
            fs::create_directory(target, entry.source, error);
            break;
        case TreeEntry::Kind::File:
            fs::copy_file(entry.source, target, fs::copy_options::none, error);
            break;
    }
    if (error) {
        return std::unexpected(fsError(error, target));
    }
    for (const auto& [name, value] : entry.streams) {
        if (auto written = streams.write(target, name, value); !written) {
            return written;
        }
    }
    return {};
}

// Times go last, after every child is in place, so a folder keeps its own last-write time.
void copyTimes(const std::vector<TreeEntry>& tree, const fs::path& targetFolder) {
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        if (it->kind == TreeEntry::Kind::Link) {
            continue;
        }
        std::error_code ignored;
        fs::last_write_time(targetFolder / it->relative, fs::last_write_time(it->source, ignored),
                            ignored);
    }
}

Result<void> copyTree(StreamStore& streams, const std::vector<TreeEntry>& tree,
                      const fs::path& targetFolder) {
    for (const TreeEntry& entry : tree) {
        if (auto copied = copyEntry(streams, entry, targetFolder / entry.relative); !copied) {
            std::error_code ignored;
            fs::remove_all(targetFolder / tree.front().relative, ignored);
            return copied;
        }
    }
    copyTimes(tree, targetFolder);
    return {};
}

// `a` itself (a link not followed) and the folder `b` leads to.
bool sameVolume(const fs::path& a, const fs::path& b) {
    const auto deviceA = entryDevice(-1, nullptr, a.string());
    const auto deviceB = deviceOf(b);
    return deviceA && deviceB && *deviceA == *deviceB;
}

Result<void> moveTree(StreamStore& streams, const std::vector<TreeEntry>& tree,
                      const fs::path& targetFolder) {
    const fs::path& source = tree.front().source;
    std::error_code error;
    if (sameVolume(source, targetFolder)) {
        // One volume: the object keeps its own streams through the rename.
        fs::rename(source, targetFolder / tree.front().relative, error);
        return error ? std::unexpected(fsError(error, source)) : Result<void>{};
    }
    if (auto copied = copyTree(streams, tree, targetFolder); !copied) {
        return copied;
    }
    fs::remove_all(source, error);
    return error ? std::unexpected(fsError(error, source)) : Result<void>{};
}

}  // namespace

Result<TransferOutcome> transferObjects(StreamStore& streams, FileIo& files,
                                        const std::vector<fs::path>& sources,
                                        const fs::path& targetFolder, TransferMode mode) {
    if (auto placed = checkPlacement(sources, targetFolder); !placed) {
        return std::unexpected(placed.error());
    }
    auto trees = readSources(streams, sources);
    if (!trees) {
        return std::unexpected(trees.error());
    }
    if (auto kept = checkTargetKeepsStreams(streams, *trees, targetFolder); !kept) {
        return std::unexpected(kept.error());
    }
    TransferOutcome outcome;
    for (const auto& tree : *trees) {
        auto moved = mode == TransferMode::Move ? moveTree(streams, tree, targetFolder)
                                                : copyTree(streams, tree, targetFolder);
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
