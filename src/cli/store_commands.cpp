// Object data on the command line: show, tag set/clear, memos, attachments and file-name tags.
// Each command calls the same core operation as the window's command and prints one line per
// object; failures go to standard error as "PATH: reason" and leave exit status 3.
#include <unistd.h>

#include <iostream>
#include <iterator>

#include "cli/commands.h"
#include "cli/object_output.h"
#include "cli/text_field.h"
#include "core/store/attachments.h"
#include "core/store/memo.h"
#include "core/store/name_tags.h"
#include "core/store/object_data.h"
#include "core/store/record_update.h"
#include "core/store/tag_store.h"
#include "core/tagging/selection.h"

namespace qm::cli {

namespace {

using Paths = std::vector<std::string>;

std::vector<std::filesystem::path> absolutePaths(const Paths& given) {
    std::vector<std::filesystem::path> paths;
    for (const auto& path : given) {
        paths.push_back(absolutePath(path));
    }
    return paths;
}

// Reports the failures, prints the JSON array or one text line per good result.
template <typename TextLine>
void printResults(Context& context, const std::vector<ObjectResult>& results, TextLine textLine) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& result : results) {
        if (!result.ok()) {
            reportObjectFailure(context, result);
        }
        if (context.json) {
            array.push_back(resultJson(result));
        } else if (result.ok()) {
            textLine(result);
        }
    }
    if (context.json) {
        context.printJson(array);
    }
}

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
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

CLI::App* subcommand(CLI::App* parent, const std::string& name, const std::string& help) {
    CLI::App* sub = parent->add_subcommand(name, help);
    sub->fallthrough();  // the global options may follow the subcommand
    return sub;
}

void registerShow(CLI::App& app, Context& context) {
    static Paths paths;
    CLI::App* show = subcommand(&app, "show", "show the record, memo and attachments of objects");
    show->add_option("paths", paths, "files or folders")->required();
    show->callback([&context] {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& path : absolutePaths(paths)) {
            auto data = readObjectData(*context.streams, *context.files, path);
            if (!data) {
                reportObjectFailure(context, path.string(), data.error());
                continue;
            }
            for (const auto& part : data->unreadable) {
                reportObjectFailure(context, path.string(), part);
            }
            if (!context.json) {
                std::cout << textField(path.string()) << '\t' << textField(data->tidy) << '\n';
                continue;
            }
            nlohmann::json attachments = nlohmann::json::array();
            for (const auto& a : data->attachments) {
                attachments.push_back({{"name", a.name}, {"crc", a.crc}});
            }
            array.push_back({{"path", path.string()},
                             {"kind", kindName(data->kind)},
                             {"record", data->stored},
                             {"tidy", data->tidy},
                             {"elements", recordElements(data->stored)},
                             {"memo", data->memo},
                             {"attachments", attachments}});
        }
        if (context.json) {
            context.printJson(array);
        }
    });
}

