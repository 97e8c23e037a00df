#include "core/search/tagged_files.h"

#include "core/search/tag_scan.h"

namespace qm {

Result<TextList> CollectTaggedFiles(ParallelWalker& walker, const std::string& folder,
                                    const SearchControl& control) {
    auto files = makeSystemFileIo();
    TagScanRequest request;
    request.collectTagged = true;
    auto scanned = scanTags(walker, *files, folder, request, control);
    if (!scanned) {
        return std::unexpected(scanned.error());
    }
    return std::move(scanned->taggedFiles);
}

}  // namespace qm
