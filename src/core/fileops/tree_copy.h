// Copies one object's tree into a target folder and remembers exactly what it created, so that a
// failed copy takes back its own entries and nothing else: an object that was there before, or
// that another program put there meanwhile, is never deleted.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "core/fileops/stream_tree.h"
#include "core/platform/file_stamp.h"
#include "core/platform/transfer_io.h"

namespace qm::fileops {

// One entry this copy created: where, and which inode it is.
struct CreatedEntry {
    const TreeEntry* source = nullptr;
    std::filesystem::path target;
    FileStamp stamp;
};

class TreeCopy {
public:
    // Told of each source entry once its copy is complete.
    using OnEntry = std::function<void(const std::filesystem::path& source)>;

    TreeCopy(StreamStore& streams, TransferIo& entries, OnEntry onEntry = {})
        : m_streams(streams), m_entries(entries), m_onEntry(std::move(onEntry)) {}

    // Copies `tree` (parents first) into `targetFolder`; on failure removes what it created and
    // returns the error. An existing target entry is a failure, never overwritten.
    Result<void> run(const std::vector<TreeEntry>& tree, const std::filesystem::path& targetFolder);

    const std::vector<CreatedEntry>& created() const { return m_created; }

private:
    Result<void> copyEntry(const TreeEntry& entry, const std::filesystem::path& target);
    Result<void> createEntry(const TreeEntry& entry, const std::filesystem::path& target);
    void copyTimes();
    void takeBack();

    StreamStore& m_streams;
    TransferIo& m_entries;
    OnEntry m_onEntry;
    std::vector<CreatedEntry> m_created;
};

// Whether the entry at `created.target` is still the one the copy made.
bool stillOurs(const CreatedEntry& created);

}  // namespace qm::fileops
