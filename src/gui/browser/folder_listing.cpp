#include "gui/browser/folder_listing.h"

#include <algorithm>
#include <iterator>

#include "core/platform/attribute_reader.h"
#include "core/platform/codepage.h"
#include "core/platform/colon_stream_store.h"
#include "core/repair/diagnosis.h"
#include "core/repair/mirror_index.h"
#include "core/store/memo.h"
#include "core/store/record.h"
#include "core/store/store_names.h"
#include "core/store/tag_store.h"
#include "core/walk/directory_reader.h"
#include "core/walk/folder_walkers.h"

namespace qm {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// One stream listing per file tells which streams exist, so an untagged file costs one call.
void readFileRowData(StreamStore& streams, ObjectRow& row) {
    const std::filesystem::path path = row.path();
    auto names = streams.list(path);
    if (!names) {
        return;
    }
    bool tag = false;
    bool memo = false;
    bool attachment = false;
    for (const std::string& name : *names) {
        tag = tag || name == store::kTagStream;
        memo = memo || name == store::kMemoStream;
        attachment = attachment || startsWith(name, store::kAttachmentPrefix);
    }
    if (tag) {
        if (auto stored = readStreamText(streams, path, store::kTagStream)) {
            row.tags = tidyRecord(*stored);
        }
    }
    bool marked = !row.tags.empty() || attachment;
    if (!marked && memo) {
        auto size = streams.size(path, store::kMemoStream);
        marked = size && *size > 0;
    }
    row.marked = marked;
}

// On volumes that keep streams as "user." attributes one attribute listing per file tells which
// streams exist; only a tagged file costs a second call. This keeps a listing of a large folder
// close to the cost of reading one attribute per file.
class AttributeRowReader {
public:
    void read(ObjectRow& row) {
        const std::string path = row.path();
        const auto names = m_attributes.names(path);
        if (!names) {
            return;
        }
        bool memo = false;
        bool attachment = false;
        std::string tagValue;
        // Streams in Samba's form (a share's Windows clients wrote them) end with one NUL.
        constexpr const char* kSambaTag = "user.DosStream.streamtag:$DATA";
        constexpr const char* kSambaMemo = "user.DosStream.streammemo:$DATA";
        std::size_t emptyMemo = 0;
        for (std::string_view name : *names) {
            if (name == "user.streamtag" || (name == kSambaTag && tagValue.empty())) {
                tagValue =
                    m_attributes.value(path, name == kSambaTag ? kSambaTag : "user.streamtag");
                if (name == kSambaTag && tagValue.ends_with('\0')) {
                    tagValue.pop_back();
                }
            }
            if (name == "user.streammemo" || name == kSambaMemo) {
                memo = true;
                emptyMemo = name == kSambaMemo ? 1 : 0;
            }
            attachment = attachment || startsWith(name, "user.streamatt%") ||
                         startsWith(name, "user.DosStream.streamatt%");
        }
        if (!tagValue.empty()) {
            row.tags = tidyRecord(codepage::decode(tagValue));
        }
        bool marked = !row.tags.empty() || attachment;
        if (!marked && memo) {
            const char* memoName = emptyMemo == 1 ? kSambaMemo : "user.streammemo";
            marked = m_attributes.size(path, memoName) > emptyMemo;
        }
        row.marked = marked;
    }

private:
    AttributeReader m_attributes;
};

// A folder is marked when it carries tags or a memo; its record lives in its desktop.ini.
void readFolderRowData(StreamStore& streams, FileIo& files, ObjectRow& row) {
    const std::filesystem::path path = row.path();
    std::error_code error;
    if (!std::filesystem::is_regular_file(desktopIniOf(path), error)) {
        row.marked = false;
        return;
    }
    if (auto stored = TagStore(streams, files).readFolderRecord(path)) {
        row.tags = tidyRecord(*stored);
    }
    bool marked = !row.tags.empty();
    if (!marked) {
        auto memo = MemoStore(streams, files).readStoredMemo(path, ObjectKind::Folder);
        marked = memo && !memo->empty();
    }
    row.marked = marked;
}

}  // namespace

