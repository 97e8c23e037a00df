// quillmark-cli search, search-memo and search-export: the tag search below folders, the memo
// search and the search in an export data file, printing one line per hit, newest first.

#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/commands.h"
#include "cli/object_output.h"
#include "cli/text_field.h"
#include "core/search/export_search.h"
#include "core/search/memo_search.h"
#include "core/search/tag_search.h"
#include "core/settings/config.h"

namespace qm::cli {

namespace {

// CLI11 writes one subcommand's options into this struct: -i and -x fill the two lists, and the
// flags pick which kinds of object are listed.
struct TagOptions {
    std::vector<std::string> included;
    std::vector<std::string> excluded;
    bool files = false;
    bool folders = false;
};

void addTagOptions(CLI::App* command, TagOptions& options) {
    // With extra arguments turned off, each -i or -x takes one tag, so several tags need the
    // option repeated. A following positional DIR or FILE is then not read as a tag.
    command->add_option("-i,--include", options.included, "a tag the record must hold (repeatable)")
        ->allow_extra_args(false);
    command
        ->add_option("-x,--exclude", options.excluded,
                     "a tag the record must not hold (repeatable)")
        ->allow_extra_args(false);
    command->add_flag("--files", options.files, "list files (the default)");
    command->add_flag("--folders", options.folders, "list folders too");
}

// Tags are matched as texts, so an empty one would hold for every record.
bool checkTags(const TagOptions& options, Context& context) {
    // Both lists are checked through pointers to them. The first empty tag ends the command with
    // an invalid-argument error before any search starts.
    for (const auto* list : {&options.included, &options.excluded}) {
        for (const auto& tag : *list) {
            if (tag.empty()) {
                context.reportError(Error{ErrorCode::InvalidArgument, "a tag may not be empty"});
                return false;
            }
        }
    }
    // This is only a warning, and -q suppresses it. matcherOf drops the exclusions in this case.
    if (options.included.empty() && !options.excluded.empty() && !context.quiet) {
        std::cerr << "quillmark-cli: without -i every tagged object is listed; -x is not applied\n";
    }
    return true;
}

TagMatcher matcherOf(const TagOptions& options) {
    // Without included tags the default matcher is used and the excluded list is ignored, which is
    // what checkTags warns about.
    if (options.included.empty()) {
        return TagMatcher{};
    }
    return TagMatcher(options.included, options.excluded);
}

ResultKinds kindsOf(const TagOptions& options) {
    // Files are always listed; --folders adds folders to them.
    return ResultKinds{true, options.folders};
}

const char* kindText(const ResultRow& row) {
    return row.kind == ObjectKind::File ? "file" : "folder";
}

nlohmann::json rowJson(const ResultRow& row) {
    return {{"kind", kindText(row)}, {"path", row.path()},  {"name", row.name},
            {"folder", row.folder},  {"type", row.type},    {"tags", row.tags},
            {"time", row.timeText},  {"marked", row.marked}};
}

// The text form is kind, path, tags and time separated by tabs, and the path and tags pass through
// textField. Each row ends with a newline.
std::string rowLine(const ResultRow& row) {
    std::string out;
    out.append(kindText(row)).append("\t").append(textField(row.path())).append("\t");
    out.append(textField(row.tags)).append("\t").append(row.timeText).append("\n");
    return out;
}

void noteNothingFound(Context& context, std::size_t rows) {
    // Only a run that otherwise succeeded becomes nothing-found. A status already set by a
    // reported failure is kept.
    if (rows == 0 && context.exitStatus == kDone) {
        context.exitStatus = kNothingFound;
    }
}

void printRows(Context& context, const std::vector<ResultRow>& rows, nlohmann::json extra = {}) {
    if (context.json) {
        // The extra members, such as counts or unreadable, go into the same document as rows.
        // Anything but an object is replaced by an empty one, so the default {} argument, which is
        // a JSON null, gives a document holding rows alone.
        nlohmann::json document = extra.is_object() ? std::move(extra) : nlohmann::json::object();
        document["rows"] = nlohmann::json::array();
        for (const auto& row : rows) {
            document["rows"].push_back(rowJson(row));
        }
        context.printJson(document);
    } else {
        std::string out;
        for (const auto& row : rows) {
            out.append(rowLine(row));
        }
        // The whole text is built first and written in one go.
        std::cout << out << std::flush;
    }
    noteNothingFound(context, rows.size());
}

// Prints rows as they are handed over, in the very bytes printRows prints for the same list
// ({"file": FILE, "rows": [...]} under --json, its keys in the order the library sorts them),
// so that a list of millions of rows is never held as a whole.
class RowStream {
public:
    // Opens the document with the file member and the start of the rows array. The library sorts
    // "file" before "rows", which keeps the bytes equal to what printRows prints.
    RowStream(const Context& context, const std::string& file) : m_json(context.json) {
        if (m_json) {
            std::cout << "{\n  \"file\": " << dumped(nlohmann::json(file), 0) << ",\n  \"rows\": [";
        }
    }
    void print(const ResultRow& row) {
        if (!m_json) {
            std::cout << rowLine(row);
        } else {
            // The first row follows the bracket directly and each later row is preceded by a
            // comma, so the array never ends with a trailing comma. Rows sit two levels deep,
            // hence the indent of four.
            std::cout << (m_rows == 0 ? "\n    " : ",\n    ") << dumped(rowJson(row), 4);
        }
        ++m_rows;
    }
    // Ends the document; what was printed stands even when the search failed part-way.
    void finish() {
        if (m_json) {
            // With no rows the array closes as [] right after the opening bracket, as the library
            // writes an empty array. Otherwise the bracket goes on its own line at two spaces.
            std::cout << (m_rows == 0 ? "]" : "\n  ]") << "\n}\n";
        }
        std::cout << std::flush;
    }

private:
    // The value as Context::printJson prints it, each line after the first indented by `indent`.
    static std::string dumped(const nlohmann::json& value, std::size_t indent) {
        // With the replace handler, invalid UTF-8 in a name or tag becomes U+FFFD instead of
        // throwing. Example: a row dumped at indent 2 has its keys at two spaces; four more are
        // added after each newline, giving six, and its closing brace lands at four, as inside the
        // rows array.
        std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        std::string out;
        for (char c : text) {
            out += c;
            if (c == '\n') {
                out.append(indent, ' ');
            }
        }
        return out;
    }

