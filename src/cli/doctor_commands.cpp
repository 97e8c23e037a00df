// doctor: compares every object's record with its mirror line and mends what differs; and the
// freedesktop tag interchange (interop xdg export / import).
#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/object_output.h"
#include "cli/text_field.h"
#include "core/interop/xdg_tags.h"
#include "core/repair/doctor.h"

namespace qm::cli {

namespace {

// Options of the doctor command as CLI11 fills them. runXdg also builds one with only folders set
// so it can reuse doctorFolders. runDoctorCommand checks prefer, and accepts "mirror" and prune
// only together with repair.
struct DoctorArguments {
    std::vector<std::string> folders;
    bool repair = false;
    std::string prefer = "stream";
    bool prune = false;
};

// Gives the word for a finding's state, used in both the text and JSON output. The trailing return
// runs only for a value outside the four cases, and then falls back to "found".
std::string_view stateName(repair::FindingState state) {
    switch (state) {
        case repair::FindingState::Found:
            return "found";
        case repair::FindingState::Repaired:
            return "repaired";
        case repair::FindingState::Left:
            return "left";
        case repair::FindingState::Failed:
            return "failed";
    }
    return "found";
}

std::function<void(const WalkStats&)> doctorProgress(const Context& context) {
    if (!progressShown(context)) {
        return {};
    }
    return [](const WalkStats& stats) {
        std::fprintf(stderr, "\rchecking: %llu folders, %llu files",
                     static_cast<unsigned long long>(stats.folders),
                     static_cast<unsigned long long>(stats.files));
    };
}

// Makes each DIR absolute and stops at the first one that is not a directory, reporting the name
// as the user typed it. nullopt means the error is already reported, so callers only return. The
// error_code overload keeps is_directory from throwing, so a path that cannot be examined counts
// as "not a folder".
std::optional<std::vector<std::filesystem::path>> doctorFolders(Context& context,
                                                                const DoctorArguments& args) {
    std::vector<std::filesystem::path> folders;
    for (const auto& dir : args.folders) {
        auto path = absolutePath(dir);
        std::error_code ec;
        if (!std::filesystem::is_directory(path, ec)) {
            context.reportError(Error{ErrorCode::InvalidArgument, "not a folder", dir});
            return std::nullopt;
        }
        folders.push_back(path);
    }
    return folders;
}

// Builds both outputs in one pass and prints only one. Each finding gives a JSON item and a
// tab-separated text line of kind, path and detail, with the state column only when repaired is
// true. A finding that carries an error is also passed to reportFailure, whatever the output mode.
void printFindings(Context& context, const repair::DoctorReport& report, bool repaired) {
    nlohmann::json items = nlohmann::json::array();
    std::string out;
    for (const auto& finding : report.findings) {
        if (finding.error) {
            context.reportFailure(finding.path.string(), *finding.error);
        }
        const std::string_view kind = repair::findingName(finding.kind);
        nlohmann::json item = {{"kind", kind},
                               {"path", finding.path.string()},
                               {"detail", finding.detail},
                               {"state", stateName(finding.state)}};
        if (finding.error) {
            item["error"] = errorJson(*finding.error);
        }
        items.push_back(std::move(item));
        out.append(kind).append("\t").append(textField(finding.path.string()));
        out.append("\t").append(textField(finding.detail));
        if (repaired) {
            out.append("\t").append(stateName(finding.state));
        }
        out.append("\n");
    }
    // The counts are computed in text mode too, but text prints only objects and findings, then
    // unreadable when some folder failed, then repaired and failed when repair ran.
    const nlohmann::json counts = {{"objects", report.objects},
                                   {"findings", report.findings.size()},
                                   {"repaired", report.count(repair::FindingState::Repaired)},
                                   {"failed", report.count(repair::FindingState::Failed)},
                                   {"unreadableFolders", report.unreadable.size()}};
    if (context.json) {
        context.printJson({{"findings", items}, {"counts", counts}});
        return;
    }
    out += "objects\t" + std::to_string(report.objects) + "\nfindings\t" +
           std::to_string(report.findings.size()) + "\n";
    if (!report.unreadable.empty()) {
        out += "unreadable\t" + std::to_string(report.unreadable.size()) + "\n";
    }
    if (repaired) {
        out += "repaired\t" + std::to_string(report.count(repair::FindingState::Repaired)) +
               "\nfailed\t" + std::to_string(report.count(repair::FindingState::Failed)) + "\n";
    }
    std::cout << out << std::flush;
}

// 3 when a repair failed or a folder or record could not be read, 1 when findings remain, 0 when
// all is consistent or mended. A symbolic link is reported and passed over, as every job that
// walks a tree passes over links: it leaves the status as it is.
int doctorStatus(const repair::DoctorReport& report) {
    // Failures outrank open findings: one failed repair next to ten unmended findings gives 3, not
    // 1.
    if (report.count(repair::FindingState::Failed) > 0 || !report.unreadable.empty()) {
        return kSomeFailed;
    }
    // A finding stays open when it was only found (a run without --repair) or was left. For
    // example, a missing mirror line seen without --repair is Found, so the status is 1. Symbolic
    // links never count here.
    const bool open = std::any_of(report.findings.begin(), report.findings.end(),
                                  [](const repair::Finding& finding) {
                                      return finding.kind != repair::FindingKind::SymbolicLink &&
                                             (finding.state == repair::FindingState::Found ||
                                              finding.state == repair::FindingState::Left);
                                  });
    return open ? kNothingFound : kDone;
}

void runDoctorCommand(Context& context, const DoctorArguments& args) {
    // The value of --prefer is checked first, then its pairing with --repair, then the folders. So
    // a bad option is reported before any folder is examined and before any walker or store
    // exists.
    if (args.prefer != "stream" && args.prefer != "mirror") {
        context.reportError(
            Error{ErrorCode::InvalidArgument, "--prefer takes \"stream\" or \"mirror\""});
        return;
    }
    if ((args.prefer == "mirror" || args.prune) && !args.repair) {
        context.reportError(
            Error{ErrorCode::InvalidArgument, "--prefer mirror and --prune need --repair"});
        return;
    }
    auto folders = doctorFolders(context, args);
    if (!folders) {
        return;
    }
    ParallelWalker walker(context.jobSlot(), context.programFolder() / kPathFileName);
    TagStore store(*context.streams, *context.files);
    repair::DoctorControl control;
    control.progress = doctorProgress(context);
    // The braces fill DoctorOptions by position: repair, whether the mirror copy wins, and prune.
    const repair::DoctorOptions options{args.repair, args.prefer == "mirror", args.prune};
    auto report = repair::runDoctor(walker, store, context.jobSlot(), *folders, options, control);
    // The progress line is cleared only when a progress function was installed, so nothing is
    // written to stderr when progress is hidden.
    if (control.progress) {
        std::fprintf(stderr, "\r\033[K");
    }
    // An error here is for the run as a whole: no findings are printed, and exitStatus is left as
    // it was.
    if (!report) {
        context.reportError(report.error());
        return;
    }
    // Named as the searches name what they could not read.
    for (const auto& skipped : report->unreadable) {
        context.reportFailure(skipped.path, skipped.error);
    }
    // args.repair decides whether the state column and the repaired and failed rows appear.
    printFindings(context, *report, args.repair);
    context.exitStatus = doctorStatus(*report);
}

// Runs export or import one folder at a time over the same store and sums the per-folder counts.
// Failures, skipped links and left-out tags go to stderr folder by folder. The totals are printed
// once at the end. exitStatus is not changed here, whatever failed.
void runXdg(Context& context, const std::vector<std::string>& dirs, bool import) {
    DoctorArguments args;
    args.folders = dirs;
    auto folders = doctorFolders(context, args);
    if (!folders) {
        return;
    }
    TagStore store(*context.streams, *context.files);
    size_t objects = 0;
    size_t changed = 0;
    size_t leftOut = 0;
    for (const auto& folder : *folders) {
        auto summary = import ? importXdgTags(store, folder) : exportXdgTags(store, folder);
        for (const auto& failure : summary.below.failures) {
            context.reportFailure(failure.path.string(), *failure.error);
        }
        for (const auto& link : summary.links) {
            std::cerr << link.string() << ": is a symbolic link; skipped, never followed\n";
        }
        // The reason depends on direction. On import, the tag is one the records cannot keep. On
        // export, the tag holds a comma, which the attribute's text cannot carry inside one tag.
        for (const auto& [object, tag] : summary.leftOut) {
            std::cerr << object.string() << ": tag \"" << tag << "\" left out: "
                      << (import ? "not a tag Quillmark can keep" : "it holds a comma") << '\n';
        }
        objects += summary.below.objects;
        changed += summary.below.changed;
        leftOut += summary.leftOut.size();
    }
    if (context.json) {
        context.printJson({{"objects", objects}, {"changed", changed}, {"leftOut", leftOut}});
    } else {
        std::cout << "objects\t" << objects << "\nchanged\t" << changed << "\nleft out\t" << leftOut
                  << '\n';
    }
}

}  // namespace

// Each callback captures the shared_ptr, which keeps the parsed values alive after registration
// returns. context is captured by reference, so it must outlive app.
void registerDoctorCommands(CLI::App& app, Context& context) {
    auto args = std::make_shared<DoctorArguments>();
    auto* doctor = app.add_subcommand(
        "doctor", "compare every object's record with its mirror line; mend with --repair");
    doctor->fallthrough();  // the global options may follow the subcommand
    doctor->add_option("DIR", args->folders, "folders to check")->required();
    doctor->add_flag("--repair", args->repair,
                     "restore lost records, write missing mirror lines, mend differing copies");
    doctor->add_option("--prefer", args->prefer,
                       "which copy wins when they differ: stream (default) or mirror");
    doctor->add_flag("--prune", args->prune, "remove mirror lines whose object is gone");
    // CLI11 runs the callback during parse, after DIR and the flags are stored in *args.
    doctor->callback([&context, args] { runDoctorCommand(context, *args); });

    auto* interop = commandGroup(app, "interop", "tags shared with other programs");
    interop->fallthrough();
    auto* xdg = interop->add_subcommand("xdg", "the desktop's user.xdg.tags attribute");
    xdg->fallthrough();
    // Exactly one of export or import must follow xdg.
    xdg->require_subcommand(1);
    // export and import bind the same vector. Only one of them can be given per run, so the vector
    // holds that one's folders.
    auto xdgDirs = std::make_shared<std::vector<std::string>>();
    auto* exportCmd = xdg->add_subcommand(
        "export", "write each object's tags into user.xdg.tags (tags already there stay)");
    exportCmd->fallthrough();
    exportCmd->add_option("DIR", *xdgDirs, "folders to work on")->required();
    exportCmd->callback([&context, xdgDirs] { runXdg(context, *xdgDirs, false); });
    auto* importCmd = xdg->add_subcommand("import", "add the tags of user.xdg.tags to the records");
    importCmd->fallthrough();
    importCmd->add_option("DIR", *xdgDirs, "folders to work on")->required();
    importCmd->callback([&context, xdgDirs] { runXdg(context, *xdgDirs, true); });
}

}  // namespace qm::cli
