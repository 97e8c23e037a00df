// taglist.txt: whatever a file holds, records that parse are written and parsed back unchanged.
#include "core/dictionary/taglist_text.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    auto records = dictionary::parseTagListText(fuzz::asText(data, size));
    if (!records) {
        return 0;
    }
    const std::string written = dictionary::formatTagListText(*records);
    auto again = dictionary::parseTagListText(written);
    fuzz::check(again.has_value(), "a written list parses", written);
    fuzz::check(*again == *records, "a written list reads back the same records", written);
    fuzz::check(dictionary::formatTagListText(*again) == written, "writing is stable", written);
    return 0;
}
