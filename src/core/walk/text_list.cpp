#include "core/walk/text_list.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>

namespace qm {

namespace {

std::string upperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

}  // namespace

// Inserting one by one into a growing array costs a quadratic number of moves on a large folder.
// The order that insertion produces is found here without moving anything: an element lands
// after its equals, except one inserted at the front (not greater than the smallest so far while
// smaller than the largest), which lands before them. A rank per element records that, and one
// sort by (text, rank) gives the same list.
void SortTextList(TextList& list, bool descending, bool caseSensitive) {
    if (list.size() < 2) {
        if (descending) {
            std::reverse(list.begin(), list.end());
        }
        return;
    }
    std::vector<std::string> upper;
    if (!caseSensitive) {
        upper.reserve(list.size());
        for (const auto& text : list) {
            upper.push_back(upperAscii(text));
        }
    }
    auto key = [&](std::size_t i) -> std::string_view {
        return caseSensitive ? std::string_view(list[i]) : std::string_view(upper[i]);
    };
    std::vector<std::int64_t> rank(list.size());
    std::size_t smallest = 0, largest = 0;
    rank[0] = 0;
    for (std::size_t i = 1; i < list.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        if (!(key(i) < key(largest))) {
            rank[i] = index;
            largest = i;
        } else if (!(key(smallest) < key(i))) {
            rank[i] = -index;
            smallest = i;
        } else {
            rank[i] = index;
        }
    }
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int c = key(a).compare(key(b));
        return c != 0 ? c < 0 : rank[a] < rank[b];
    });
    TextList sorted;
    sorted.reserve(list.size());
    for (std::size_t i : order) {
        sorted.push_back(std::move(list[i]));
    }
    if (descending) {
        std::reverse(sorted.begin(), sorted.end());
    }
    list = std::move(sorted);
}

}  // namespace qm
