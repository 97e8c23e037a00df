#include "core/fileops/transfer_check.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>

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
    explicit ProbeFile(const fs::path& folder)
        : m_path(folder / (".quillmark-probe-" + std::to_string(::getpid()))) {
        std::ofstream create(m_path);
        m_created = create.good();
    }
    ~ProbeFile() {
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }
    bool created() const { return m_created; }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
    bool m_created = false;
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
    for (const auto& [name, value] : entry.streams) {
        outcome = streams.write(probe.path(), name, value);
        if (!outcome) {
            break;
        }
    }
    for (const auto& [name, value] : entry.streams) {
        (void)streams.remove(probe.path(), name);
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

Result<void> checkTargetKeepsStreams(StreamStore& streams, const SourceTrees& trees,
                                     const fs::path& targetFolder) {
    std::unique_ptr<ProbeFile> probe;
    for (const auto& tree : trees) {
        for (const TreeEntry& entry : tree) {
            if (entry.streams.empty()) {
                continue;
            }
            if (!probe) {
                probe = std::make_unique<ProbeFile>(targetFolder);
                if (!probe->created()) {
                    return fail(ErrorCode::AccessDenied, "cannot write in the target folder",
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
