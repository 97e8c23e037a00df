// Each group of quillmark-cli commands registers its subcommands on the application.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace qm::cli {

// The command group NAME ("tag", "memo", …), created by the first register function that asks.
inline CLI::App* commandGroup(CLI::App& app, const std::string& name, const std::string& help) {
    for (CLI::App* sub : app.get_subcommands({})) {
        if (sub->get_name() == name) {
            return sub;
        }
    }
    CLI::App* group = app.add_subcommand(name, help);
    group->require_subcommand(1);
    return group;
}

void registerStoreCommands(CLI::App& app,
                           Context& context);  // show, tag set/clear, memo, attach, name-tags
void registerTaggingCommands(CLI::App& app, Context& context);  // tag add/remove/below, folder-tags
void registerSearchCommands(CLI::App& app, Context& context);  // search, search-memo, search-export
void registerMaintenanceCommands(CLI::App& app,
                                 Context& context);                // export, reorganise, rename-tag
void registerDictionaryCommands(CLI::App& app, Context& context);  // dict
void registerDoctorCommands(CLI::App& app, Context& context);      // doctor, interop xdg
void registerFileCommands(CLI::App& app, Context& context);        // copy, move, trash
void registerGuardCommands(CLI::App& app, Context& context);       // guard

}  // namespace qm::cli
