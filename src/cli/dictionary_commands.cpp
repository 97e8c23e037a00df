// quillmark-cli dict: list, add to, export, import and password-protect the tag dictionary
// (data/taglist.edb). An encrypted dictionary's password comes from the file named by
// QUILLMARK_PASSWORD_FILE or from the terminal without echo; it is never taken from the command
// line, printed or logged.
#include <cstdlib>
#include <memory>

#include "cli/commands.h"
#include "cli/text_field.h"
#include "core/dictionary/tag_dictionary.h"
#include "core/platform/file_io.h"
#include "core/platform/password_file.h"
#include "core/platform/terminal.h"

namespace qm::cli {

namespace {

// A password held only as long as needed and overwritten when dropped.
struct Secret {
    std::string text;
    Secret() = default;
    explicit Secret(std::string t) : text(std::move(t)) {}
    // Copying is deleted so a password lives in one object only, the one that wipes it.
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    // A move may leave the bytes behind in the source (short strings are copied, not handed over),
    // so the source is wiped as well.
    Secret(Secret&& other) noexcept : text(std::move(other.text)) { sealed::wipe(other.text); }
    Secret& operator=(Secret&& other) noexcept {
        // The old password is wiped before its buffer is reused or freed, so it doesn't linger in
        // memory.
        sealed::wipe(text);
        text = std::move(other.text);
        sealed::wipe(other.text);
        return *this;
    }
    ~Secret() { sealed::wipe(text); }
};

// The first line of a password file, without its line end.
Result<Secret> passwordFromFile(const std::filesystem::path& file) {
    // Any failure to read the file is passed on with its own error unchanged.
    auto line = readPasswordLine(file);
    if (!line) {
        return std::unexpected(line.error());
    }
    return Secret(std::move(*line));
}

// Reads one line from the terminal with echo off.
Result<Secret> askHidden(const char* prompt) {
    // Whatever made the read fail, the error reported is WrongPassword, with a message naming both
    // ways to give a password.
    auto line = readLineWithoutEcho(prompt);
    if (!line) {
        return fail(ErrorCode::WrongPassword,
                    "the tag dictionary needs a password: run on a terminal or name a password "
                    "file in QUILLMARK_PASSWORD_FILE");
    }
    return Secret(std::move(*line));
}

// The password of an encrypted dictionary: QUILLMARK_PASSWORD_FILE, else the terminal.
Result<Secret> currentPassword() {
    // An unset or empty variable falls back to the terminal; a relative file name is resolved
    // against the current directory.
    if (const char* file = std::getenv("QUILLMARK_PASSWORD_FILE"); file != nullptr && *file) {
        return passwordFromFile(absolutePath(file));
    }
    return askHidden("Password of the tag dictionary: ");
}

// A new password: from the file given, else asked twice on the terminal.
Result<Secret> newPassword(const std::string& file) {
    // An empty file name means no --password-file was given, so the terminal is asked.
    Result<Secret> chosen =
        file.empty() ? askHidden("New password: ") : passwordFromFile(absolutePath(file));
    if (!chosen) {
        return chosen;
    }
    // An empty password is refused from either source, and before the second prompt, so an empty
    // first answer is never asked again.
    if (chosen->text.empty()) {
        return fail(ErrorCode::InvalidArgument, "an empty password is refused");
    }
    // Only a typed password is confirmed; a file's first line is taken as it is.
    if (file.empty()) {
        auto again = askHidden("The same password again: ");
        if (!again) {
            return std::unexpected(again.error());
        }
        // On a mismatch both Secrets are dropped and wiped, and nothing reaches the dictionary.
        if (again->text != chosen->text) {
            return fail(ErrorCode::InvalidArgument, "the two passwords differ; nothing changed");
        }
    }
    return chosen;
}

// Each command builds its own dictionary from programFolder() at run time, after parsing, so
// --home is honoured.
std::unique_ptr<TagDictionary> makeDictionary(Context& context) {
    return std::make_unique<TagDictionary>(*context.files,
                                           dictionary::databasePath(context.programFolder()));
}

// Opens (creating on first use) the dictionary, asking for its password when it has one.
Result<void> openDictionary(TagDictionary& dict) {
    // Stays empty unless the database exists and reports itself encrypted; open is then given the
    // empty text.
    Secret password;
    if (dict.database().exists()) {
        // A failure to tell whether the database is encrypted ends the open with that error.
        auto encrypted = dict.database().isEncrypted();
        if (!encrypted) {
            return std::unexpected(encrypted.error());
        }
        if (*encrypted) {
            auto asked = currentPassword();
            if (!asked) {
                return std::unexpected(asked.error());
            }
            password = std::move(*asked);
        }
    }
    return dict.open(password.text);
}

// Unlike Context::printJson this prints unconditionally; each caller checks context.json first.
void printJson(const nlohmann::json& document) {
    // Tag texts may carry escapes for bytes that did not decode; they must not end the output.
    std::cout << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

nlohmann::json tagJson(const TagNode& node) {
    return {{"id", node.id()}, {"parentId", node.parentId()}, {"text", node.text()}};
}

// Counts the ancestors between the node and the root: a top-level tag, whose parent is the root,
// gives 0, its child 1.
int depthOf(const TagNode& node) {
    int depth = 0;
    for (const TagNode* up = node.parent(); !up->isRoot(); up = up->parent()) {
        ++depth;
    }
    return depth;
}

void listTags(Context& context) {
    auto dict = makeDictionary(context);
    // With no database file, list skips opening, so it neither creates one nor asks for a
    // password.
    if (dict->database().exists()) {
        if (auto opened = openDictionary(*dict); !opened) {
            return context.reportError(opened.error());
        }
    }
    const TagTree& tree = dict->tree();
    nlohmann::json tags = nlohmann::json::array();
    // Tags print in 本ID order, each indented two spaces per level (depth 2 gives four spaces).
    for (int id = 0; id < tree.size(); ++id) {
        const TagNode& node = *tree.nodeAt(id);
        const int depth = depthOf(node);
        if (context.json) {
            nlohmann::json tag = tagJson(node);
            tag["depth"] = depth;
            tags.push_back(std::move(tag));
        } else {
            std::cout << std::string(static_cast<size_t>(depth) * 2, ' ') << node.id() << ' '
                      << textField(node.text()) << '\n';
        }
    }
    // The JSON is one document printed after the loop, each tag carrying its depth.
    if (context.json) {
        printJson({{"tags", tags}});
    }
    // An empty tree exits with kNothingFound (1), even after printing an empty JSON list.
    if (tree.size() == 0) {
        context.exitStatus = kNothingFound;
    }
}

void addTag(Context& context, const std::string& text, int parentId) {
    // The text is checked first, so a refused text never prompts for a password or opens the
    // database.
    if (auto problem = dictionary::tagTextProblem(text);
        problem != dictionary::TagTextProblem::None) {
        return context.reportError(
            {ErrorCode::InvalidArgument, std::string(dictionary::tagTextMessage(problem))});
    }
    auto dict = makeDictionary(context);
    if (auto opened = openDictionary(*dict); !opened) {
        return context.reportError(opened.error());
    }
    // Another program may add tags meanwhile: the dictionary then reads them and we add again.
    Result<const TagNode*> added = fail(ErrorCode::Conflict, "");
    for (int attempt = 0; attempt < 5 && !added && added.error().code == ErrorCode::Conflict;
         ++attempt) {
        // The parent is looked up anew on each attempt, in the tree as it stands after any
        // re-read; any negative id means top level.
        const TagNode* parent = parentId < 0 ? nullptr : dict->tree().nodeAt(parentId);
        if (parentId >= 0 && parent == nullptr) {
            return context.reportError(
                {ErrorCode::InvalidArgument, "no tag has 本ID " + std::to_string(parentId)});
        }
        added = parent == nullptr ? dict->addTopLevelTag(text) : dict->addChildTag(*parent, text);
    }
    // After five conflicts in a row, the last Conflict error is the one reported.
    if (!added) {
        return context.reportError(added.error());
    }
    if (context.json) {
        printJson(tagJson(**added));
    } else {
        std::cout << (*added)->id() << ' ' << textField((*added)->text()) << '\n';
    }
}

void exportTags(Context& context) {
    auto dict = makeDictionary(context);
    if (auto opened = openDictionary(*dict); !opened) {
        return context.reportError(opened.error());
    }
    // Export and import always use the fixed text file below the program folder; neither command
    // takes a file name.
    const auto file = dictionary::textFilePath(context.programFolder());
    if (auto written = dict->exportTextFile(file); !written) {
        return context.reportError(written.error());
    }
    if (context.json) {
        printJson({{"file", file.string()}, {"count", dict->tree().size()}});
    } else {
        std::cout << file.string() << '\n';
    }
}

// The import replaces every tag, so it is confirmed on a terminal or by --yes.
bool confirmImport(Context& context, bool yes) {
    // --yes skips the question entirely.
    if (yes) {
        return true;
    }
    // Without a terminal on standard input the import refuses with InvalidArgument (exit status 2)
    // rather than wait on a read.
    if (!isTerminal(StandardStream::Input)) {
        context.reportError(
            {ErrorCode::InvalidArgument, "the import replaces every tag: confirm it with --yes"});
        return false;
    }
    std::cerr << "导入的数据会覆盖原数据，要继续吗？ [y/N] " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Only "y", "Y" or "yes" go ahead; any other answer, an empty line or end of input cancels,
    // which exits with kSomeFailed since it isn't InvalidArgument.
    if (answer == "y" || answer == "Y" || answer == "yes") {
        return true;
    }
    context.reportError({ErrorCode::Cancelled, "cancelled; nothing was imported"});
    return false;
}

void importTags(Context& context, bool yes) {
    // Confirmation comes before opening, so a declined import never asks for the password.
    if (!confirmImport(context, yes)) {
        return;
    }
    auto dict = makeDictionary(context);
    if (auto opened = openDictionary(*dict); !opened) {
        return context.reportError(opened.error());
    }
    const auto file = dictionary::textFilePath(context.programFolder());
    auto imported = dict->importTextFile(file);
    if (!imported) {
        return context.reportError(imported.error());
    }
    if (context.json) {
        printJson({{"file", file.string()}, {"count", *imported}});
    } else {
        std::cout << "imported " << *imported << " tags from " << file.string() << '\n';
    }
}

void setPassword(Context& context, const std::string& passwordFile, bool remove) {
    auto dict = makeDictionary(context);
    // Opening first asks for the current password, so the password can only be changed or removed
    // by someone who knows it; the new one is asked only afterwards.
    if (auto opened = openDictionary(*dict); !opened) {
        return context.reportError(opened.error());
    }
    // With --remove this stays empty, and the empty text is what setPassword receives.
    Secret password;
    if (!remove) {
        auto chosen = newPassword(passwordFile);
        if (!chosen) {
            return context.reportError(chosen.error());
        }
        password = std::move(*chosen);
    }
    if (auto set = dict->setPassword(password.text); !set) {
        return context.reportError(set.error());
    }
    if (context.json) {
        printJson({{"encrypted", !remove}});
    } else if (!context.quiet) {
        std::cout << (remove ? "the tag dictionary is not encrypted\n"
                             : "the tag dictionary is encrypted\n");
    }
}

}  // namespace

void registerDictionaryCommands(CLI::App& app, Context& context) {
    CLI::App* dict = commandGroup(app, "dict", "the tag dictionary (data/taglist.edb)");

    dict->add_subcommand("list", "print the tag tree, two spaces of indent per level, 本ID first")
        ->callback([&context] { listTags(context); });

    // Option values sit in shared_ptrs captured by the callbacks, because this function returns
    // before parsing while CLI11 keeps writing through the bound references.
    auto add = std::make_shared<std::pair<std::string, int>>("", -1);
    CLI::App* addCommand =
        dict->add_subcommand("add", "add a tag as the last child of --parent (top level without)");
    addCommand->add_option("TEXT", add->first, "the tag's text")->required();
    // The default of -1 means top level when --parent is not given.
    addCommand->add_option("--parent", add->second, "本ID of the parent tag");
    addCommand->callback([&context, add] { addTag(context, add->first, add->second); });

    dict->add_subcommand("export", "write data/taglist.txt from the dictionary")
        ->callback([&context] { exportTags(context); });

    auto yes = std::make_shared<bool>(false);
    CLI::App* importCommand = dict->add_subcommand(
        "import", "replace every tag by those of data/taglist.txt (asks first on a terminal)");
    importCommand->add_flag("--yes", *yes, "replace without asking");
    importCommand->callback([&context, yes] { importTags(context, *yes); });

    auto password = std::make_shared<std::pair<std::string, bool>>("", false);
    CLI::App* passwordCommand = dict->add_subcommand(
        "password", "encrypt the dictionary with a new password (asked twice), or --remove it");
    auto* fileOption = passwordCommand->add_option(
        "--password-file", password->first, "read the new password from the first line of FILE");
    // CLI11 rejects --remove given together with --password-file as a usage error.
    passwordCommand->add_flag("--remove", password->second, "decrypt the dictionary")
        ->excludes(fileOption);
    passwordCommand->callback(
        [&context, password] { setPassword(context, password->first, password->second); });
}

}  // namespace qm::cli
