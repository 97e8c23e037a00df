// Tag record: the tidy form is tidy already, keeps the first of equal elements in order, and its
// elements are each other's unequals.
#include <set>

#include "core/store/record.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    const std::string stored(fuzz::asText(data, size));
    const std::string tidy = tidyRecord(stored);
    fuzz::check(tidyRecord(tidy) == tidy, "tidying is idempotent", stored);
    fuzz::check(tidy.empty() || tidy.back() != '+', "no trailing plus", stored);
    const auto elements = recordElements(stored);
    std::set<std::string> unique(elements.begin(), elements.end());
    fuzz::check(unique.size() == elements.size(), "elements are unique", stored);
    for (const auto& element : elements) {
        fuzz::check(element.find('+') == std::string::npos, "elements hold no plus", stored);
        fuzz::check(stored.find(element) != std::string::npos, "elements come from the record",
                    stored);
    }
    return 0;
}
