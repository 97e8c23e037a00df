#include "core/maintenance/record_rewrite.h"

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Split at "+": adjacent "+" give an empty element, a trailing "+" gives none.
std::vector<std::string_view> splitElements(std::string_view stored) {
    std::vector<std::string_view> elements;
    size_t start = 0;
    while (start < stored.size()) {
        size_t plus = stored.find('+', start);
        if (plus == std::string_view::npos) {
            elements.push_back(stored.substr(start));
            break;
        }
        elements.push_back(stored.substr(start, plus - start));
        start = plus + 1;
    }
    return elements;
}

}  // namespace

std::string reorganisedRecord(std::string_view stored, std::string_view kindMarker) {
    std::vector<std::string_view> unique;
    for (auto element : splitElements(stored)) {
        if (std::find(unique.begin(), unique.end(), element) == unique.end()) {
            unique.push_back(element);
        }
    }
    // The tidy form drops trailing "+", so trailing empty elements are no elements.
    while (!unique.empty() && unique.back().empty()) {
        unique.pop_back();
    }
    if (unique.empty()) {
        return {};
    }
    std::string result;
    if (std::find(unique.begin(), unique.end(), kindMarker) == unique.end()) {
        result.append(kindMarker).append("+");
    }
    for (auto element : unique) {
        result.append(element).append("+");
    }
    return result;
}

std::optional<std::string> replacedTagRecord(std::string_view stored, std::string_view oldTag,
                                             std::string_view newTag) {
    auto elements = splitElements(stored);
    if (std::find(elements.begin(), elements.end(), oldTag) == elements.end()) {
        return std::nullopt;
    }
    std::string result;
    for (size_t i = 0; i < elements.size(); ++i) {
        result.append(elements[i] == oldTag ? newTag : elements[i]);
        if (i + 1 < elements.size()) {
            result.push_back('+');
        }
    }
    if (stored.ends_with('+')) {
        result.push_back('+');
    }
    return result;
}

}  // namespace qm
