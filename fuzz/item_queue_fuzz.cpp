// Item queue: whatever mix of pushes, pops and step changes, items come out first in, first out,
// byte for byte, and the count is the number of items held.
#include <deque>

#include "core/walk/item_queue.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qm;
    // One queue for all inputs (a new one zeroes a megabyte each time, which slows fuzzing down a
    // hundredfold); each input starts and ends with it empty.
    static ItemQueue queue;
    queue.setStep(1);  // tiny steps make the growth and compaction paths run often
    fuzz::check(queue.count() == 0, "the queue starts empty");
    std::deque<std::string> model;
    std::size_t i = 0;
    auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        const std::uint8_t op = next();
        if (op % 4 == 0) {
            std::string item(next() % 64 + 1, '\0');
            for (char& c : item) {
                c = static_cast<char>(next());
            }
            fuzz::check(queue.pushBytes(item), "a non-empty item is taken");
            model.push_back(item);
        } else if (op % 4 == 1) {
            const std::optional<std::string> out = queue.popBytes();
            fuzz::check(out.has_value() == !model.empty(), "pops only what was pushed");
            if (out) {
                fuzz::check(*out == model.front(), "first in, first out");
                model.pop_front();
            }
        } else if (op % 4 == 2) {
            fuzz::check(!queue.pushBytes(""), "an empty item is refused");
        } else {
            queue.setStep(next() % 8 + 1);  // 0 would restore the 1 MiB default: slow to fuzz
        }
        fuzz::check(queue.count() == model.size(), "the count is the items held");
    }
    for (auto out = queue.popBytes(); out; out = queue.popBytes(), model.pop_front()) {
        fuzz::check(!model.empty() && *out == model.front(), "the rest comes out in order");
    }
    return 0;
}
