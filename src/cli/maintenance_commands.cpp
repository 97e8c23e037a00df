// export, reorganise and rename-tag: the whole-disk maintenance jobs on the command line.

#include <memory>
#include <mutex>

#include "cli/commands.h"
#include "cli/object_output.h"
#include "cli/text_field.h"
#include "core/maintenance/drive_list.h"
#include "core/maintenance/export_job.h"
#include "core/maintenance/rewrite_jobs.h"

namespace qm::cli {

namespace {

// One object serves export, reorganise and rename-tag. main accepts at most one subcommand, so
// only one of them fills it.
struct MaintenanceOptions {
    std::vector<std::string> folders;
    bool all = false;
    std::string oldTag;
    std::string newTag;
};

// The job carries the streams and files. appendText stays empty when progress is hidden, and the
// remaining fields start as nullptr and empty.
MaintenanceContext makeContext(Context& context) {
    MaintenanceContext job{*context.streams, *context.files, nullptr, {}, {}};
    if (progressShown(context)) {
        // Worker threads report at once: one line at a time, or the lines interleave.
        job.appendText = [mutex = std::make_shared<std::mutex>()](std::string_view text) {
            std::lock_guard lock(*mutex);
            std::cerr << text << std::flush;
        };
    }
    return job;
}

// With --all, each current drive's mount point becomes a root marked true. Each DIR is added as an
// absolute path marked false. runRewrite refuses a mix of the two, so only one kind reaches here.
std::vector<RewriteRoot> rootsOf(const MaintenanceOptions& options) {
    std::vector<RewriteRoot> roots;
    if (options.all) {
        for (const auto& drive : currentDrives()) {
            roots.push_back({drive.mountPoint, true});
        }
    }
    for (const auto& folder : options.folders) {
        roots.push_back({absolutePath(folder), false});
    }
    return roots;
}

// Folders that do not exist are reported before any job starts.
bool checkFolders(Context& context, const MaintenanceOptions& options) {
    // Stops at the first folder that is not a directory and reports it by the name as given.
    for (const auto& folder : options.folders) {
        std::error_code ec;
        if (!std::filesystem::is_directory(absolutePath(folder), ec)) {
            context.reportError(Error{ErrorCode::InvalidArgument, "not a folder", folder});
            return false;
        }
    }
    return true;
}

void printReport(Context& context, const JobReport& report, const std::string& job) {
    for (const auto& failure : report.failures) {
        context.reportFailure(failure.path, failure.error);
    }
    if (context.json) {
        context.printJson({{"job", job},
                           {"written", report.objectsWritten},
                           {"failed", report.failures.size()},
                           {"stopped", report.stopped}});
    } else {
        std::cout << "written\t" << report.objectsWritten << "\nfailed\t" << report.failures.size()
                  << '\n';
    }
}

void runExport(Context& context, const MaintenanceOptions& options) {
    // Exactly one of --all or a single DIR. --all with a DIR makes both sides true, and neither
    // makes both false: either way they are equal and refused. Two DIRs fail the size test.
    if (options.all == !options.folders.empty() || options.folders.size() > 1) {
        context.reportError(Error{ErrorCode::InvalidArgument, "export takes one DIR or --all"});
        return;
    }
    if (!checkFolders(context, options)) {
        return;
    }
    auto job = makeContext(context);
    // One timestamp is taken for the whole export, whichever branch runs.
    auto now = std::chrono::system_clock::now();
    auto result =
        options.all
            ? exportAllDrives(job, context.jobSlot(), context.programFolder(), currentDrives(), now)
            : exportFolder(job, context.programFolder(), absolutePath(options.folders[0]), now);
    if (!result) {
        context.reportError(result.error());
        return;
    }
    // Each failure is an object left out of the export file. JSON counts them as left_out, and
    // text prints only the file's path.
    for (const auto& failure : result->report.failures) {
        context.reportFailure(failure.path, failure.error);
    }
    if (context.json) {
        context.printJson({{"file", result->file.string()},
                           {"records", result->report.objectsWritten},
                           {"left_out", result->report.failures.size()}});
    } else {
        std::cout << textField(result->file.string()) << '\n';
    }
}

void runRewrite(Context& context, const MaintenanceOptions& options, bool rename) {
    // Either any number of DIRs or --all, but not both and not neither. A single DIR is not
    // required here, unlike export.
    if (options.all == !options.folders.empty()) {
        context.reportError(Error{ErrorCode::InvalidArgument, "give DIR... or --all"});
        return;
    }
    if (!checkFolders(context, options)) {
        return;
    }
    auto job = makeContext(context);
    auto report = rename ? renameTagEverywhere(job, context.jobSlot(), rootsOf(options),
                                               options.oldTag, options.newTag)
                         : reorganiseRecords(job, context.jobSlot(), rootsOf(options));
    if (!report) {
        // The job name is used only in the JSON document; text prints just the counts.
        context.reportError(report.error());  // a refused tag text is a wrong command line
        return;
    }
    printReport(context, *report, rename ? "rename-tag" : "reorganise");
}

}  // namespace

void registerMaintenanceCommands(CLI::App& app, Context& context) {
    auto options = std::make_shared<MaintenanceOptions>();

    auto* exportCmd =
        app.add_subcommand("export", "write the export data file of DIR or of all drives");
    exportCmd->add_option("DIR", options->folders, "folder to export");
    exportCmd->add_flag("--all", options->all, "export every local drive");
    exportCmd->callback([&context, options] { runExport(context, *options); });

    auto* reorganise = app.add_subcommand("reorganise", "rewrite every record below the folders");
    reorganise->add_option("DIR", options->folders, "folders to reorganise");
    reorganise->add_flag("--all", options->all, "every local drive");
    reorganise->callback([&context, options] { runRewrite(context, *options, false); });

    auto* rename = app.add_subcommand("rename-tag", "replace the tag OLD by NEW in every record");
    rename->add_option("OLD", options->oldTag, "the tag to replace")->required();
    rename->add_option("NEW", options->newTag, "the tag that replaces it")->required();
    rename->add_option("DIR", options->folders, "folders to work on");
    rename->add_flag("--all", options->all, "every local drive");
    rename->callback([&context, options] { runRewrite(context, *options, true); });
}

}  // namespace qm::cli
