// Reading tag records and memos for the searches: the file's "streamtag" and "streammemo"
// streams, the folder's desktop.ini sections and the tidy form of a record. (The walker's
// workers read streams through platform/folder_stream_reader.h.)
//
// Everything here reads only and treats what cannot be read as empty.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/store_names.h"

namespace qm::search_detail {

using store::kDesktopIni;
using store::kFolderMemoKey;
using store::kFolderMemoSection;
using store::kFolderTagKey;
using store::kFolderTagSection;
using store::kMemoStream;
using store::kTagStream;

// The stored record of a file as UTF-8; empty when the stream is missing or unreadable.
std::string readFileRecord(StreamStore& streams, const std::filesystem::path& file);
// The memo of a file as UTF-8; empty when missing or unreadable.
std::string readFileMemo(StreamStore& streams, const std::filesystem::path& file);
// The folder's record (desktop.ini, 文件夹标签 / 标签内容) as UTF-8; empty when missing.
std::string readFolderRecord(FileIo& files, const std::filesystem::path& folder);
// The folder's memo as stored (line breaks still escaped); empty when missing.
std::string readFolderMemoStored(FileIo& files, const std::filesystem::path& folder);

// Split at "+", drop every element equal to an earlier one (a trailing "+" gives no element),
// join with "+" and drop trailing "+": '<文件>+甲+乙+<文件>+丙+' gives '<文件>+甲+乙+丙'.
std::string tidyRecord(std::string_view record);

}  // namespace qm::search_detail
