// quillmark-cli: the headless face of every core operation.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/commands.h"

// Every command callback holds this Context by reference, and it lives until main returns.
int main(int argc, char* argv[]) {
    qm::cli::Context context;
    CLI::App app{
        "Quillmark on the command line: tags, memos, attachments, search, maintenance, "
        "file operations"};
    app.name("quillmark-cli");
    // Zero or one subcommand is accepted. Zero is caught after parsing, prints the help, and
    // returns kUsage.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("quillmark-cli ") + QUILLMARK_VERSION);
    app.add_option("--home", context.home, "program folder (overrides QUILLMARK_HOME)");
    app.add_flag("--json", context.json, "print one JSON document instead of text");
    app.add_flag("--quiet", context.quiet, "print no progress (guard: no line per restore)");

    qm::cli::registerStoreCommands(app, context);
    qm::cli::registerTaggingCommands(app, context);
    qm::cli::registerSearchCommands(app, context);
    qm::cli::registerMaintenanceCommands(app, context);
    qm::cli::registerDictionaryCommands(app, context);
    qm::cli::registerDoctorCommands(app, context);
    qm::cli::registerFileCommands(app, context);
    qm::cli::registerGuardCommands(app, context);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, version or parse message and gives 0 for --help and --version.
        // Every other parse error maps to kUsage.
        int rc = app.exit(e);
        return rc == 0 ? 0 : qm::cli::kUsage;
    }
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
        return qm::cli::kUsage;
    }
    // The status set by the command callback, which CLI11 ran inside parse.
    return context.exitStatus;
}
