// The tagging commands of quillmark-cli: tag add/remove on objects and the commands on every
// file or folder below a folder. Each calls the core operation the window's command calls; a
// refusal (no tag, a mixed selection, a kind marker) ends the command with exit status 2 before
// anything is written, a failed object is reported as "PATH: reason" with exit status 3.

#include <iostream>
#include <memory>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/object_output.h"
#include "cli/text_field.h"
#include "core/tagging/add_tags.h"
#include "core/tagging/remove_tags.h"
#include "core/tagging/tags_below.h"

namespace qm::cli {

namespace {

// One option holder serves all the subcommands; each register function makes its own shared
// instance, and the add-below/clear-below pair and the set-below/clear-below pair each share one,
// so both commands of a pair write the same dir field.
struct Arguments {
    std::vector<std::string> tags;
    std::string tag;
    std::vector<std::string> paths;
    std::string dir;
};

// Checks user-given tags the way every command that writes them does.
bool tagsAccepted(Context& context, const std::vector<std::string>& tags) {
    // The first tag that checkTypedTag refuses is reported and ends the check, so later tags are
    // not looked at; an empty list passes.
    for (const auto& tag : tags) {
        if (auto ok = checkTypedTag(tag); !ok) {
            context.reportError(ok.error());
            return false;
        }
    }
    return true;
}

// Prints one line "PATH<TAB>row text" per object done (or the JSON array), reports the rest.
void printResults(Context& context, const Guarded<std::vector<TaggingResult>>& results) {
    // An operation refused as a whole reports its one error and prints nothing, not even an empty
    // JSON array.
    if (!results) {
        context.reportError(results.error().error());
        return;
    }
    nlohmann::json array = nlohmann::json::array();
    // Failed objects are reported and still appear in the JSON array through resultJson, but in
    // text mode only objects done get a line; textField escapes the path and row text so a tab or
    // newline in them cannot split the tab-separated line.
    for (const auto& result : *results) {
        if (!result.ok()) {
            reportObjectFailure(context, result);
        }
        if (context.json) {
            nlohmann::json item = resultJson(result);
            item["row_text"] = result.rowText;
            array.push_back(std::move(item));
        } else if (result.ok()) {
            std::cout << textField(result.path.string()) << '\t' << textField(result.rowText)
                      << '\n';
        }
    }
    if (context.json) {
        context.printJson(array);
    }
}

// On a refused walk the progress output is ended before the error is reported; otherwise
// printBelowSummary gets the folder and the noun `objects` ("files" or "folders") for its summary
// line.
void printSummary(Context& context, const std::filesystem::path& folder,
                  const Guarded<BelowSummary>& summary, const char* objects) {
    if (!summary) {
        endProgress(context);
        context.reportError(summary.error().error());
        return;
    }
    printBelowSummary(context, folder, *summary, objects);
}

// add, add-below and set-below all use this, so they share one tag option that fills args.tags.
void addTagOptions(CLI::App* command, Arguments& args) {
    addTagOption(command, args.tags);
}

void registerTagAdd(CLI::App* tag, Context& context) {
    // The callback runs after this function returns, so the arguments live in a shared_ptr copied
    // into the lambda; context is captured by reference and must outlive the parsed app.
    auto args = std::make_shared<Arguments>();
    CLI::App* add = subcommand(tag, "add", "put tags in front of the records of files or folders");
    addTagOptions(add, *args);
    add->add_option("paths", args->paths, "files, or folders (not both)")->required();
    // Tags are checked before the TagStore is built, so a refused tag returns before the store is
    // opened or anything written.
    add->callback([&context, args] {
        if (!tagsAccepted(context, args->tags)) {
            return;
        }
        TagStore store(*context.streams, *context.files);
        printResults(context, addTags(store, absolutePaths(args->paths), args->tags,
                                      AddContext{ShownList::FileList, AddSource::CheckedTags}));
    });
}

void registerTagRemove(CLI::App* tag, Context& context) {
    auto args = std::make_shared<Arguments>();
    CLI::App* remove = subcommand(tag, "remove", "remove every element equal to TAG");
    remove->add_option("-t,--tag", args->tag, "the tag")->required();
    remove->add_option("paths", args->paths, "files or folders")->required();
    remove->callback([&context, args] {
        // The one tag goes through the same check as tags being written, wrapped in a one-element
        // list.
        if (!tagsAccepted(context, {args->tag})) {
            return;
        }
        TagStore store(*context.streams, *context.files);
        printResults(context, removeTag(store, absolutePaths(args->paths), args->tag));
    });
}

void registerTagBelow(CLI::App* tag, Context& context) {
    auto args = std::make_shared<Arguments>();
    CLI::App* add = subcommand(tag, "add-below", "add tags to every file below DIR");
    addTagOptions(add, *args);
    add->add_option("dir", args->dir, "folder")->required();
    // The folder is made absolute once, so the walk and the printed summary name the same path.
    add->callback([&context, args] {
        if (!tagsAccepted(context, args->tags)) {
            return;
        }
        TagStore store(*context.streams, *context.files);
        const auto folder = absolutePath(args->dir);
        printSummary(context, folder,
                     addTagsBelow(store, folder, args->tags, walkOptions(context, "objects")),
                     "files");
    });

    CLI::App* clear = subcommand(tag, "clear-below", "delete the tags of every file below DIR");
    clear->add_option("dir", args->dir, "folder")->required();
    // clear-below takes no tags, so there is nothing to check and it goes straight to the store.
    clear->callback([&context, args] {
        TagStore store(*context.streams, *context.files);
        const auto folder = absolutePath(args->dir);
        printSummary(context, folder,
                     clearTagsBelow(store, folder, walkOptions(context, "objects")), "files");
    });
}

// The group hangs on app, not under "tag", so its commands are "folder-tags set-below" and
// "folder-tags clear-below" although registerTaggingCommands registers them.
void registerFolderTags(CLI::App& app, Context& context) {
    CLI::App* group = commandGroup(app, "folder-tags", "tags of every folder below a folder");
    group->fallthrough();  // the global options may follow the subcommand
    auto args = std::make_shared<Arguments>();

    // Unlike add-below, the given tags replace each folder's tags instead of being added to them.
    CLI::App* set = subcommand(group, "set-below", "replace the tags of every folder below DIR");
    addTagOptions(set, *args);
    set->add_option("dir", args->dir, "folder")->required();
    set->callback([&context, args] {
        if (!tagsAccepted(context, args->tags)) {
            return;
        }
        TagStore store(*context.streams, *context.files);
        const auto folder = absolutePath(args->dir);
        printSummary(
            context, folder,
            replaceFolderTagsBelow(store, folder, args->tags, walkOptions(context, "objects")),
            "folders");
    });

    CLI::App* clear =
        subcommand(group, "clear-below", "delete the tags of DIR and of every folder below it");
    clear->add_option("dir", args->dir, "folder")->required();
    clear->callback([&context, args] {
        TagStore store(*context.streams, *context.files);
        const auto folder = absolutePath(args->dir);
        printSummary(context, folder,
                     clearFolderTagsBelow(store, folder, walkOptions(context, "objects")),
                     "folders");
    });
}

}  // namespace

void registerTaggingCommands(CLI::App& app, Context& context) {
    CLI::App* tag = commandGroup(app, "tag", "read and change the tags of files and folders");
    tag->fallthrough();  // the global options may follow the subcommand
    registerTagAdd(tag, context);
    registerTagRemove(tag, context);
    registerTagBelow(tag, context);
    registerFolderTags(app, context);
}

}  // namespace qm::cli
