#include "platform/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

// A pool of objects of an odd size: every slot is aligned and distinct, its contents survive the
// pool's other traffic, and a block goes back once it is empty (one spare kept).
TEST(BlockPool, SlotsAreDistinctAlignedAndBlocksGoBackWhenEmpty)
{
    constexpr std::size_t size = 488;
    platform::BlockPool pool(size);
    const std::size_t perBlock = (std::size_t(2) << 20) / size;   // at most this many a block
    std::vector<void*> objects;
    for (std::size_t i = 0; i < 3 * perBlock; ++i) {
        void* object = pool.allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(object) % alignof(std::max_align_t), 0u);
        std::memset(object, int(i & 0xff), size);
        objects.push_back(object);
    }
    EXPECT_EQ(std::set<void*>(objects.begin(), objects.end()).size(), objects.size());
    EXPECT_GE(pool.blocks(), 3u);
    EXPECT_LE(pool.blocks(), 4u);

    // Every other object given back and taken again: the holes are reused, nothing new is mapped.
    const std::size_t blocks = pool.blocks();
    for (std::size_t i = 0; i < objects.size(); i += 2)
        pool.release(objects[i]);
    for (std::size_t i = 0; i < objects.size(); i += 2)
        objects[i] = pool.allocate();
    EXPECT_EQ(pool.blocks(), blocks);
    for (std::size_t i = 1; i < objects.size(); i += 2)
        for (std::size_t at : {std::size_t(0), size / 2, size - 1})
            ASSERT_EQ(static_cast<unsigned char*>(objects[i])[at], (unsigned char)(i & 0xff)) << i;

    for (void* object : objects)
        pool.release(object);
    EXPECT_EQ(pool.blocks(), 1u);   // the spare
    pool.release(nullptr);

    // One object made and dropped over and over reuses the spare.
    for (int i = 0; i < 1000; ++i)
        pool.release(pool.allocate());
    EXPECT_EQ(pool.blocks(), 1u);
}
