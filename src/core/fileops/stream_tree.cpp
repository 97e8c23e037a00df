#include "core/fileops/stream_tree.h"

namespace qm::fileops {

namespace {

namespace fs = std::filesystem;

Result<void> readStreams(StreamStore& streams, TreeEntry& entry) {
    if (entry.kind == TreeEntry::Kind::Link) {
        return {};
    }
    auto names = streams.list(entry.source);
    if (!names) {
        if (names.error().code == ErrorCode::NoStreams) {
            return {};
        }
        return std::unexpected(names.error());
    }
    for (const std::string& name : *names) {
        auto value = streams.read(entry.source, name);
        if (!value) {
            return std::unexpected(value.error());
        }
        entry.streams.emplace_back(name, std::move(*value));
    }
    return {};
}

TreeEntry::Kind kindOf(const fs::path& path, std::error_code& error) {
    const auto status = fs::symlink_status(path, error);
    if (fs::is_symlink(status)) {
        return TreeEntry::Kind::Link;
    }
    return fs::is_directory(status) ? TreeEntry::Kind::Folder : TreeEntry::Kind::File;
}

Result<void> addEntry(StreamStore& streams, const fs::path& source, fs::path relative,
                      std::vector<TreeEntry>& entries) {
    std::error_code error;
    TreeEntry entry{source, std::move(relative), kindOf(source, error), {}, entryStamp(source)};
    if (error) {
        return fail(ErrorCode::NotFound, error.message(), source.string());
    }
    if (auto read = readStreams(streams, entry); !read) {
        return read;
    }
    entries.push_back(std::move(entry));
    return {};
}

}  // namespace

Result<std::vector<TreeEntry>> readStreamTree(StreamStore& streams, const fs::path& object) {
    std::vector<TreeEntry> entries;
    if (auto added = addEntry(streams, object, object.filename(), entries); !added) {
        return std::unexpected(added.error());
    }
    if (entries.front().kind != TreeEntry::Kind::Folder) {
        return entries;
    }
    std::error_code error;
    for (fs::recursive_directory_iterator it(object, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path relative = object.filename() / fs::relative(it->path(), object);
        if (auto added = addEntry(streams, it->path(), relative, entries); !added) {
            return std::unexpected(added.error());
        }
    }
    if (error) {
        return fail(ErrorCode::AccessDenied, error.message(), object.string());
    }
    return entries;
}

}  // namespace qm::fileops
