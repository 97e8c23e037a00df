/*
 * Collects everything stored about one object (record, tidy form, memo and, for files,
 * attachments) and decides whether its row is marked. readObjectData tolerates a TooLarge error on
 * the record or the memo: it notes the error in unreadable and carries on with an empty value,
 * while any other error fails the whole read. carriesData reads the parts in turn (tags, then
 * memo, then attachments for files) and returns true at the first that carries something.
 */
#include "core/store/object_data.h"

#include "core/store/memo.h"
#include "core/store/path_routines.h"
#include "core/store/tag_store.h"

namespace qm {

namespace {

// A part too large to read here spoils only itself: the rest of the object is still shown.
bool keptAside(const Error& error, ObjectData& data) {
    // Every other error code is left to the caller as a failure of the whole read.
    if (error.code != ErrorCode::TooLarge) {
        return false;
    }
    data.unreadable.push_back(error);
    return true;
}

}  // namespace

Result<ObjectData> readObjectData(StreamStore& streams, FileIo& files,
                                  const std::filesystem::path& object) {
    auto kind = objectKind(object);
    if (!kind) {
        return std::unexpected(kind.error());
    }
    ObjectData data{object, *kind, {}, {}, {}, {}, {}};
    auto stored = TagStore(streams, files).readRecord(object, *kind);
    if (!stored && !keptAside(stored.error(), data)) {
        return std::unexpected(stored.error());
    }
    // A record kept aside becomes "", so tidy is computed from an empty record.
    data.stored = std::move(stored).value_or(std::string());
    data.tidy = tidyRecord(data.stored);
    auto memo = MemoStore(streams, files).readMemo(object, *kind);
    if (!memo && !keptAside(memo.error(), data)) {
        return std::unexpected(memo.error());
    }
    data.memo = std::move(memo).value_or(std::string());
    if (*kind == ObjectKind::File) {
        // An attachment error is never kept aside; it fails the whole read.
        auto attachments = AttachmentStore(streams, files).list(object);
        if (!attachments) {
            return std::unexpected(attachments.error());
        }
        data.attachments = std::move(*attachments);
    }
    return data;
}

Result<bool> carriesData(StreamStore& streams, FileIo& files, const std::filesystem::path& object,
                         ObjectKind kind) {
    // Unlike readObjectData, any read error here, TooLarge included, fails the check.
    auto stored = TagStore(streams, files).readRecord(object, kind);
    if (!stored) {
        return std::unexpected(stored.error());
    }
    if (recordHoldsTags(*stored)) {
        return true;
    }
    auto memo = MemoStore(streams, files).readStoredMemo(object, kind);
    if (!memo) {
        return std::unexpected(memo.error());
    }
    if (!memo->empty()) {
        return true;
    }
    if (kind == ObjectKind::Folder) {
        return false;
    }
    return AttachmentStore(streams, files).hasAttachments(object);
}

}  // namespace qm
