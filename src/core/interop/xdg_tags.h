// Tags shared with the desktop's own file managers: the freedesktop attribute user.xdg.tags,
// UTF-8 tags separated by ",". Export writes each object's tags there (the kind marker left out,
// tags already there kept); import adds the tags found there to the records as "tag add" does.
// Nothing here runs unless asked: on an NTFS volume these attributes are streams Windows users
// would see.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/object_result.h"
#include "core/store/tag_store.h"

namespace qm {

inline constexpr std::string_view kXdgTagsAttribute = "user.xdg.tags";

// The tags of a user.xdg.tags value: split at ",", blanks around each trimmed, empty ones and
// repeats dropped.
std::vector<std::string> parseXdgTags(std::string_view value);
// The value for `tags`, joined by ",".
std::string formatXdgTags(const std::vector<std::string>& tags);

struct XdgSummary {
    BelowSummary below;  // objects visited, changed, failed
    std::vector<std::pair<std::filesystem::path, std::string>> leftOut;  // tags that cannot pass
    std::vector<std::filesystem::path> links;  // symbolic links, skipped: never written through
};

// Every file and folder below `folder` (not the folder itself); symbolic links are skipped.
XdgSummary exportXdgTags(TagStore& store, const std::filesystem::path& folder,
                         const BatchOptions& options = {});
XdgSummary importXdgTags(TagStore& store, const std::filesystem::path& folder,
                         const BatchOptions& options = {});

}  // namespace qm