void registerTag(CLI::App& app, Context& context) {
    CLI::App* tag = commandGroup(app, "tag", "read and change the tags of files and folders");
    tag->fallthrough();  // the global options may follow the subcommand
    static std::vector<std::string> setTags;
    static Paths setPaths;
    CLI::App* set = subcommand(tag, "set", "replace the records by these tags");
    set->add_option("-t,--tag", setTags, "a tag (repeat for more)")
        ->allow_extra_args(false)
        ->required();
    set->add_option("paths", setPaths, "files or folders")->required();
    set->callback([&context] {
        if (!checkTags(context, setTags, checkTypedTag)) {
            return;
        }
        TagStore store(*context.streams, *context.files);
        printResults(context, setRecords(store, absolutePaths(setPaths), setTags),
                     [](const ObjectResult& r) {
                         std::cout << textField(r.path.string()) << '\t' << textField(r.tidy)
                                   << '\n';
                     });
    });

    static Paths clearPaths;
    CLI::App* clear = subcommand(tag, "clear", "delete the records and their mirror lines");
    clear->add_option("paths", clearPaths, "files or folders")->required();
    clear->callback([&context] {
        const auto paths = absolutePaths(clearPaths);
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
    static std::string path;
    static std::string text;

    CLI::App* get = subcommand(memo, "get", "print the memo");
    get->add_option("path", path, "file or folder")->required();
    get->callback([&context] {
        auto memoText = MemoStore(*context.streams, *context.files).readMemo(absolutePath(path));
        if (!memoText) {
            reportObjectFailure(context, absolutePath(path).string(), memoText.error());
        } else if (context.json) {
            context.printJson({{"path", absolutePath(path).string()}, {"memo", *memoText}});
        } else {
            std::cout << *memoText;
        }
    });

    CLI::App* set = subcommand(memo, "set", "set the memo from TEXT or standard input");
    set->add_option("path", path, "file or folder")->required();
    set->add_option("text", text, "the memo; absent or - reads standard input");
    set->callback([&context, set] {
        std::string memoText = text;
        if (set->count("text") == 0 || text == "-") {
            memoText.assign(std::istreambuf_iterator<char>(std::cin), {});
        }
        auto written = MemoStore(*context.streams, *context.files)
                           .writeMemo(absolutePath(path), withCrLf(memoText));
        if (!written) {
            reportObjectFailure(context, absolutePath(path).string(), written.error());
        }
    });

    CLI::App* del = subcommand(memo, "delete", "delete the memo");
    del->add_option("path", path, "file or folder")->required();
    del->callback([&context] {
        auto deleted = MemoStore(*context.streams, *context.files).deleteMemo(absolutePath(path));
        if (!deleted) {
            reportObjectFailure(context, absolutePath(path).string(), deleted.error());
        }
    });

    CLI::App* below = subcommand(memo, "clear-below", "delete the memos of every file below DIR");
    below->add_option("dir", path, "folder")->required();
    below->callback([&context] {
        const auto folder = absolutePath(path);
        auto summary = clearMemosBelow(*context.streams, *context.files, folder,
                                       walkOptions(context, "files"));
        printBelowSummary(context, folder, summary, "files");
    });
}

void printAttachment(const Context& context, const Attachment& a, nlohmann::json& array) {
    if (context.json) {
        array.push_back({{"name", a.name}, {"crc", a.crc}});
    } else {
        std::cout << textField(a.name) << '\t' << a.crc << '\n';
    }
}

void registerAttach(CLI::App& app, Context& context) {
    CLI::App* attach = commandGroup(app, "attach", "attachments of a file");
    attach->fallthrough();  // the global options may follow the subcommand
    static std::string host;
    static std::string name;
    static std::string outDir = ".";
    static Paths sources;
    auto store = [&context] { return AttachmentStore(*context.streams, *context.files); };

    CLI::App* list = subcommand(attach, "list", "list the attachments");
    list->add_option("file", host, "host file")->required();
    list->callback([&context, store] {
        auto attachments = store().list(absolutePath(host));
        if (!attachments) {
            reportObjectFailure(context, absolutePath(host).string(), attachments.error());
            return;
        }
        nlohmann::json array = nlohmann::json::array();
        for (const auto& a : *attachments) {
            printAttachment(context, a, array);
        }
        if (context.json) {
            context.printJson(array);
        }
        if (attachments->empty()) {
            context.exitStatus = kNothingFound;
        }
    });

    CLI::App* add = subcommand(attach, "add", "attach files");
    add->add_option("file", host, "host file")->required();
    add->add_option("sources", sources, "files to attach")->required();
    add->callback([&context, store] {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& source : sources) {
            auto added = store().add(absolutePath(host), absolutePath(source));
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

    CLI::App* get = subcommand(attach, "get", "write an attachment's bytes to DIR/NAME");
    get->add_option("file", host, "host file")->required();
    get->add_option("name", name, "NAME or NAME%%CRC")->required();
    get->add_option("-o,--output", outDir, "target folder (default: the current folder)");
    get->callback([&context, store] {
        auto attachments = store();
        auto found = attachments.find(absolutePath(host), name);
        auto written = found ? attachments.extract(absolutePath(host), *found, absolutePath(outDir))
                             : Result<std::filesystem::path>(std::unexpected(found.error()));
        if (!written) {
            reportObjectFailure(context, absolutePath(host).string(), written.error());
        } else if (context.json) {
            context.printJson({{"path", written->string()}});
        } else {
            std::cout << textField(written->string()) << '\n';
        }
    });

    CLI::App* del = subcommand(attach, "delete", "delete one attachment");
    del->add_option("file", host, "host file")->required();
    del->add_option("name", name, "NAME or NAME%%CRC")->required();
    del->callback([&context, store] {
        auto attachments = store();
        auto found = attachments.find(absolutePath(host), name);
        auto removed = found ? attachments.remove(absolutePath(host), *found)
                             : Result<void>(std::unexpected(found.error()));
        if (!removed) {
            reportObjectFailure(context, absolutePath(host).string(), removed.error());
        }
    });

    CLI::App* clear = subcommand(attach, "clear", "delete every attachment");
    clear->add_option("file", host, "host file")->required();
    clear->callback([&context, store] {
        if (auto cleared = store().clear(absolutePath(host)); !cleared) {
            reportObjectFailure(context, absolutePath(host).string(), cleared.error());
        }
    });
}

void printRename(const ObjectResult& r) {
    std::cout << textField(r.oldPath.string()) << '\t' << textField(r.path.string()) << '\n';
}

void registerNameTags(CLI::App& app, Context& context) {
    CLI::App* group = commandGroup(app, "name-tags", "tags written into file names");
    group->fallthrough();  // the global options may follow the subcommand
    static std::vector<std::string> tags;
    static Paths files;
    static std::string dir;

    CLI::App* apply = subcommand(group, "apply", "rename files by the tags and write the record");
    apply->add_option("-t,--tag", tags, "a tag (repeat for more)")
        ->allow_extra_args(false)
        ->required();
    apply->add_option("files", files, "files")->required();
    apply->callback([&context] {
        TagStore store(*context.streams, *context.files);
        auto results = applyNameTags(store, absolutePaths(files), tags);
        if (!results) {
            context.reportError(results.error());
            return;
        }
        printResults(context, *results, printRename);
    });

    CLI::App* restore =
        subcommand(group, "restore", "write the records from the names' tag blocks");
    restore->add_option("files", files, "files")->required();
    restore->callback([&context] {
        TagStore store(*context.streams, *context.files);
        printResults(
            context, restoreFromNames(store, absolutePaths(files)), [](const ObjectResult& r) {
                std::cout << textField(r.path.string()) << '\t' << textField(r.stored) << '\n';
            });
    });

    CLI::App* strip = subcommand(group, "strip", "remove the tag blocks from the names");
    strip->add_option("files", files, "files")->required();
    strip->callback([&context] {
        TagStore store(*context.streams, *context.files);
        printResults(context, stripNameTags(store, absolutePaths(files)), printRename);
    });

    CLI::App* below =
        subcommand(group, "set-below", "replace the name tags of every file below DIR");
    below->add_option("-t,--tag", tags, "a tag (repeat for more)")
        ->allow_extra_args(false)
        ->required();
    below->add_option("dir", dir, "folder")->required();
    below->callback([&context] {
        TagStore store(*context.streams, *context.files);
        BatchOptions options = walkOptions(context, "files");
        options.computeMark = false;
        if (!context.json) {
            options.onObject = [](const ObjectResult& r) {
                if (r.ok()) {
                    printRename(r);
                }
            };
        }
        const auto folder = absolutePath(dir);
        auto summary = setNameTagsBelow(store, folder, tags, options);
        endProgress(context);
        if (!summary) {
            context.reportError(summary.error());
            return;
        }
        if (context.json) {
            printBelowSummary(context, folder, *summary, "files");
            return;
        }
        for (const auto& failure : summary->failures) {
            reportObjectFailure(context, failure.oldPath.string(), *failure.error);
        }
    });
}

}  // namespace

void registerStoreCommands(CLI::App& app, Context& context) {
    registerShow(app, context);
    registerTag(app, context);
    registerMemo(app, context);
    registerAttach(app, context);
    registerNameTags(app, context);
}

}  // namespace qm::cli
