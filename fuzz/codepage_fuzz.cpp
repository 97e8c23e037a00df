// Code page: every byte sequence read is written back unchanged, and every text of characters
// survives being written and read again.
#include "core/platform/codepage.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    const std::string_view input = fuzz::asText(data, size);
    fuzz::check(codepage::encode(codepage::decode(input)) == input, "bytes survive decode+encode",
                input);
    if (fuzz::isCharacters(input)) {
        fuzz::check(codepage::decode(codepage::encode(input)) == input,
                    "characters survive encode+decode", input);
        fuzz::check(!codepage::hasEscapes(input), "characters hold no escapes", input);
    }
    return 0;
}
