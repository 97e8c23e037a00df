#include "core/maintenance/rewrite_jobs.h"

#include <memory>
#include <optional>
#include <thread>

#include "core/maintenance/record_rewrite.h"
#include "core/maintenance/same_device_reader.h"
#include "core/platform/file_status.h"
#include "core/store/record_update.h"
#include "core/store/tag_store.h"
#include "core/store/text_routines.h"
#include "core/walk/folder_walkers.h"
#include "core/walk/path_limit.h"
#include "core/walk/unreadable_folders.h"

namespace qm {

namespace {

// How one job changes records: the new record, or nullopt to leave the object alone.
struct RewriteRule {
    std::function<std::optional<std::string>(const std::string& record, std::string_view marker)>
        change;
    bool skipDollarPaths = false;
    std::string name;       // for the job slot's refusal message
    bool announce = false;  // whether the worker writes its progress lines
};

// A symbolic link leads out of the folder given (maybe onto another filesystem): a job never
// writes through one, so the link's target keeps its record.
bool skipped(const RewriteRule& transform, const std::string& path) {
    return (transform.skipDollarPaths && path.find('$') != std::string::npos) ||
           isSymbolicLink(path);
}

// Reads the record again under the lock of the folder that holds the object and writes the
// change, so that a record another program changed since the first read is not overwritten. The
// mirror line follows the record under the same lock (removed when no tag is left), or a later
// restore from it would bring back the old tags; a rewrite that keeps the tidy form leaves it.
Result<void> rewriteLocked(TagStore& store, const RewriteRule& rule,
                           const std::filesystem::path& object) {
    auto change = [&](const std::filesystem::path&, ObjectKind kind,
                      const std::string& old) -> Result<RecordUpdate> {
        auto changed = rule.change(old, kindMarker(kind));
        if (!changed || *changed == old) {
            return RecordUpdate::keep();
        }
        auto update = RecordUpdate::write(*changed);
        // A name holding a line break has no line descript.ion could hold, so none can be stale.
        if (tidyRecord(*changed) == tidyRecord(old) || holdsLineBreak(object.filename().string())) {
            update.mirror = RecordUpdate::Mirror::Leave;
        }
        return update;
    };
    BatchOptions options;
    options.computeMark = false;
    auto results = updateRecords(store, {object}, change, options);
    if (!results.empty() && results.front().error) {
        return std::unexpected(*results.front().error);
    }
    return {};
}

void say(const MaintenanceContext& context, const std::string& text) {
    if (context.appendText) {
        context.appendText(text);
    }
}

void rewriteFiles(const MaintenanceContext& context, const RewriteRule& transform,
                  const std::string& root, const WalkContext& walk, SharedJobReport& report) {
    TagStore store(context.streams, context.files);
    WalkFiles(
        root, "*.*", true,
        [&](const std::string& folder, const std::string& name) {
            std::string path = folder + name;
            if (skipped(transform, path)) {
                return;
            }
            context.visited(path);
            if (auto fits = checkPathLength(path); !fits) {
                report.failed(path, fits.error());
                return;
            }
            // A record that cannot be read (one larger than the volume's attribute interface
            // passes, say) is reported: the object is left alone, and not as if it had none.
            auto read = store.readFileRecord(path);
            if (!read) {
                report.failed(path, std::move(read.error()));
                return;
            }
            const std::string record = std::move(*read);
            if (record.empty()) {
                return;
            }
            if (auto changed = transform.change(record, kFileMarker);
                changed && *changed != record) {
                report.noteResult(path, rewriteLocked(store, transform, path));
            }
        },
        walk);
}

void rewriteFolders(const MaintenanceContext& context, const RewriteRule& transform,
                    const std::string& root, const WalkContext& walk, SharedJobReport& report) {
    TagStore store(context.streams, context.files);
    TextList folders;
    FindSubfolders(root, folders, true, true, walk);
    if (transform.announce) {
        say(context, root + ":" + std::to_string(folders.size()) + "个目录等待处理");
    }
    for (const auto& folder : folders) {
        if (context.stop.stop_requested()) {
            return;
        }
        if (skipped(transform, folder)) {
            continue;
        }
        context.visited(folder);
        if (auto fits = checkPathLength(folder); !fits) {
            report.failed(folder, fits.error());
            continue;
        }
        std::string record = store.readFolderRecord(folder).value_or("");
        if (record.empty()) {
            continue;
        }
        if (auto changed = transform.change(record, kFolderMarker); changed && *changed != record) {
            std::filesystem::path object(folder);
            if (!object.has_filename()) {
                object = object.parent_path();  // the walkers end folder paths with "/"
            }
            report.noteResult(folder, rewriteLocked(store, transform, object));
        }
    }
}

void rewriteRoot(const MaintenanceContext& context, const RewriteRule& transform,
                 const RewriteRoot& root, SharedJobReport& report) {
    DirectoryReader& base = context.reader ? *context.reader : systemDirectoryReader();
    std::optional<SameDeviceReader> sameDevice;
    if (const auto device = root.stayOnFilesystem ? deviceOf(root.folder) : std::nullopt) {
        sameDevice.emplace(base, *device);
    }
    UnreadableFolders unreadable(sameDevice ? &*sameDevice : &base);
    WalkContext walk{&unreadable, {}, context.stop};
    const std::string folder = root.folder.string();
    if (transform.announce) {
        say(context, "正在搜索并替换" + folder + "盘的文件标签，请耐心等待...\r\n");
    }
    rewriteFiles(context, transform, folder, walk, report);
    if (transform.announce) {
        say(context, "正在搜索并替换" + folder + "盘的文件夹标签，请耐心等待...\r\n");
    }
    rewriteFolders(context, transform, folder, walk, report);
    for (auto& skipped : unreadable.take()) {
        if (skipped.path.size() > kLongestPath) {
            continue;  // reported as a folder already
        }
        report.failed(std::move(skipped.path), std::move(skipped.error));
    }
}

Result<JobReport> runRewrite(const MaintenanceContext& context, JobSlot& slot,
                             const std::vector<RewriteRoot>& roots, const RewriteRule& transform) {
    auto ticket = slot.enterDiskJob(transform.name);
    if (!ticket) {
        return std::unexpected(ticket.error());
    }
    SharedJobReport report(context.onFailure);
    {
        std::vector<std::jthread> workers;
        for (const auto& root : roots) {
            workers.emplace_back([&context, &transform, &report, root] {
                rewriteRoot(context, transform, root, report);
            });
        }
    }
    return report.take(context.stop.stop_requested());
}

}  // namespace

Result<JobReport> reorganiseRecords(const MaintenanceContext& context, JobSlot& slot,
                                    const std::vector<RewriteRoot>& roots) {
    RewriteRule transform{
        [](const std::string& record, std::string_view marker) -> std::optional<std::string> {
            std::string tidy = reorganisedRecord(record, marker);
            return tidy.empty() ? std::nullopt : std::optional<std::string>(tidy);
        },
        true, "reorganise", false};
    return runRewrite(context, slot, roots, transform);
}

Result<JobReport> renameTagEverywhere(const MaintenanceContext& context, JobSlot& slot,
                                      const std::vector<RewriteRoot>& roots,
                                      const std::string& oldTag, const std::string& newTag) {
    // An empty new tag is allowed (it empties the element); any other gets every tag's checks,
    // so that one tag never becomes two ("+") or breaks a line of descript.ion.
    if (!newTag.empty()) {
        if (auto checked = checkTypedTag(newTag); !checked) {
            return std::unexpected(checked.error());
        }
    }
    RewriteRule transform{[&](const std::string& record, std::string_view) {
                              return replacedTagRecord(record, oldTag, newTag);
                          },
                          false, "rename-tag", true};
    return runRewrite(context, slot, roots, transform);
}

}  // namespace qm