    bool m_json;
    // The number of rows printed so far; it decides whether a comma is needed and how finish
    // closes the array.
    std::size_t m_rows = 0;
};

std::function<void(const WalkStats&)> walkProgress(const Context& context) {
    // An empty function means no progress callback is set for the walk.
    if (!progressShown(context)) {
        return {};
    }
    // Redraws the folder and file counts over the same line by starting with a carriage return.
    return [](const WalkStats& stats) {
        std::fprintf(stderr, "\rsearching: %llu folders, %llu files",
                     static_cast<unsigned long long>(stats.folders),
                     static_cast<unsigned long long>(stats.files));
    };
}

void endProgressLine(const Context& context) {
    if (progressShown(context)) {
        std::fprintf(stderr, "\r\033[K");
    }
}

// The folders to search: those given (each must be a folder), else the default search paths.
std::optional<std::vector<std::string>> searchFolders(const std::vector<std::string>& given,
                                                      Context& context) {
    std::vector<std::string> folders;
    if (given.empty()) {
        // Without DIR, the default search paths are read from the configuration found through the
        // program folder.
        Config config(*context.files, context.programFolder());
        auto defaults = defaultSearchFolders(config.read(config::kDefaultSearchPaths));
        if (!defaults) {
            context.reportError(defaults.error());
            return std::nullopt;
        }
        return *defaults;
    }
    for (const auto& dir : given) {
        auto path = absolutePath(dir);
        std::error_code ec;
        // The error_code form keeps is_directory from throwing, so a path that cannot be checked
        // counts as not a folder. Such a folder is reported and skipped while the other given
        // folders are still searched.
        if (!std::filesystem::is_directory(path, ec)) {
            context.reportFailure(path.string(), Error{ErrorCode::NotFound, "not a folder"});
            continue;
        }
        folders.push_back(path.string());
    }
    // The list may be empty when every given folder failed; runSearch then stops, and only those
    // failures are reported.
    return folders;
}

nlohmann::json countsJson(const TagScanCounts& counts) {
    return {{"folders", counts.folders},
            {"files", counts.files},
            {"taggedFiles", counts.taggedFiles},
            {"folderRecords", counts.folderRecords}};
}

void runSearch(Context& context, const TagOptions& options, const std::vector<std::string>& dirs) {
    if (!checkTags(options, context)) {
        return;
    }
    auto folders = searchFolders(dirs, context);
    if (!folders || folders->empty()) {
        return;
    }
    ParallelWalker walker(context.jobSlot(), context.programFolder() / kPathFileName);
    SearchControl control;
    control.progress = walkProgress(context);
    auto result = runTagSearch(walker, *context.files, *folders, matcherOf(options),
                               kindsOf(options), control);
    // The progress line is cleared before any error or row is written, so neither lands on it.
    endProgressLine(context);
    if (!result) {
        context.reportError(result.error());
        return;
    }
    // Folders the walk could not read are each reported, but they do not stop the listing of what
    // was found.
    for (const auto& skipped : result->unreadable) {
        context.reportFailure(skipped.path, skipped.error);
    }
    nlohmann::json counts = countsJson(result->counts);
    // Example: two unreadable folders give counts.unreadableFolders = 2 beside the scan counts.
    counts["unreadableFolders"] = result->unreadable.size();
    printRows(context, result->rows, nlohmann::json{{"counts", counts}});
}

void runMemoSearch(Context& context, const std::string& keyword, const std::string& dir) {
    if (keyword.empty()) {
        context.reportError(Error{ErrorCode::InvalidArgument, "the keyword may not be empty"});
        return;
    }
    // An empty DIR means the current folder.
    auto folder = absolutePath(dir.empty() ? "." : dir);
    std::error_code ec;
    // As in searchFolders, a path that cannot be checked counts as not a folder.
    if (!std::filesystem::is_directory(folder, ec)) {
        context.reportFailure(folder.string(), Error{ErrorCode::NotFound, "not a folder"});
        return;
    }
    SearchControl control;
    control.progress = walkProgress(context);
    std::vector<UnreadableFolder> unreadable;
    auto rows = searchMemos(*context.streams, *context.files, folder.string(), keyword, control,
                            &unreadable);
    endProgressLine(context);
    if (!rows) {
        context.reportError(rows.error());
        return;
    }
    for (const auto& skipped : unreadable) {
        context.reportFailure(skipped.path, skipped.error);
    }
    // The JSON document carries the number of unreadable folders; each of them was already
    // reported above.
    printRows(context, *rows, nlohmann::json{{"unreadable", unreadable.size()}});
}

void runExportSearch(Context& context, const TagOptions& options, const std::string& file) {
    if (!checkTags(options, context)) {
        return;
    }
    std::filesystem::path chosen;
    if (file.empty()) {
        // Without FILE, the newest export data file in the program folder is searched.
        auto newest = newestExportCandidate(context.programFolder());
        if (!newest) {
            context.reportError(newest.error());
            context.exitStatus = kNothingFound;  // no export file: the search found nothing
            return;
        }
        chosen = *newest;
    } else {
        chosen = absolutePath(file);
    }
    // Read line by line and printed row by row: an export file of a whole disk can be hundreds
    // of megabytes and hold millions of hits.
    std::optional<RowStream> out;
    auto rows =
        forEachExportHit(chosen, matcherOf(options), kindsOf(options), [&](const ResultRow& row) {
            // The stream opens at the first hit. A file that fails before giving any hit therefore
            // leaves standard output untouched, and only the failure is reported.
            if (!out) {
                out.emplace(context, chosen.string());
            }
            out->print(row);
        });
    if (!rows) {
        // A failed read is reported under the export file's path.
        context.reportFailure(chosen.string(), rows.error());
        return;
    }
    if (!out) {
        // With no hits the stream is opened here, so the JSON form still prints the file and an
        // empty rows list.
        out.emplace(context, chosen.string());
    }
    out->finish();
    // The count of hits decides whether the run ends as nothing-found.
    noteNothingFound(context, *rows);
}

}  // namespace

void registerSearchCommands(CLI::App& app, Context& context) {
    // Each option set lives in a shared_ptr that the callback captures, so the storage CLI11
    // writes into outlives this function. The context is captured by reference and must outlive
    // the app.
    auto options = std::make_shared<TagOptions>();
    auto dirs = std::make_shared<std::vector<std::string>>();
    CLI::App* search = app.add_subcommand(
        "search",
        "the tag search: objects below DIR whose record holds every -i tag and no -x tag (a "
        "substring test); without -i every tagged object; without DIR the default search paths");
    addTagOptions(search, *options);
    search->add_option("DIR", *dirs, "folders to search");
    search->callback([&context, options, dirs] { runSearch(context, *options, *dirs); });

    auto keyword = std::make_shared<std::string>();
    auto memoDir = std::make_shared<std::string>();
    CLI::App* memo = app.add_subcommand(
        "search-memo",
        "the memo search: files at every depth below DIR (the current folder by default) and its "
        "direct sub-folders whose memo contains KEYWORD");
    memo->add_option("KEYWORD", *keyword, "the text to find (case counts)")->required();
    memo->add_option("DIR", *memoDir, "the folder to search");
    memo->callback([&context, keyword, memoDir] { runMemoSearch(context, *keyword, *memoDir); });

    // search-export gets its own TagOptions, so tags given to one subcommand never reach the
    // other.
    auto exportOptions = std::make_shared<TagOptions>();
    auto file = std::make_shared<std::string>();
    CLI::App* exported = app.add_subcommand(
        "search-export",
        "the search in an export data file (by default the newest in the program folder): every "
        "tag line holding every -i and no -x tag; without -i every tag line");
    exported->add_option("FILE", *file, "the export data file");
    addTagOptions(exported, *exportOptions);
    exported->callback(
        [&context, exportOptions, file] { runExportSearch(context, *exportOptions, *file); });
}

}  // namespace qm::cli
