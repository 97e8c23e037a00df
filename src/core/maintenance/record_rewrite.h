// The two whole-disk rewrites of a stored record: the reorganised form (no repeats, kind marker
// present, each element followed by "+") and the replacement of one tag by another.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Elements of the tidy record each followed by "+", with `kindMarker` + "+" put in front when
// no element equals it. An empty record stays empty.
std::string reorganisedRecord(std::string_view stored, std::string_view kindMarker);

// Every element equal to `oldTag` (byte for byte) replaced by `newTag`, a trailing "+" kept;
// nullopt when no element equals `oldTag`, so the record need not be written.
std::optional<std::string> replacedTagRecord(std::string_view stored, std::string_view oldTag,
                                             std::string_view newTag);

}  // namespace qm
