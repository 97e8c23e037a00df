#include "core/maintenance/export_job.h"

#include <functional>
#include <optional>

#include "core/maintenance/export_format.h"
#include "core/maintenance/same_device_reader.h"
#include "core/platform/file_status.h"
#include "core/store/memo.h"
#include "core/store/tag_store.h"
#include "core/walk/folder_walkers.h"
#include "core/walk/path_limit.h"
#include "core/walk/unreadable_folders.h"

namespace qm {

namespace {

// What an export wrote, and the objects it had to leave out.
struct ExportTally {
    std::size_t records = 0;
    std::vector<ObjectFailure> leftOut;
    std::function<void(const std::string&)> onLeftOut;

    void leaveOut(std::string path, Error error) {
        if (onLeftOut) {
            onLeftOut(path);
        }
        leftOut.push_back({std::move(path), std::move(error)});
    }

    // A path holding a line break would become a line of its own that a later search reads as
    // a record; such objects are left out and reported instead.
    bool exportable(const std::string& path) {
        if (auto fits = checkPathLength(path); !fits) {
            leaveOut(path, fits.error());
            return false;
        }
        return fieldFits(path, "a name", path, false);
    }
    // The same for the texts a record carries: a tag record or memo whose lines would read as
    // another record's (a separator, a path, a tag line) leaves its object out.
    bool fieldFits(const std::string& path, std::string_view what, std::string_view text,
                   bool multiLine) {
        auto fits = checkExportField(what, text, multiLine);
        if (!fits) {
            leaveOut(path, Error{fits.error().code, fits.error().message, path});
        }
        return fits.has_value();
    }
    // A stream that cannot be read (one larger than the volume's attribute interface passes,
    // say) leaves its object out, reported; a missing one (the object gone since the walk saw
    // it) is an empty text.
    std::optional<std::string> readable(const std::string& path, Result<std::string> text) {
        if (text) {
            return std::move(*text);
        }
        if (text.error().code == ErrorCode::NotFound) {
            return std::string();
        }
        Error error = std::move(text.error());
        error.path = path;
        leaveOut(path, std::move(error));
        return std::nullopt;
    }
    bool recordFits(const std::string& path, std::string_view tag, std::string_view memo) {
        return fieldFits(path, "a tag record", tag, false) && fieldFits(path, "a memo", memo, true);
    }
};

// Files first (breadth-first), then folders (by groups of siblings); the start folder itself
// is never a folder record.
void exportTree(const MaintenanceContext& context, const std::string& root, DirectoryReader* reader,
                AtomicFileWriter& writer, ExportTally& tally) {
    UnreadableFolders unreadable(reader);
    WalkContext walk{&unreadable, {}, context.stop};
    TagStore store(context.streams, context.files);
    MemoStore memos(context.streams, context.files);
    WalkFiles(
        root, "*.*", true,
        [&](const std::string& folder, const std::string& name) {
            ExportedFile file{folder + name, {}, {}};
            if (file.path.string().find('$') != std::string::npos) {
                return;
            }
            const std::string path = file.path.string();
            context.visited(path);
            if (!tally.exportable(path)) {
                return;
            }
            auto tag = tally.readable(path, store.readFileRecord(file.path));
            auto memo = tally.readable(path, memos.readStoredMemo(file.path, ObjectKind::File));
            if (!tag || !memo) {
                return;
            }
            file.storedTag = std::move(*tag);
            file.storedMemo = std::move(*memo);
            if (!tally.recordFits(path, file.storedTag, file.storedMemo)) {
                return;
            }
            if (auto record = fileExportRecord(file)) {
                (void)writer.append(*record);  // a failure is kept and reported by commit()
                ++tally.records;
            }
        },
        walk);
    TextList folders;
    FindSubfolders(root, folders, true, true, walk);
    for (const auto& folder : folders) {
        if (context.stop.stop_requested()) {
            return;
        }
        context.visited(folder);
        if (!tally.exportable(folder)) {
            continue;
        }
        auto tag = store.readFolderRecord(folder).value_or("");
        auto memo = memos.readStoredMemo(folder, ObjectKind::Folder).value_or("");
        if (!tally.recordFits(folder, tag, memo)) {
            continue;
        }
        if (auto record = folderExportRecord(folder, tag, memo)) {
            (void)writer.append(*record);
            ++tally.records;
        }
    }
    for (auto& skipped : unreadable.take()) {
        if (skipped.path.size() > kLongestPath) {
            continue;  // left out as a folder record already
        }
        tally.leaveOut(std::move(skipped.path), std::move(skipped.error));
    }
}

Result<ExportResult> finishExport(AtomicFileWriter& writer, const std::filesystem::path& file,
                                  ExportTally& tally, bool stopped) {
    if (stopped) {
        return fail(ErrorCode::Cancelled,
                    "the export was stopped; " + file.string() + " was not written");
    }
    if (auto done = writer.commit(); !done) {
        return std::unexpected(done.error());
    }
    ExportResult result{file, {}};
    result.report.objectsWritten = tally.records;
    result.report.failures = std::move(tally.leftOut);
    return result;
}

bool isMountPoint(const std::filesystem::path& folder) {
    const auto self = deviceOf(folder);
    if (!self) {
        return false;
    }
    if (folder == folder.root_path()) {
        return true;
    }
    const auto parent = deviceOf(folder / "..");
    return parent && *self != *parent;
}

}  // namespace

Result<ExportResult> exportFolder(const MaintenanceContext& context,
                                  const std::filesystem::path& programFolder,
                                  const std::filesystem::path& folder,
                                  std::chrono::system_clock::time_point now) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return fail(ErrorCode::NotFound, "not a folder", folder.string());
    }
    auto clean = std::filesystem::path(folder).lexically_normal();
    auto file = folderExportFile(programFolder, clean, isMountPoint(clean), exportDateText(now));
    auto writer = context.files.openAtomic(file, Durability::Synced);
    if (!writer) {
        return std::unexpected(writer.error());
    }
    ExportTally tally;
    tally.onLeftOut = context.onFailure;
    exportTree(context, clean.string(), context.reader, **writer, tally);
    return finishExport(**writer, file, tally, context.stop.stop_requested());
}

Result<ExportResult> exportAllDrives(const MaintenanceContext& context, JobSlot& slot,
                                     const std::filesystem::path& programFolder,
                                     const std::vector<Drive>& drives,
                                     std::chrono::system_clock::time_point now) {
    auto ticket = slot.enterDiskJob("export of all drives");
    if (!ticket) {
        return std::unexpected(ticket.error());
    }
    auto file = allDrivesExportFile(programFolder, exportDateText(now));
    auto writer = context.files.openAtomic(file, Durability::Synced);
    if (!writer) {
        return std::unexpected(writer.error());
    }
    ExportTally tally;
    tally.onLeftOut = context.onFailure;
    for (const auto& drive : drives) {
        if (context.stop.stop_requested()) {
            break;
        }
        if (context.appendText) {
            context.appendText("正在搜索" + drive.mountPoint.string() +
                               "盘文件并导出所有标签和备注信息,请耐心等待...\r\n");
        }
        const auto device = deviceOf(drive.mountPoint);
        if (!device) {
            continue;
        }
        SameDeviceReader sameDevice(context.reader ? *context.reader : systemDirectoryReader(),
                                    *device);
        exportTree(context, drive.mountPoint.string(), &sameDevice, **writer, tally);
    }
    return finishExport(**writer, file, tally, context.stop.stop_requested());
}

}  // namespace qm
