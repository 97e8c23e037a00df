// guard: watches folder trees in the foreground and restores records the moment other programs
// drop them, until SIGINT or SIGTERM.
#include <ctime>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "core/guard/guard.h"
#include "core/guard/guard_folders.h"
#include "core/guard/guard_log.h"
#include "core/platform/termination_signal.h"
#include "core/settings/config.h"

namespace qm::cli {

namespace {

// The folders named, each made absolute and required to be a folder; else those of config.ini.
std::optional<std::vector<std::filesystem::path>> guardRoots(Context& context,
                                                             const std::vector<std::string>& dirs) {
    std::vector<std::string> given = dirs;
    // With no DIR, the folders come from config.ini. A config error ends the command. The
    // configured folders then pass the same directory check as given ones.
    if (given.empty()) {
        Config config(*context.files, context.programFolder());
        auto configured = guard::configuredGuardFolders(config);
        if (!configured) {
            context.reportError(configured.error());
            return std::nullopt;
        }
        given = *configured;
    }
    std::vector<std::filesystem::path> roots;
    for (const auto& dir : given) {
        auto path = absolutePath(dir);
        std::error_code ec;
        if (!std::filesystem::is_directory(path, ec)) {
            context.reportError(Error{ErrorCode::InvalidArgument, "not a folder", dir});
            return std::nullopt;
        }
        roots.push_back(path);
    }
    return roots;
}

// Builds the three callbacks the guard calls, each writing a timestamped line to the log before
// the terminal. Outcomes go to stdout unless --quiet is set, but errors are reported regardless.
// Notices always reach stderr. The lambdas hold references to context and log, so they must not
// outlive them.
guard::GuardSinks printingSinks(Context& context, guard::GuardLog& log, size_t roots) {
    guard::GuardSinks sinks;
    sinks.outcome = [&context, &log](const guard::GuardOutcome& outcome) {
        const std::string line = guard::outcomeLine(outcome, std::time(nullptr));
        log.write(line);
        if (outcome.error) {
            context.reportFailure(outcome.object.string(), *outcome.error);
        } else if (!context.quiet) {
            std::cout << line << std::endl;
        }
    };
    sinks.notice = [&log](const std::string& text) {
        log.write(guard::noticeLine(text, std::time(nullptr)));
        std::cerr << "guard: " << text << std::endl;
    };
    sinks.watching = [&context, &log, roots] {
        // roots only shapes the wording: 1 gives "watching 1 folder", 3 gives "watching 3
        // folders".
        const std::string text = "watching " + std::to_string(roots) +
                                 (roots == 1 ? " folder" : " folders") + " and everything below";
        log.write(guard::noticeLine(text, std::time(nullptr)));
        if (!context.quiet) {
            std::cerr << "guard: " << text << "; Ctrl+C ends" << std::endl;
        }
    };
    return sinks;
}

void runGuardCommand(Context& context, const std::vector<std::string>& dirs) {
    auto roots = guardRoots(context, dirs);
    if (!roots) {
        return;
    }
    auto watch = makeFolderWatch();
    if (!watch) {
        context.reportError(watch.error());
        return;
    }
    // The returned value is handed to guard.run below. It is set up after the roots and the folder
    // watch are in place, so a refusal before this point needs no signal handling.
    const int signals = watchTerminationSignal(true);
    TagStore store(*context.streams, *context.files);
    ParallelWalker walker(context.jobSlot(), context.programFolder() / kPathFileName);
    // log is declared before guard, so it outlives the guard and the sinks that write to it.
    guard::GuardLog log(guard::guardLogPath(context.programFolder()));
    guard::Guard guard(**watch, store, walker, context.jobSlot(), {*roots, guard::kDefaultSettle},
                       printingSinks(context, log, roots->size()));
    // run blocks until the guard stops. Only its error is reported; otherwise exitStatus is left
    // as it was.
    if (auto ran = guard.run({}, signals); !ran) {
        context.reportError(ran.error());
    }
}

}  // namespace

void registerGuardCommands(CLI::App& app, Context& context) {
    auto dirs = std::make_shared<std::vector<std::string>>();
    auto* guard = app.add_subcommand(
        "guard",
        "watch the folders below DIR and restore records other programs drop, until stopped");
    guard->fallthrough();
    guard->add_option("DIR", *dirs,
                      "folders to watch (default: 杂项/守护文件夹 of config.ini, else the default "
                      "search paths)");
    guard->callback([&context, dirs] { runGuardCommand(context, *dirs); });
}

}  // namespace qm::cli
