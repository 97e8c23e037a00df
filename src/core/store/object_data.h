// Everything stored about one object, read at once (the show command, the viewer), and the row
// mark rule: an object is marked when it carries tags, a memo or attachments.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/attachments.h"
#include "core/store/record.h"

namespace qm {

struct ObjectData {
    std::filesystem::path path;
    ObjectKind kind = ObjectKind::File;
    std::string stored;                   // the stored record
    std::string tidy;                     // its tidy form
    std::string memo;                     // unescaped
    std::vector<Attachment> attachments;  // files only
    // Parts too large for this volume's mount mode to read; everything else is shown.
    std::vector<Error> unreadable;
};

Result<ObjectData> readObjectData(StreamStore& streams, FileIo& files,
                                  const std::filesystem::path& object);

// True when the object carries tags, a non-empty memo or (a file) an attachment.
Result<bool> carriesData(StreamStore& streams, FileIo& files, const std::filesystem::path& object,
                         ObjectKind kind);

}  // namespace qm
