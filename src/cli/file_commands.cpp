// The file operations of quillmark-cli: copy and move into a folder, and delete to the trash,
// through the same core operations as the window's commands. A refused check (a name taken, a
// target that cannot keep the streams) ends the command before anything is written; an object
// that failed, or what a move had to leave in its source, is one "PATH: reason" line each.

#include <iostream>
#include <memory>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/object_output.h"
#include "cli/text_field.h"
#include "core/fileops/object_transfer.h"
#include "core/fileops/trash_objects.h"

namespace qm::cli {

namespace {

namespace fs = std::filesystem;

// Shared by copy, move and trash; trash uses only paths.
struct Arguments {
    std::vector<std::string> paths;
    bool keepTagsInNames = false;
};

// A target without streams refuses tagged objects unless the user lets the tags travel in names.
Error withNameTagHint(Error error) {
    // Only a NoStreams refusal gets the hint; every other error passes through unchanged.
    if (error.code == ErrorCode::NoStreams) {
        error.message +=
            " (--keep-tags-in-names copies anyway, the tags kept only in the name "
            "block and the target folder's descript.ion)";
    }
    return error;
}

// A check that refused the whole command: the object it concerns, and the status of its code.
void reportRefusal(Context& context, const Error& error) {
    // An error whose status is kUsage is reported like a bad command line. Any other refusal is
    // reported as a failure of the object it names, and in JSON mode a one-key document is printed
    // as well.
    if (exitStatusFor(error) == kUsage) {
        context.reportError(error);
        return;
    }
    context.reportFailure(error.path, error);
    if (context.json) {
        context.printJson({{"error", errorJson(error)}});
    }
}

// Keeps the left-behind paths that are the source itself or lie below it. Appending "/" keeps a
// sibling with a longer name out. For example, source /a/b with left {/a/b/x, /a/bc} gives
// {/a/b/x}.
std::vector<fs::path> leftBelow(const fs::path& source, const std::vector<fs::path>& left) {
    std::vector<fs::path> below;
    for (const fs::path& path : left) {
        if (path == source || path.string().starts_with(source.string() + "/")) {
            below.push_back(path);
        }
    }
    return below;
}

// done and placed are read at the same index, so each placed entry must match the done entry at
// that index. Each done object gives an ok entry with what stayed below it and, in text mode, a
// "source TAB target" line. Each failure gives an ok:false entry. Every left-behind path is then
// also reported as a Conflict failure.
void printTransfer(Context& context, const fileops::TransferOutcome& outcome) {
    nlohmann::json array = nlohmann::json::array();
    for (size_t n = 0; n < outcome.done.size(); ++n) {
        const fs::path& source = outcome.done[n];
        const fs::path& placed = outcome.placed[n];
        nlohmann::json left = nlohmann::json::array();
        for (const fs::path& path : leftBelow(source, outcome.leftBehind)) {
            left.push_back(path.string());
        }
        array.push_back({{"source", source.string()},
                         {"target", placed.string()},
                         {"ok", true},
                         {"left_behind", left}});
        if (!context.json) {
            std::cout << textField(source.string()) << '\t' << textField(placed.string()) << '\n';
        }
    }
    for (const Error& failure : outcome.failures) {
        context.reportFailure(failure.path, failure);
        array.push_back({{"source", failure.path}, {"ok", false}, {"error", errorJson(failure)}});
    }
    for (const fs::path& path : outcome.leftBehind) {
        context.reportFailure(
            path.string(),
            Error{ErrorCode::Conflict, "written or changed during the move; left in the source"});
    }
    if (context.json) {
        context.printJson(array);
    }
}

// Registers copy or move from one body. mode picks the name, the help text, and what
// transferObjects does.
void registerTransfer(CLI::App& app, Context& context, fileops::TransferMode mode) {
    const bool move = mode == fileops::TransferMode::Move;
    auto args = std::make_shared<Arguments>();
    CLI::App* command = subcommand(&app, move ? "move" : "copy",
                                   move ? "move objects into a folder, streams and mirror lines "
                                          "carried"
                                        : "copy objects into a folder, streams and mirror lines "
                                          "carried");
    // Needs at least two paths: one or more sources, with the target folder last.
    command->add_option("paths", args->paths, "SOURCE... TARGET_DIR")->required()->expected(2, -1);
    command->add_flag("--keep-tags-in-names", args->keepTagsInNames,
                      "on a target that keeps no streams (FAT), keep each tagged file's tags in a "
                      "-QM[...] name block and the target folder's descript.ion");
    command->callback([&context, args, mode] {
        std::vector<fs::path> sources = absolutePaths(args->paths);
        // The last path is the target; popping it leaves only the sources.
        const fs::path target = sources.back();
        sources.pop_back();
        const auto entries = makeSystemTransferIo();
        fileops::TransferOptions options;
        options.keepTagsInNames = args->keepTagsInNames;
        auto outcome = fileops::transferObjects({*context.streams, *context.files, *entries},
                                                sources, target, mode, options);
        // A failed result is a refusal of the whole command, and nothing has been written yet.
        if (!outcome) {
            reportRefusal(context, withNameTagHint(outcome.error()));
            return;
        }
        printTransfer(context, *outcome);
    });
}

void registerTrash(CLI::App& app, Context& context) {
    auto args = std::make_shared<Arguments>();
    CLI::App* command = subcommand(&app, "trash",
                                   "move objects to the desktop's trash, streams kept, mirror "
                                   "lines removed");
    command->add_option("paths", args->paths, "files or folders")->required();
    command->callback([&context, args] {
        nlohmann::json array = nlohmann::json::array();
        // One outcome per path. A success prints "object TAB place in trash" in text mode. A
        // failure is reported and still goes into the JSON array with ok false.
        for (const auto& outcome :
             fileops::trashObjects(*context.files, absolutePaths(args->paths))) {
            nlohmann::json item = {{"path", outcome.object.string()},
                                   {"ok", !outcome.error},
                                   {"in_trash", outcome.inTrash.string()}};
            if (outcome.error) {
                context.reportFailure(outcome.object.string(), *outcome.error);
                item["error"] = errorJson(*outcome.error);
            } else if (!context.json) {
                std::cout << textField(outcome.object.string()) << '\t'
                          << textField(outcome.inTrash.string()) << '\n';
            }
            array.push_back(std::move(item));
        }
        if (context.json) {
            context.printJson(array);
        }
    });
}

}  // namespace

void registerFileCommands(CLI::App& app, Context& context) {
    registerTransfer(app, context, fileops::TransferMode::Copy);
    registerTransfer(app, context, fileops::TransferMode::Move);
    registerTrash(app, context);
}

}  // namespace qm::cli
