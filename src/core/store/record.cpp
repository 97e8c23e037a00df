#include "core/store/record.h"

#include <algorithm>
#include <unordered_set>

namespace qm {

namespace {

constexpr char kSeparator = '+';

std::vector<std::string> splitAtPlus(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t plus = text.find(kSeparator, start);
        if (plus == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, plus - start));
        start = plus + 1;
    }
}

void stripTrailingPlus(std::string& text) {
    while (!text.empty() && text.back() == kSeparator) {
        text.pop_back();
    }
}

}  // namespace

bool isKindMarker(std::string_view element) {
    return element == kFileMarker || element == kFolderMarker;
}

std::string tidyRecord(std::string_view stored) {
    // A trailing "+" yields an empty last piece here; it can only survive as the first empty
    // element, and then the final strip removes it, which is what "gives none" means.
    // A set of the elements already kept makes this linear in the number of elements.
    std::unordered_set<std::string_view> seen;
    std::string tidy;
    size_t start = 0;
    for (;;) {
        const size_t plus = stored.find(kSeparator, start);
        const std::string_view element =
            stored.substr(start, plus == std::string_view::npos ? plus : plus - start);
        if (seen.insert(element).second) {
            tidy += element;
            tidy += kSeparator;
        }
        if (plus == std::string_view::npos) {
            break;
        }
        start = plus + 1;
    }
    stripTrailingPlus(tidy);
    return tidy;
}

std::vector<std::string> recordElements(std::string_view stored) {
    std::string tidy = tidyRecord(stored);
    if (tidy.empty()) {
        return {};
    }
    return splitAtPlus(tidy);
}

std::string buildRecord(std::string_view marker, const std::vector<std::string>& tags,
                        bool trailing) {
    std::string record(marker);
    record += kSeparator;
    for (const auto& tag : tags) {
        record += tag;
        record += kSeparator;
    }
    if (!trailing) {
        stripTrailingPlus(record);
    }
    return record;
}

std::string mergeRecord(std::string_view prefix, std::string_view stored) {
    return std::string(prefix) + std::string(stored);
}

bool recordHoldsTags(std::string_view stored) {
    return !recordTags(stored).empty();
}

std::vector<std::string> recordTags(std::string_view stored) {
    std::vector<std::string> tags;
    for (auto& element : recordElements(stored)) {
        if (!element.empty() && !isKindMarker(element)) {
            tags.push_back(std::move(element));
        }
    }
    return tags;
}

bool hasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

Result<void> checkTypedTag(std::string_view tag) {
    if (tag.empty()) {
        return fail(ErrorCode::InvalidArgument, "a tag cannot be empty");
    }
    struct Refused {
        char c;
        const char* shown;
    };
    static constexpr Refused kRefused[] = {{'+', "\"+\""}, {'[', "\"[\""}, {']', "\"]\""}};
    for (const auto& refused : kRefused) {
        if (tag.find(refused.c) != std::string_view::npos) {
            return fail(ErrorCode::InvalidArgument, "the tag \"" + std::string(tag) + "\" holds " +
                                                        refused.shown +
                                                        ", which a tag cannot hold");
        }
    }
    // A tag is one line of descript.ion and of the export file: no line break, tab or other
    // control character may split or disguise it.
    if (hasControlCharacter(tag)) {
        return fail(ErrorCode::InvalidArgument,
                    "a tag cannot hold a line break, a tab or another control character");
    }
    // desktop.ini drops blanks at the ends of a value and descript.ion keeps them, so such a tag
    // would read back differently from each; it is refused instead.
    if (tag.find_first_of(" \t") == 0 || tag.find_last_of(" \t") == tag.size() - 1) {
        return fail(ErrorCode::InvalidArgument, "the tag \"" + std::string(tag) +
                                                    "\" begins or ends with a blank, which a "
                                                    "tag cannot");
    }
    return {};
}

}  // namespace qm
