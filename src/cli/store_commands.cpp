// Object data on the command line: show, tag set/clear, memos, attachments and file-name tags.
// Each command calls the same core operation as the window's command and prints one line per
// object; failures go to standard error as "PATH: reason" and leave exit status 3.
#include <iostream>
#include <iterator>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/object_output.h"
#include "cli/text_field.h"
#include "core/store/attachments.h"
#include "core/store/memo.h"
#include "core/store/name_tags.h"
#include "core/store/object_data.h"
#include "core/store/record_update.h"
#include "core/store/store_names.h"
#include "core/store/tag_store.h"
#include "core/tagging/selection.h"

namespace qm::cli {

namespace {

using Paths = std::vector<std::string>;

// The options of one command each; the callback owns its command's struct.
struct PathsOptions {
    // Paths as typed; each command makes them absolute before use.
    Paths paths;
};
struct TagsOptions {
    std::vector<std::string> tags;
    Paths paths;
    // The folder walked by name-tags set-below.
    std::string dir;
};
struct MemoOptions {
    std::string path;
    std::string text;
};
struct AttachOptions {
    std::string host;
    std::string name;
    // get writes into the current folder unless -o names another.
    std::string outDir = ".";
    Paths sources;
};

// Reports the failures, prints the JSON array or one text line per good result.
template <typename TextLine>
void printResults(Context& context, const std::vector<ObjectResult>& results, TextLine textLine) {
    // Failures reach standard error in both modes. Under --json they also stay in the array with
    // their error fields, while the text form prints lines for good results only.
    nlohmann::json array = nlohmann::json::array();
    for (const auto& result : results) {
        if (!result.ok()) {
            reportObjectFailure(context, result);
        }
        if (context.json) {
            array.push_back(resultJson(result));
        } else if (result.ok()) {
            // textLine picks the columns for each command, such as the tidy record, the new name
            // or the stored record.
            textLine(result);
        }
    }
    if (context.json) {
        context.printJson(array);
    }
}

// The check differs per command. The first tag it rejects ends the command before any object is
// touched.
bool checkTags(Context& context, const std::vector<std::string>& tags,
               Result<void> (*check)(std::string_view)) {
    for (const auto& tag : tags) {
        if (auto ok = check(tag); !ok) {
            context.reportError(ok.error());
            return false;
        }
    }
    return true;
}

// Memos typed on a terminal or piped in have LF breaks; the store keeps CR LF as the memo box
// writes them.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An LF gets a CR only when none precedes it, and the i == 0 test keeps text[i - 1] in
        // range. Example: "a\nb\r\nc" becomes "a\r\nb\r\nc", and the existing CR LF is not
        // doubled.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

void registerShow(CLI::App& app, Context& context) {
    // The shared_ptr kept by the callback holds the storage CLI11 fills after this function
    // returns.
    auto args = std::make_shared<PathsOptions>();
    CLI::App* show = subcommand(&app, "show", "show the record, memo and attachments of objects");
    show->add_option("paths", args->paths, "files or folders")->required();
    show->callback([&context, args] {
        nlohmann::json array = nlohmann::json::array();
        // Each path is read on its own, so one failure does not stop the others.
        for (const auto& path : absolutePaths(args->paths)) {
            auto data = readObjectData(*context.streams, *context.files, path);
            if (!data) {
                reportObjectFailure(context, path.string(), data.error());
                continue;
            }
            // Parts that could not be read are reported, but the object is still printed with what
            // was read.
            for (const auto& part : data->unreadable) {
                reportObjectFailure(context, path.string(), part);
            }
            if (data->kind == ObjectKind::File) {
                warnFormsDiffer(path, store::kTagStream);
                warnFormsDiffer(path, store::kMemoStream);
            }
            if (!context.json) {
                // The text form is the path and the tidy record, tab-separated; memo and
                // attachments appear only under --json.
                std::cout << textField(path.string()) << '\t' << textField(data->tidy) << '\n';
                continue;
            }
            nlohmann::json attachments = nlohmann::json::array();
            for (const auto& a : data->attachments) {
                attachments.push_back({{"name", a.name}, {"crc", a.crc}});
            }
            // The record appears both as stored and tidied, and recordElements splits the stored
            // one into elements.
            array.push_back({{"path", path.string()},
                             {"kind", kindName(data->kind)},
                             {"record", data->stored},
                             {"tidy", data->tidy},
                             {"elements", recordElements(data->stored)},
                             {"memo", data->memo},
                             {"attachments", attachments}});
        }
        if (context.json) {
            // One array is printed after the loop, holding every object that could be read.
            context.printJson(array);
        }
    });
}

void registerTag(CLI::App& app, Context& context) {
    CLI::App* tag = commandGroup(app, "tag", "read and change the tags of files and folders");
    tag->fallthrough();  // the global options may follow the subcommand
    auto setArgs = std::make_shared<TagsOptions>();
    CLI::App* set = subcommand(tag, "set", "replace the records by these tags");
    addTagOption(set, setArgs->tags);
    set->add_option("paths", setArgs->paths, "files or folders")->required();
    set->callback([&context, setArgs] {
        // The tags are checked before the store is opened, so a bad tag changes nothing.
        if (!checkTags(context, setArgs->tags, checkTypedTag)) {
            return;
        }
        TagStore store(*context.streams, *context.files);
        // Each good result prints its path and the tidy record written.
        printResults(context, setRecords(store, absolutePaths(setArgs->paths), setArgs->tags),
                     [](const ObjectResult& r) {
                         std::cout << textField(r.path.string()) << '\t' << textField(r.tidy)
                                   << '\n';
                     });
    });

    auto clearArgs = std::make_shared<PathsOptions>();
    CLI::App* clear = subcommand(tag, "clear", "delete the records and their mirror lines");
    clear->add_option("paths", clearArgs->paths, "files or folders")->required();
    clear->callback([&context, clearArgs] {
        // The paths are made absolute once, because both the kind check and clearRecords use them.
        const auto paths = absolutePaths(clearArgs->paths);
        // The same refusal as every tagging command: files and folders are never mixed.
        if (auto kind = selectionKind(paths); !kind) {
            context.reportError(kind.error().error());
            return;
        }
        TagStore store(*context.streams, *context.files);
        printResults(context, clearRecords(store, paths), [](const ObjectResult& r) {
            std::cout << textField(r.path.string()) << '\n';
        });
    });
}

void registerMemo(CLI::App& app, Context& context) {
    CLI::App* memo = commandGroup(app, "memo", "read and change memos");
    memo->fallthrough();  // the global options may follow the subcommand
    auto getArgs = std::make_shared<MemoOptions>();
    CLI::App* get = subcommand(memo, "get", "print the memo");
    get->add_option("path", getArgs->path, "file or folder")->required();
    get->callback([&context, getArgs] {
        auto memoText =
            MemoStore(*context.streams, *context.files).readMemo(absolutePath(getArgs->path));
        if (!memoText) {
            // A read failure is reported under the absolute path, the same path that was read.
            reportObjectFailure(context, absolutePath(getArgs->path).string(), memoText.error());
        } else if (context.json) {
            context.printJson(
                {{"path", absolutePath(getArgs->path).string()}, {"memo", *memoText}});
        } else {
            // The memo is printed as stored, with no newline added.
            std::cout << *memoText;
        }
    });

    auto setArgs = std::make_shared<MemoOptions>();
    CLI::App* set = subcommand(memo, "set", "set the memo from TEXT or standard input");
    set->add_option("path", setArgs->path, "file or folder")->required();
    set->add_option("text", setArgs->text, "the memo; absent or - reads standard input");
    // The subcommand pointer is captured so the callback can ask whether TEXT was given at all.
    set->callback([&context, setArgs, set] {
        std::string memoText = setArgs->text;
        // An absent TEXT or "-" reads standard input up to its end, so a piped memo can span
        // lines.
        if (set->count("text") == 0 || setArgs->text == "-") {
            memoText.assign(std::istreambuf_iterator<char>(std::cin), {});
        }
        auto written = MemoStore(*context.streams, *context.files)
                           .writeMemo(absolutePath(setArgs->path), withCrLf(memoText));
        if (!written) {
            reportObjectFailure(context, absolutePath(setArgs->path).string(), written.error());
        }
    });

    auto delArgs = std::make_shared<MemoOptions>();
    CLI::App* del = subcommand(memo, "delete", "delete the memo");
    del->add_option("path", delArgs->path, "file or folder")->required();
    del->callback([&context, delArgs] {
        auto deleted =
            MemoStore(*context.streams, *context.files).deleteMemo(absolutePath(delArgs->path));
        if (!deleted) {
            reportObjectFailure(context, absolutePath(delArgs->path).string(), deleted.error());
        }
    });

    auto belowArgs = std::make_shared<MemoOptions>();
    CLI::App* below = subcommand(memo, "clear-below", "delete the memos of every file below DIR");
    below->add_option("dir", belowArgs->path, "folder")->required();
    below->callback([&context, belowArgs] {
        const auto folder = absolutePath(belowArgs->path);
        // The walk gets the progress callback when progress is shown.
        auto summary = clearMemosBelow(*context.streams, *context.files, folder,
                                       walkOptions(context, "files"));
        // printBelowSummary clears the progress line, reports each failure and prints the count of
        // changed files.
        printBelowSummary(context, folder, summary, "files");
    });
}

void printAttachment(const Context& context, const Attachment& a, nlohmann::json& array,
                     bool damaged = false) {
    if (context.json) {
        // The damaged member is added only when true, so an intact attachment carries just name
        // and crc.
        nlohmann::json entry = {{"name", a.name}, {"crc", a.crc}};
        if (damaged) {
            entry["damaged"] = true;
        }
        array.push_back(std::move(entry));
    } else {
        // The text form is name and checksum, with a third column only for a damaged stream.
        std::cout << textField(a.name) << '\t' << a.crc << (damaged ? "\tdamaged" : "") << '\n';
    }
}

void registerAttach(CLI::App& app, Context& context) {
    CLI::App* attach = commandGroup(app, "attach", "attachments of a file");
    attach->fallthrough();  // the global options may follow the subcommand
    // Each call builds a fresh AttachmentStore over the context's streams and files.
    auto store = [&context] { return AttachmentStore(*context.streams, *context.files); };

    auto listArgs = std::make_shared<AttachOptions>();
    CLI::App* list = subcommand(attach, "list", "list the attachments");
    list->add_option("file", listArgs->host, "host file")->required();
    list->callback([&context, listArgs, store] {
        auto attachments = store().list(absolutePath(listArgs->host));
        if (!attachments) {
            reportObjectFailure(context, absolutePath(listArgs->host).string(),
                                attachments.error());
            return;
        }
        nlohmann::json array = nlohmann::json::array();
        for (const auto& a : *attachments) {
            // A stream whose content does not match its checksum (a write killed halfway) is
            // listed as damaged, never as a normal attachment.
            auto intact = store().isIntact(absolutePath(listArgs->host), a);
            // isIntact returns a result. Only a check that succeeded and found a mismatch marks
            // the attachment damaged; a check that failed itself lists it like the others.
            printAttachment(context, a, array, intact && !*intact);
        }
        if (context.json) {
            context.printJson(array);
        }
        // An empty list ends as nothing-found, after the empty JSON array has been printed.
        if (attachments->empty()) {
            context.exitStatus = kNothingFound;
        }
    });

    auto addArgs = std::make_shared<AttachOptions>();
    CLI::App* add = subcommand(attach, "add", "attach files");
    add->add_option("file", addArgs->host, "host file")->required();
    add->add_option("sources", addArgs->sources, "files to attach")->required();
    add->callback([&context, addArgs, store] {
        nlohmann::json array = nlohmann::json::array();
        // Each source is attached on its own. A failure is reported under that source's path, and
        // the attachments that were added are still printed.
        for (const auto& source : addArgs->sources) {
            auto added = store().add(absolutePath(addArgs->host), absolutePath(source));
            if (added) {
                printAttachment(context, *added, array);
            } else {
                reportObjectFailure(context, absolutePath(source).string(), added.error());
            }
        }
        if (context.json) {
            context.printJson(array);
        }
    });

    auto getArgs = std::make_shared<AttachOptions>();
    CLI::App* get = subcommand(attach, "get", "write an attachment's bytes to DIR/NAME");
    get->add_option("file", getArgs->host, "host file")->required();
    get->add_option("name", getArgs->name, "NAME or NAME%%CRC")->required();
    get->add_option("-o,--output", getArgs->outDir, "target folder (default: the current folder)");
    get->callback([&context, getArgs, store] {
        auto attachments = store();
        auto found = attachments.find(absolutePath(getArgs->host), getArgs->name);
        // A failed find is carried into written, so both the lookup and the extraction fail
        // through one report.
        auto written = found ? attachments.extract(absolutePath(getArgs->host), *found,
                                                   absolutePath(getArgs->outDir))
                             : Result<std::filesystem::path>(std::unexpected(found.error()));
        if (!written) {
            // Either failure is reported under the host file's path.
            reportObjectFailure(context, absolutePath(getArgs->host).string(), written.error());
        } else if (context.json) {
            context.printJson({{"path", written->string()}});
        } else {
            // The printed path is where the bytes were written.
            std::cout << textField(written->string()) << '\n';
        }
    });

    auto delArgs = std::make_shared<AttachOptions>();
    CLI::App* del = subcommand(attach, "delete", "delete one attachment");
    del->add_option("file", delArgs->host, "host file")->required();
    del->add_option("name", delArgs->name, "NAME or NAME%%CRC")->required();
    del->callback([&context, delArgs, store] {
        auto attachments = store();
        auto found = attachments.find(absolutePath(delArgs->host), delArgs->name);
        // The same pattern as get: a failed find becomes the result of remove.
        auto removed = found ? attachments.remove(absolutePath(delArgs->host), *found)
                             : Result<void>(std::unexpected(found.error()));
        if (!removed) {
            reportObjectFailure(context, absolutePath(delArgs->host).string(), removed.error());
        }
    });

    auto clearArgs = std::make_shared<AttachOptions>();
    CLI::App* clear = subcommand(attach, "clear", "delete every attachment");
    clear->add_option("file", clearArgs->host, "host file")->required();
    clear->callback([&context, clearArgs, store] {
        // Clearing prints nothing when it succeeds; only a failure shows, under the host path.
        if (auto cleared = store().clear(absolutePath(clearArgs->host)); !cleared) {
            reportObjectFailure(context, absolutePath(clearArgs->host).string(), cleared.error());
        }
    });
}

void printRename(const ObjectResult& r) {
    // The text line is the old path and the new one, tab-separated.
    std::cout << textField(r.oldPath.string()) << '\t' << textField(r.path.string()) << '\n';
}

void registerNameTags(CLI::App& app, Context& context) {
    CLI::App* group = commandGroup(app, "name-tags", "tags written into file names");
    group->fallthrough();  // the global options may follow the subcommand
    auto applyArgs = std::make_shared<TagsOptions>();
    CLI::App* apply = subcommand(group, "apply", "rename files by the tags and write the record");
    addTagOption(apply, applyArgs->tags);
    apply->add_option("files", applyArgs->paths, "files")->required();
    apply->callback([&context, applyArgs] {
        TagStore store(*context.streams, *context.files);
        // The result holds either a per-file list or one error for the whole call. That error is
        // reported once, and nothing is printed.
        auto results = applyNameTags(store, absolutePaths(applyArgs->paths), applyArgs->tags);
        if (!results) {
            context.reportError(results.error());
            return;
        }
        printResults(context, *results, printRename);
    });

    auto restoreArgs = std::make_shared<TagsOptions>();
    CLI::App* restore =
        subcommand(group, "restore", "write the records from the names' tag blocks");
    restore->add_option("files", restoreArgs->paths, "files")->required();
    restore->callback([&context, restoreArgs] {
        TagStore store(*context.streams, *context.files);
        printResults(context, restoreFromNames(store, absolutePaths(restoreArgs->paths)),
                     [](const ObjectResult& r) {
                         // Each restored file prints its path and the record now stored.
                         std::cout << textField(r.path.string()) << '\t' << textField(r.stored)
                                   << '\n';
                     });
    });

    auto stripArgs = std::make_shared<TagsOptions>();
    CLI::App* strip = subcommand(group, "strip", "remove the tag blocks from the names");
    strip->add_option("files", stripArgs->paths, "files")->required();
    strip->callback([&context, stripArgs] {
        TagStore store(*context.streams, *context.files);
        printResults(context, stripNameTags(store, absolutePaths(stripArgs->paths)), printRename);
    });

    auto belowArgs = std::make_shared<TagsOptions>();
    CLI::App* below =
        subcommand(group, "set-below", "replace the name tags of every file below DIR");
    addTagOption(below, belowArgs->tags);
    below->add_option("dir", belowArgs->dir, "folder")->required();
    below->callback([&context, belowArgs] {
        TagStore store(*context.streams, *context.files);
        BatchOptions options = walkOptions(context, "files");
        options.computeMark = false;
        if (!context.json) {
            // In text mode each renamed file is printed as the walk reaches it, so a long walk
            // shows its output as it goes. Under --json the output waits for the summary.
            options.onObject = [](const ObjectResult& r) {
                if (r.ok()) {
                    printRename(r);
                }
            };
        }
        const auto folder = absolutePath(belowArgs->dir);
        auto summary = setNameTagsBelow(store, folder, belowArgs->tags, options);
        // The progress line is cleared before an error or a failure is written.
        endProgress(context);
        if (!summary) {
            context.reportError(summary.error());
            return;
        }
        if (context.json) {
            // The JSON summary covers the walk's object count, the changed count and the failures.
            printBelowSummary(context, folder, *summary, "files");
            return;
        }
        // The renames were already printed during the walk, so text mode only reports the failures
        // and prints no count line.
        for (const auto& failure : summary->failures) {
            reportObjectFailure(context, failure.oldPath.string(), *failure.error);
        }
    });
}

}  // namespace

void registerStoreCommands(CLI::App& app, Context& context) {
    // The store command groups are registered one after another on the same app.
    registerShow(app, context);
    registerTag(app, context);
    registerMemo(app, context);
    registerAttach(app, context);
    registerNameTags(app, context);
}

}  // namespace qm::cli
