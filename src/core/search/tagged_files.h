// The tagged files below a folder: every file whose "streamtag" stream is not empty.
#pragma once

#include <string>

#include "core/search/search_control.h"
#include "core/walk/text_list.h"

namespace qm {

// Walks `folder` in parallel (rewriting the path file, which then lists every file of the tree)
// and returns the files whose record is not empty, in no fixed order. Folders never enter the
// list. Fails as the parallel walk fails (Busy, Cancelled, path file not writable).
Result<TextList> CollectTaggedFiles(ParallelWalker& walker, const std::string& folder,
                                    const SearchControl& control = {});

}  // namespace qm
