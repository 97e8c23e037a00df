// Attachment stream names: an attachment's stream name reads back as that attachment, and a
// stream name that reads as an attachment is that attachment's stream name.
#include "core/store/attachments.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    const std::string_view input = fuzz::asText(data, size);
    if (auto parsed = parseAttachmentStream(input)) {
        fuzz::check(parsed->streamName() == input, "a parsed stream name is written back", input);
    }
    auto p = fuzz::parts(input, 2);
    if (p[0].empty()) {
        return 0;  // a file always has a name
    }
    const Attachment attachment{p[0], crcText(p[1])};
    auto back = parseAttachmentStream(attachment.streamName());
    fuzz::check(back.has_value() && *back == attachment, "an attachment's stream name reads back",
                attachment.streamName());
    const std::string safe = safeFileName(p[0]);
    fuzz::check(!safe.empty() && safe != "." && safe != ".." &&
                    safe.find('/') == std::string::npos && safe.find('\0') == std::string::npos,
                "a safe name stays in its folder", safe);
    return 0;
}
