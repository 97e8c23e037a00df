// Reading one folder's entries: the seam every walker reads the disk through, so tests can make
// a folder unreadable or hold a walk at a chosen folder. The system reader lists with getdents64
// and the entry types the volume reports, looking at an entry itself only when the volume gives
// no type or the entry is a symbolic link.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"

namespace qm {

// Names one folder on the system, whatever path reaches it (a bind mount reaches a folder by a
// second path): walkers enter each folder once. {0, 0} when the reader does not know it.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known() const { return device != 0 || inode != 0; }
    bool operator==(const FolderId&) const = default;
};

enum class EntryKind : std::uint8_t {
    File,          // anything that is not a folder (regular files, links to files, devices, …)
    Folder,        // a real folder
    LinkedFolder,  // a symbolic link to a folder: listed as a folder, never walked into
};

// The entries of one folder, "." and ".." left out, in the order the volume returned them.
// While a listing is alive it may keep the folder open (fd()), so per-entry work can address
// entries relative to it.
class DirectoryListing {
public:
    struct Entry {
        std::uint32_t nameOffset;
        std::uint32_t nameSize;
        EntryKind kind;
        FolderId id;              // of a Folder entry, when the reader knows it
        std::uint64_t inode = 0;  // the entry's inode number as listed; 0 when not known
    };

    DirectoryListing() = default;
    ~DirectoryListing() { reset(); }
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    std::size_t size() const { return m_entries.size(); }
    const Entry& entry(std::size_t i) const { return m_entries[i]; }
    EntryKind kind(std::size_t i) const { return m_entries[i].kind; }
    FolderId folderId(std::size_t i) const { return m_entries[i].id; }
    std::uint64_t inode(std::size_t i) const { return m_entries[i].inode; }
    // The name; NUL-terminated in memory, so name(i).data() may be passed to system calls.
    std::string_view name(std::size_t i) const {
        return std::string_view(m_names.data() + m_entries[i].nameOffset, m_entries[i].nameSize);
    }
    // The open folder, or -1 when the reader keeps none.
    int fd() const { return m_fd; }
    // The listed folder itself, when the reader knows it.
    FolderId id() const { return m_id; }
    void setId(FolderId id) { m_id = id; }
    // Whether the reader looks at each sub-folder entry to name it (Entry::id); on by default. A
    // walk that names each folder as it opens it turns this off and spares one look per folder,
    // which on a cold cache is a disk read made while the parent's listing waits. A setting of
    // the buffer: reset() keeps it.
    bool namesSubfolders() const { return m_namesSubfolders; }
    void setNamesSubfolders(bool names) { m_namesSubfolders = names; }

    // Closes the folder and forgets the entries (keeping the memory for the next folder).
    void reset();
    void add(std::string_view name, EntryKind kind, FolderId id = {}, std::uint64_t inode = 0);
    void adoptFd(int fd);

private:
    std::vector<Entry> m_entries;
    std::string m_names;
    int m_fd = -1;
    FolderId m_id;
    bool m_namesSubfolders = true;
};

// A folder kept open for the reads of its entries after its listing has moved on to the next
// folder: a second handle of the listing's, closed when the last reader lets go of it.
class OpenFolder {
public:
    // A handle of its own on `listing`'s open folder; fd() is -1 when the listing keeps none or
    // no handle is left (the reads then go by path).
    explicit OpenFolder(const DirectoryListing& listing);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

class DirectoryReader {
public:
    virtual ~DirectoryReader() = default;
    // Fills `listing` (a buffer reused from folder to folder) with the entries of `folder` (a
    // path with or without a trailing "/"). An error, with an empty listing, when the folder
    // cannot be read; walkers then go on.
    virtual Result<void> list(const std::string& folder, DirectoryListing& listing) = 0;
};

// The reader of the real disk; stateless and safe to share between threads.
DirectoryReader& systemDirectoryReader();

}  // namespace qm
