// A directory reader that lists through another and keeps each folder it could not list (no
// permission, a path too long for the system, a folder gone meanwhile), so that a job reports
// them instead of passing over them in silence. A folder read twice by one job (its files, then
// its sub-folders) is kept once. Safe to share between threads.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/walk/directory_reader.h"

namespace qm {

struct UnreadableFolder {
    std::string path;  // without its trailing "/"
    Error error;
};

class UnreadableFolders final : public DirectoryReader {
public:
    explicit UnreadableFolders(DirectoryReader* inner = nullptr);

    Result<void> list(const std::string& folder, DirectoryListing& listing) override;
    // The folders kept so far, in the order first met.
    std::vector<UnreadableFolder> take();

private:
    DirectoryReader& m_inner;
    std::mutex m_mutex;
    std::set<std::string> m_known;
    std::vector<UnreadableFolder> m_failed;
};

}  // namespace qm
