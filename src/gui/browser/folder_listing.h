// Listing one folder into rows of the file list: files first in the order the volume returns
// them, then the sub-folders sorted, every path holding "$" left out; each row carries its tidy
// record and the row mark (tags, a memo or attachments). Plain C++ so the benchmark can time it.
#pragma once

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "gui/views/object_row.h"

namespace qm {

// Reads what a row shows of its object: the tidy record into `tags` and the row mark. An object
// that cannot be read counts as empty (unmarked, no tags).
void readRowData(StreamStore& streams, FileIo& files, ObjectRow& row);

// The rows of `folder` (with or without its trailing "/"), handed to `sink` in batches of at
// most `batch` rows, in list order. Stops early, without a last batch, once `stop` is requested.
using RowSink = std::function<void(std::vector<ObjectRow>&&)>;
void listFolderRows(StreamStore& streams, FileIo& files, const std::string& folder,
                    const RowSink& sink, std::size_t batch, std::stop_token stop = {});
// All rows at once.
std::vector<ObjectRow> listFolderRows(StreamStore& streams, FileIo& files,
                                      const std::string& folder);

}  // namespace qm
