#include "core/platform/earlier_entries.h"

#include <algorithm>
#include <string>

namespace qm {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEarlierMarker = "X-Quillpeek-Entry=true\n";

struct EarlierKind {
    std::string_view id;
    std::string_view label;
    bool folders;
};

constexpr EarlierKind kEarlierKinds[] = {
    {"quillpeek-file", kFileEntryLabel, false},
    {"quillpeek-folder", kFolderEntryLabel, true},
};

std::string earlierExec(const fs::path& program, std::string_view fieldCode) {
    return keyFileEscape(desktopExecArgument(program.string()) + " " + std::string(fieldCode));
}

IntegrationFile earlierDolphinMenu(const fs::path& program, const IntegrationFolders& f,
                                   const EarlierKind& k) {
    std::string action = k.folders ? "viewFolderTags" : "viewFileTags";
    std::string text = "[Desktop Entry]\nType=Service\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\n";
    text += k.folders ? "MimeType=inode/directory;\n" : "MimeType=all/allfiles;\n";
    text += "Actions=" + action + ";\n" + std::string(kEarlierMarker) + "\n";
    text += "[Desktop Action " + action + "]\n";
    text += "Name=" + keyFileEscape(k.label) + "\n";
    text += "Icon=" + std::string(kEntryIcon) + "\n";
    text += "Exec=" + earlierExec(program, "%f") + "\n";
    return {f.dataHome / "kio/servicemenus" / (std::string(k.id) + ".desktop"), text, true};
}

IntegrationFile earlierNautilusScript(const fs::path& program, const IntegrationFolders& f,
                                      const EarlierKind& k) {
    std::string q = shellQuote(program.string());
    std::string text = "#!/bin/sh\n# " + std::string(kEarlierMarker);
    text += "# Opens the selected object in Quillpeek; Quillpeek rewrites this file at start.\n";
    text += "case \"$1\" in\n";
    text += "'') exec " + q + " ;;\n";
    text += "/*) exec " + q + " \"$1\" ;;\n";
    text += "*) exec " + q + " \"$PWD/$1\" ;;\n";
    text += "esac\n";
    return {f.dataHome / "nautilus/scripts" / std::string(k.label), text, true};
}

IntegrationFile earlierNemoAction(const fs::path& program, const IntegrationFolders& f,
                                  const EarlierKind& k) {
    std::string text = "[Nemo Action]\n";
    text += "Name=" + keyFileEscape(k.label) + "\n";
    text += "Exec=" + keyFileEscape(shellQuote(program.string()) + " %F") + "\n";
    text += "Icon-Name=" + std::string(kEntryIcon) + "\n";
    text += "Selection=s\n";
    text += k.folders ? "Extensions=dir;\n" : "Extensions=nodirs;\n";
    text += kEarlierMarker;
    return {f.dataHome / "nemo/actions" / (std::string(k.id) + ".nemo_action"), text, false};
}

IntegrationFile earlierHiddenApplication(const fs::path& program, const IntegrationFolders& f) {
    std::string text = "[Desktop Entry]\nType=Application\nName=Quillpeek\n";
    text += "Comment=查看或编辑文件与文件夹的标签和备注\n";
    text += "Exec=" + earlierExec(program, "%f") + "\n";
    text += "Icon=" + std::string(kEntryIcon) + "\n";
    text += "NoDisplay=true\nTerminal=false\n" + std::string(kEarlierMarker);
    return {f.dataHome / "applications/quillpeek.desktop", text, false};
}

}  // namespace

std::vector<IntegrationFile> earlierReleaseFiles(const fs::path& program,
                                                 const IntegrationFolders& folders) {
    std::vector<IntegrationFile> files;
    for (const auto& kind : kEarlierKinds) {
        files.push_back(earlierDolphinMenu(program, folders, kind));
        files.push_back(earlierNautilusScript(program, folders, kind));
        files.push_back(earlierNemoAction(program, folders, kind));
    }
    files.push_back(earlierHiddenApplication(program, folders));
    return files;
}

bool isEarlierReleaseEntry(std::string_view text, const fs::path& program,
                           const IntegrationFolders& folders) {
    const auto files = earlierReleaseFiles(program, folders);
    return std::ranges::any_of(files, [&](const IntegrationFile& f) { return f.bytes == text; });
}

}  // namespace qm
