// What every quillmark-cli command shares: the program folder, the platform services, the
// output options and the exit status the command leaves.
#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/platform/error.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/settings/samba_shares.h"
#include "core/walk/job_slot.h"

namespace qm::cli {

enum ExitStatus : int {
    kDone = 0,
    kNothingFound = 1,
    kUsage = 2,
    kSomeFailed = 3,
};

// Warns on standard error that a write replaced a stream's differing value in Samba's form.
void warnFormsReplaced(const std::filesystem::path& object, std::string_view stream,
                       const DifferingForms& was);
// Warns on standard error when an object keeps a stream in both forms with different values:
// `show` prints the plain one.
void warnFormsDiffer(const std::filesystem::path& object, std::string_view stream);

struct Context {
    std::string home;  // --home; empty: the usual program folder
    bool json = false;
    bool quiet = false;
    int exitStatus = kDone;
    // New streams below the Samba-shared folders of this program folder's config.ini take
    // Samba's form; the folder is known only once the command line is read.
    std::unique_ptr<StreamStore> streams = makeSystemStreamStore(
        sambaShareTest([this] { return programFolder(); }), warnFormsReplaced);
    std::unique_ptr<FileIo> files = makeSystemFileIo();

    std::filesystem::path programFolder() const;
    // The job slot of the program folder, made on first use (after --home is known).
    JobSlot& jobSlot();
    // Reports one failed object as "PATH: reason" and marks the run as partly failed.
    void reportFailure(const std::string& path, const Error& error);
    // Reports an error that ends the command, with the exit status its code maps to (and, under
    // --json, as the JSON document on standard output).
    void reportError(const Error& error);
    // Prints a JSON document when --json was given.
    void printJson(const nlohmann::json& document) const;

private:
    std::optional<JobSlot> m_jobSlot;
};

// The one table from error codes to exit statuses: a refused argument is a wrong command line,
// anything else a failure.
int exitStatusFor(const Error& error);

// {"code": "not_found", "message": ..., "path": ...}
nlohmann::json errorJson(const Error& error);

// A path as given on the command line, made absolute.
std::filesystem::path absolutePath(const std::string& given);

}  // namespace qm::cli
