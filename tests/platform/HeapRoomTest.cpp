#include "platform/HeapRoom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>

namespace {
std::intptr_t heapEnd() { return reinterpret_cast<std::intptr_t>(sbrk(0)); }
// An allocator that takes no such advice (a sanitizer's) grows the heap its own way.
bool allocatorTakesAdvice() { return mallopt(M_TOP_PAD, 128 << 10) == 1; }
} // namespace

// The room asked for is there at once, what is made in it keeps its contents, and what was not
// used goes back to the system when the room is let go.
TEST(HeapRoom, GrowsTheHeapAtOnceAndGivesBackWhatWasNotUsed)
{
    if (!allocatorTakesAdvice())
        GTEST_SKIP() << "the allocator takes no advice";
    constexpr std::intptr_t room = std::intptr_t(96) << 20;
    const std::intptr_t before = heapEnd();
    std::vector<char*> made;
    {
        const platform::HeapRoom heap{std::size_t(room)};
        const std::intptr_t slack = std::intptr_t(1) << 20;   // what the heap's end held free already
        EXPECT_GE(heapEnd() - before, room - slack);
        for (int i = 0; i < 1000; ++i) {
            made.push_back(static_cast<char*>(std::malloc(1000)));
            std::memset(made.back(), i & 0xff, 1000);
        }
        EXPECT_GE(heapEnd() - before, room - slack);   // nothing asked of the system for these
    }
    EXPECT_LT(heapEnd() - before, std::intptr_t(8) << 20);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(made[size_t(i)][999], char(i & 0xff));
        std::free(made[size_t(i)]);
    }
}

TEST(HeapRoom, SmallAmountsAskForNothing)
{
    const std::intptr_t before = heapEnd();
    { const platform::HeapRoom heap(1 << 20); }
    EXPECT_LT(heapEnd() - before, std::intptr_t(1) << 20);
}
#endif