void readRowData(StreamStore& streams, FileIo& files, ObjectRow& row) {
    row.tags.clear();
    row.marked = false;
    if (!row.isFolder) {
        readFileRowData(streams, row);
    } else {
        readFolderRowData(streams, files, row);
    }
}

namespace {

// The folder's descript.ion, read once for the whole listing; empty when it has none.
repair::MirrorIndex mirrorIndexOf(FileIo& files, const std::string& base) {
    auto bytes = files.readFile(base + std::string(store::kMirrorFile));
    return repair::MirrorIndex(bytes ? codepage::decode(*bytes) : std::string());
}

// A file row without a record whose mirror line holds tags.
void markLostRecord(const repair::MirrorIndex& mirror, const std::string& base,
                    std::string_view name, ObjectRow& row) {
    if (!row.tags.empty()) {
        return;
    }
    auto line = mirror.recordOf(name, [&](std::string_view spelling) {
        std::error_code error;
        return spelling != name && std::filesystem::exists(base + std::string(spelling), error);
    });
    if (!line) {
        return;
    }
    repair::ObjectCopies copies;
    copies.mirror = std::move(line);
    const auto found = repair::diagnose(copies);
    row.recordLost = found && found->kind == repair::FindingKind::RecordLostMirrorHolds;
}

}  // namespace

// Folders are collected while the files are listed and come after them, sorted.
void listFolderRows(StreamStore& streams, FileIo& files, const std::string& folder,
                    const RowSink& sink, std::size_t batch, std::stop_token stop) {
    const std::string base = withTrailingSeparator(folder);
    std::vector<ObjectRow> rows;
    std::vector<std::string> folders;
    DirectoryListing listing;
    if (base.find('$') == std::string::npos) {
        systemDirectoryReader().list(base, listing);
    }
    // Volumes that speak the "path:name" form go through the stream store.
    const bool attributes =
        listing.size() > 0 && !ColonStreamStore::volumeSpeaksColon(base).value_or(false);
    AttributeRowReader fast;
    const repair::MirrorIndex mirror = mirrorIndexOf(files, base);
    auto flush = [&](bool last) {
        if (rows.size() >= batch || (last && !rows.empty())) {
            sink(std::move(rows));
            rows.clear();
        }
    };
    for (std::size_t i = 0; i < listing.size() && !stop.stop_requested(); ++i) {
        const std::string_view name = listing.name(i);
        if (name.find('$') != std::string_view::npos) {
            continue;
        }
        if (listing.kind(i) != EntryKind::File) {
            folders.push_back(base + std::string(name));
            continue;
        }
        rows.push_back(fileObjectRow(base + std::string(name)));
        if (attributes) {
            rows.back().marked = false;
            fast.read(rows.back());
        } else {
            readRowData(streams, files, rows.back());
        }
        markLostRecord(mirror, base, name, rows.back());
        flush(false);
    }
    listing.reset();
    std::sort(folders.begin(), folders.end());
    for (std::size_t i = 0; i < folders.size() && !stop.stop_requested(); ++i) {
        rows.push_back(folderObjectRow(folders[i]));
        readRowData(streams, files, rows.back());
        flush(false);
    }
    if (!stop.stop_requested()) {
        flush(true);
    }
}

std::vector<ObjectRow> listFolderRows(StreamStore& streams, FileIo& files,
                                      const std::string& folder) {
    std::vector<ObjectRow> all;
    listFolderRows(
        streams, files, folder,
        [&all](std::vector<ObjectRow>&& rows) {
            std::move(rows.begin(), rows.end(), std::back_inserter(all));
        },
        4096);
    return all;
}

}  // namespace qm
