// Attachments: copies of other files kept in streams of a host file, one stream each, named
// "streamatt%" + attachment name + "%%" + CRC-32 in upper-case hex without leading zeros (empty
// for an empty file). The name and the checksum are split at the last "%%": a checksum never
// holds "%", so names that do are read back whole. Only files carry attachments.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"

namespace qm {

struct Attachment {
    std::string name;  // the attached file's name with extension
    std::string crc;   // upper-case hex, no leading zeros; empty for an empty file

    std::string streamName() const;
    // name + "%%" + crc: the entry text callers show or pass back to pick one attachment
    std::string entry() const { return name + "%%" + crc; }
    bool operator==(const Attachment&) const = default;
};

// The checksum text of some bytes.
std::string crcText(std::string_view bytes);

// The attachment a stream name stands for; nullopt for every other stream.
std::optional<Attachment> parseAttachmentStream(std::string_view streamName);

// A file name that stays inside the folder it is written to: "/" and NUL become "_", and a name
// that is empty, "." or ".." becomes "_" + name. Other names are kept as they are.
std::string safeFileName(std::string_view name);

// True for names whose extension (lower case) is "exe" or "com": opening them runs a program.
bool isExecutableName(std::string_view name);

class AttachmentStore {
public:
    AttachmentStore(StreamStore& streams, FileIo& files) : m_streams(streams), m_files(files) {}

    // The host's attachments in the order the volume lists its streams; a volume without
    // streams has none.
    Result<std::vector<Attachment>> list(const std::filesystem::path& host);
    Result<bool> hasAttachments(const std::filesystem::path& host);

    // Attaches a file under its own name; the bytes are read whole and stored unchanged.
    Result<Attachment> add(const std::filesystem::path& host, const std::filesystem::path& source);
    Result<Attachment> addBytes(const std::filesystem::path& host, std::string_view name,
                                std::string_view bytes);

    Result<std::string> read(const std::filesystem::path& host, const Attachment& attachment);
    // Whether the stream holds what its checksum says. On a volume where a stream is written in
    // place (ntfs-3g's "path:name" mode) a write that was killed halfway leaves a stream under
    // the final name that lists like any other; this tells it apart.
    Result<bool> isIntact(const std::filesystem::path& host, const Attachment& attachment);
    Result<void> remove(const std::filesystem::path& host, const Attachment& attachment);
    // Deletes every attachment; the first failure is returned after trying all.
    Result<size_t> clear(const std::filesystem::path& host);

    // Picks an attachment by "NAME" or "NAME%%CRC". A name that two attachments share is an
    // error asking for the checksum.
    Result<Attachment> find(const std::filesystem::path& host, std::string_view nameOrEntry);

    // Writes the attachment's bytes into `folder` under its safe name, replacing a file of that
    // name; returns the written path, always directly inside `folder`.
    Result<std::filesystem::path> extract(const std::filesystem::path& host,
                                          const Attachment& attachment,
                                          const std::filesystem::path& folder);
    // A copy in the temporary folder (the system's unless given), for opening with its program.
    Result<std::filesystem::path> copyToTemp(const std::filesystem::path& host,
                                             const Attachment& attachment,
                                             const std::filesystem::path& tempFolder = {});

private:
    StreamStore& m_streams;
    FileIo& m_files;
};

}  // namespace qm
