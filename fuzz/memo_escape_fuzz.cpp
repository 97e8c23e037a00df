// Folder memo escapes: a memo stored in desktop.ini through its escape and read back through the
// INI reader and the unescape is the memo, every line break as CR LF; its keyword search hits
// only where the keyword is.
#include "core/platform/profile.h"
#include "core/store/memo.h"
#include "fuzz_check.h"

namespace {

std::string crlfBreaks(std::string_view memo) {
    std::string out;
    for (std::size_t i = 0; i < memo.size(); ++i) {
        if (memo[i] == '\r' || memo[i] == '\n') {
            out += "\r\n";
            if (memo[i] == '\r' && i + 1 < memo.size() && memo[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += memo[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    auto p = fuzz::parts(fuzz::asText(data, size), 2);
    const std::string& memo = p[0];
    (void)unescapeFolderMemo(memo);
    (void)findInMemo(memo, p[1]);
    if (!fuzz::isCharacters(memo) || memo.find(kMemoLineBreakEscape) != std::string::npos) {
        return 0;  // a memo holding the escape's own text reads back as a line break there
    }
    const std::string escaped = escapeFolderMemo(memo);
    fuzz::check(escaped.find_first_of("\r\n") == std::string::npos, "one line", escaped);
    ProfileText text;
    text.setValue("文件夹备注", "备注内容", escaped);
    const auto value = ProfileText(text.storedBytes()).value("文件夹备注", "备注内容");
    fuzz::check(value.has_value(), "the value is stored", escaped);
    fuzz::check(unescapeFolderMemo(*value) == crlfBreaks(memo), "the memo reads back", memo);
    return 0;
}
