// An in-memory folder tree for the walker tests: entries come back in exactly the order they
// were added, so the walkers' orders can be checked against tables; folders can be made
// unreadable, and reads are counted.
#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/walk/directory_reader.h"

namespace qm::test {

class FakeTree final : public DirectoryReader {
public:
    // Paths relative to `root` (a folder ending with "/"); a path ending with "/" is a folder,
    // "@" marks a link to a folder ("B@/"). Parents must be added before their children.
    explicit FakeTree(std::initializer_list<std::string_view> paths, std::string root = "/r/")
        : m_root(std::move(root)) {
        m_folders[m_root];
        for (auto path : paths) {
            add(path);
        }
    }
    void addPath(std::string_view path) { add(path); }
    void makeUnreadable(const std::string& folder) { m_unreadable.insert(folder); }
    int reads() const { return m_reads.load(); }

    Result<void> list(const std::string& folder, DirectoryListing& listing) override {
        listing.reset();
        ++m_reads;
        std::string key = folder.ends_with('/') ? folder : folder + "/";
        auto it = m_folders.find(key);
        if (it == m_folders.end() || m_unreadable.contains(key)) {
            return fail(ErrorCode::AccessDenied, "unreadable in the fake tree", folder);
        }
        for (const auto& [name, kind] : it->second) {
            listing.add(name, kind);
        }
        return {};
    }

private:
    void add(std::string_view relative) {
        std::string path = m_root + std::string(relative);
        bool folder = path.ends_with('/');
        std::string bare = folder ? path.substr(0, path.size() - 1) : path;
        auto slash = bare.rfind('/');
        std::string parent = bare.substr(0, slash + 1);
        std::string name = bare.substr(slash + 1);
        EntryKind kind = !folder ? EntryKind::File : EntryKind::Folder;
        if (name.ends_with('@')) {
            name.pop_back();
            kind = EntryKind::LinkedFolder;
        }
        m_folders[parent].emplace_back(name, kind);
        if (kind == EntryKind::Folder) {
            m_folders[parent + name + "/"];
        }
    }

    std::string m_root;
    std::map<std::string, std::vector<std::pair<std::string, EntryKind>>> m_folders;
    std::set<std::string> m_unreadable;
    std::atomic<int> m_reads{0};
};

}  // namespace qm::test
