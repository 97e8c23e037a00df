// How the object commands of quillmark-cli report: failures as "PATH: reason" on standard error,
// results as JSON, progress of folder walks on a terminal, and the summary of a walk below a
// folder. Shared by every command group that changes objects.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/cli_context.h"
#include "core/store/object_result.h"

namespace qm::cli {

// "PATH: reason" on standard error; the run ends with the partly-failed status.
void reportObjectFailure(Context& context, const std::string& path, Error error);
void reportObjectFailure(Context& context, const ObjectResult& result);

const char* kindName(ObjectKind kind);
nlohmann::json resultJson(const ObjectResult& result);

// Progress for folder walks, on standard error and only when it is a terminal.
bool progressShown(const Context& context);
BatchOptions walkOptions(const Context& context, const char* objects);
void endProgress(const Context& context);

// Reports the failures and prints "N of M <objects> changed" (or the JSON summary).
void printBelowSummary(Context& context, const std::filesystem::path& folder,
                       const BelowSummary& summary, const char* objects);

}  // namespace qm::cli
