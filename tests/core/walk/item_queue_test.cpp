/*
 * Checks ItemQueue, a FIFO byte buffer that stores each item as a 4-byte little-endian length
 * followed by its bytes. Text, integers and raw bytes therefore share one stream, and any pop
 * reads whatever item is at the front. The tests follow the read and write offsets through growth
 * and compaction. A push that does not fit grows capacity by the step plus the item, and a pop
 * compacts the consumed front once it has passed the step. Step sizes are given to setStep in KiB,
 * and pushes and pops are driven from many threads at once.
 */
#include "core/walk/item_queue.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace qm {
namespace {

TEST(ItemQueueTest, KeepsItemsOfEveryKindInOrder) {
    ItemQueue queue;
    EXPECT_EQ(queue.capacity(), ItemQueue::kDefaultStep);
    ASSERT_TRUE(queue.pushText("/home/报告/"));
    ASSERT_TRUE(queue.pushInteger(-7));
    // Built with an explicit length so the embedded NUL stays part of the three-byte item.
    ASSERT_TRUE(queue.pushBytes(std::string("a\0b", 3)));
    EXPECT_EQ(queue.count(), 3u);
    // Each item is its 4-byte length and its bytes, back to back.
    EXPECT_EQ(queue.writeOffset(), (4 + std::string("/home/报告/").size()) + (4 + 4) + (4 + 3));

    EXPECT_EQ(queue.popText(), "/home/报告/");
    EXPECT_EQ(queue.popInteger(), -7);
    EXPECT_EQ(queue.popBytes(), std::string("a\0b", 3));
    EXPECT_EQ(queue.count(), 0u);
    // An empty queue refuses pops; the integer pop reports NotFound, while InvalidData is kept for
    // an item of the wrong size.
    EXPECT_FALSE(queue.popText());
    EXPECT_EQ(queue.popInteger().error().code, ErrorCode::NotFound);
}

TEST(ItemQueueTest, AnItemOfAnotherLengthIsNoInteger) {
    ItemQueue queue;
    // Lengths 3, 5 and 15 cover items both shorter and longer than the 4 bytes an integer needs.
    for (std::string_view item : {"abc", "abcde", "/a/long/folder/"}) {
        ASSERT_TRUE(queue.pushText(item));
        ASSERT_TRUE(queue.pushInteger(42));
        auto value = queue.popInteger();
        // The failed pop still consumes the item, so the next pop finds the 42 behind it and the
        // queue ends empty.
        ASSERT_FALSE(value) << item;
        EXPECT_EQ(value.error().code, ErrorCode::InvalidData);
        EXPECT_EQ(queue.popInteger(), 42) << "the queue moved past " << item;
    }
    EXPECT_EQ(queue.count(), 0u);
}

TEST(ItemQueueTest, StoresLengthsAndIntegersLittleEndian) {
    ItemQueue queue;
    ASSERT_TRUE(queue.pushInteger(0x01020304));
    // Items carry no type: the integer's 4 payload bytes come back as plain bytes, lowest byte
    // first.
    EXPECT_EQ(queue.popBytes(), "\x04\x03\x02\x01");

    ASSERT_TRUE(queue.pushText("\x0A\x0B\x0C\x0D"));
    // A 4-byte text likewise reads back as an integer, with its first byte as the lowest.
    EXPECT_EQ(queue.popInteger(), 0x0D0C0B0A);
}

TEST(ItemQueueTest, RefusesEmptyItems) {
    ItemQueue queue;
    ASSERT_TRUE(queue.pushText("x"));
    EXPECT_FALSE(queue.pushText(""));
    EXPECT_FALSE(queue.pushBytes({}));
    EXPECT_EQ(queue.count(), 1u);
    // 5 is the 4-byte length plus the one byte of x; the refused pushes wrote nothing.
    EXPECT_EQ(queue.writeOffset(), 5u);
}

TEST(ItemQueueTest, GrowsByTheStepPlusTheItemAndKeepsOrder) {
    ItemQueue queue;
    queue.setStep(1);  // 1 KiB
    EXPECT_EQ(queue.step(), 1024u);
    // With its length this item takes kDefaultStep - 10 bytes, leaving 10 bytes free.
    const std::string first(ItemQueue::kDefaultStep - 4 - 10, 'a');
    ASSERT_TRUE(queue.pushText(first));  // fits exactly but for 10 bytes
    EXPECT_EQ(queue.capacity(), ItemQueue::kDefaultStep);

    const std::string second(100, 'b');
    // The 104 bytes needed exceed the 10 free, so capacity grows to kDefaultStep + 1024 + 104.
    ASSERT_TRUE(queue.pushText(second));
    EXPECT_EQ(queue.capacity(), ItemQueue::kDefaultStep + 1024 + 104);

    EXPECT_EQ(queue.popText(), first);
    // Growing again keeps only the unread part: capacity - read offset, plus step and item.
    const std::uint32_t read = queue.readOffset();
    const std::uint32_t before = queue.capacity();
    const std::string third(2000, 'c');
    // Free space is now capacity - write offset = 1034 bytes, short of 2004, so the queue grows
    // again and moves the unread bytes to the front, which resets the read offset to 0.
    ASSERT_TRUE(queue.pushText(third));
    EXPECT_EQ(queue.readOffset(), 0u);
    EXPECT_EQ(queue.capacity(), before - read + 1024 + 2004);
    EXPECT_EQ(queue.popText(), second);
    EXPECT_EQ(queue.popText(), third);
}

TEST(ItemQueueTest, CompactsOnlyOnceTheConsumedFrontPassesTheStep) {
    ItemQueue queue;
    queue.setStep(1);
    const std::string item(96, 'x');  // 100 bytes with its length
    // 20 items make 2000 bytes, which fit in the default capacity, as the check below shows.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(queue.pushText(item));
    }
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(queue.popText());
    }
    EXPECT_EQ(queue.readOffset(), 1100u);  // popped past the step, not compacted yet
    EXPECT_EQ(queue.capacity(), ItemQueue::kDefaultStep);

    ASSERT_TRUE(queue.popText());  // this pop compacts first
    // Compaction drops the 1100 consumed bytes and shrinks capacity by as much. The pop then
    // advances the read offset one item to 100, the write offset falls from 2000 to 900, and 20 -
    // 12 = 8 items remain.
    EXPECT_EQ(queue.capacity(), ItemQueue::kDefaultStep - 1100);
    EXPECT_EQ(queue.readOffset(), 100u);
    EXPECT_EQ(queue.writeOffset(), 900u);
    EXPECT_EQ(queue.count(), 8u);
}

