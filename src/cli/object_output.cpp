/*
 * Turns the results of object commands into output: failures go through the context's failure
 * report, each result becomes a JSON object, and folder walks get a running count on standard
 * error. printBelowSummary clears that count before it prints the walk's failures and its closing
 * line. The count is drawn only when the run is not quiet and standard error is a terminal, so
 * piped or redirected runs show none.
 */
#include "cli/object_output.h"

#include "core/platform/terminal.h"

namespace qm::cli {

void reportObjectFailure(Context& context, const std::string& path, Error error) {
    context.reportFailure(path, error);
}

void reportObjectFailure(Context& context, const ObjectResult& result) {
    // Callers pass only failed results, whose error is set. The failure is named by the path the
    // object had before any rename.
    reportObjectFailure(context, result.oldPath.string(), *result.error);
}

const char* kindName(ObjectKind kind) {
    return kind == ObjectKind::File ? "file" : "folder";
}

nlohmann::json resultJson(const ObjectResult& result) {
    nlohmann::json item = {
        {"path", result.path.string()}, {"kind", kindName(result.kind)}, {"ok", result.ok()},
        {"changed", result.changed},    {"record", result.stored},       {"tidy", result.tidy},
        {"marked", result.marked}};
    // old_path appears only when the object's path changed, for example through a rename by name
    // tags.
    if (result.oldPath != result.path) {
        item["old_path"] = result.oldPath.string();
    }
    if (result.error) {
        item["error"] = result.error->message;
        item["error_code"] = errorCodeName(result.error->code);
    }
    return item;
}

bool progressShown(const Context& context) {
    return !context.quiet && isTerminal(StandardStream::Error);
}

BatchOptions walkOptions(const Context& context, const char* objects) {
    BatchOptions options;
    if (progressShown(context)) {
        // The counter lives inside the mutable lambda, so it keeps counting across calls. The line
        // is redrawn at 100, 200 and so on, each time over itself because of the leading carriage
        // return.
        options.progress = [count = size_t{0}, objects](const std::filesystem::path&) mutable {
            if (++count % 100 == 0) {
                std::cerr << '\r' << count << ' ' << objects << std::flush;
            }
        };
    }
    return options;
}

void endProgress(const Context& context) {
    if (progressShown(context)) {
        // A carriage return followed by the terminal's erase-to-end-of-line sequence wipes the
        // count, so the next output starts on a clean line.
        std::cerr << "\r\033[K" << std::flush;
    }
}

void printBelowSummary(Context& context, const std::filesystem::path& folder,
                       const BelowSummary& summary, const char* objects) {
    endProgress(context);
    for (const auto& failure : summary.failures) {
        reportObjectFailure(context, failure);
    }
    if (context.json) {
        nlohmann::json failures = nlohmann::json::array();
        for (const auto& failure : summary.failures) {
            failures.push_back(resultJson(failure));
        }
        context.printJson({{"folder", folder.string()},
                           {"objects", summary.objects},
                           {"changed", summary.changed},
                           {"failures", failures}});
    } else if (!context.quiet) {
        std::cout << summary.changed << " of " << summary.objects << ' ' << objects << " changed\n";
    }
}

}  // namespace qm::cli