TEST(ItemQueueTest, StepZeroRestoresTheDefault) {
    ItemQueue queue;
    // setStep counts in KiB: 4 gives 4096 bytes.
    queue.setStep(4);
    EXPECT_EQ(queue.step(), 4096u);
    queue.setStep(0);
    EXPECT_EQ(queue.step(), ItemQueue::kDefaultStep);
}

TEST(ItemQueueTest, PushAndPopAreSafeFromManyThreads) {
    ItemQueue queue;
    queue.setStep(4);
    constexpr int kProducers = 4, kPerProducer = 5000;
    // One set per consumer, and each consumer writes only its own, so the test needs no lock
    // around them.
    std::vector<std::set<std::string>> seen(4);
    std::atomic<int> produced{0};
    {
        // The jthreads join when this block ends, before the sets are read.
        std::vector<std::jthread> threads;
        for (int p = 0; p < kProducers; ++p) {
            threads.emplace_back([&, p] {
                for (int i = 0; i < kPerProducer; ++i) {
                    // A refused push is retried until it succeeds.
                    while (!queue.pushText(std::to_string(p) + "/" + std::to_string(i))) {
                    }
                }
                ++produced;
            });
        }
        for (int c = 0; c < 4; ++c) {
            threads.emplace_back([&, c] {
                // Consumers stop only once every producer has finished and the queue is empty, so
                // no item is left unread.
                while (produced.load() < kProducers || queue.count() > 0) {
                    if (auto item = queue.popText()) {
                        seen[c].insert(*item);
                    }
                }
            });
        }
    }
    std::set<std::string> all;
    std::size_t total = 0;
    for (const auto& part : seen) {
        total += part.size();
        all.insert(part.begin(), part.end());
    }
    // An equal total and distinct count mean no item was lost or delivered twice.
    EXPECT_EQ(total, std::size_t{kProducers * kPerProducer});
    EXPECT_EQ(all.size(), std::size_t{kProducers * kPerProducer});
}

}  // namespace
}  // namespace qm
