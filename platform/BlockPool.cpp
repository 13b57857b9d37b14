#include "platform/BlockPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace platform {

namespace {

// A block is one huge page of the system, aligned to its size, so that an object's block is
// its address with the low bits cleared.
constexpr std::size_t kBlockBytes = std::size_t(2) << 20;

// The block's own bookkeeping sits before its first slot.
constexpr std::size_t kFirstSlot = 64;

constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

} // namespace

struct BlockPool::Block {
    Block* previous = nullptr;   // in the list of blocks with room
    Block* next = nullptr;
    void* freed = nullptr;       // slots given back, each holding the next
    std::size_t live = 0;        // objects in use
    std::size_t used = 0;        // slots handed out from the untouched end so far
    bool listed = false;
};

BlockPool::BlockPool(std::size_t objectSize)
    : m_slotSize(roundUp(std::max(objectSize, sizeof(void*)), alignof(std::max_align_t)))
{
    static_assert(sizeof(Block) <= kFirstSlot);
    m_capacity = (kBlockBytes - kFirstSlot) / m_slotSize;
}

BlockPool::Block* BlockPool::newBlock()
{
    // Twice the size mapped, then the ends beyond an aligned block given back.
    void* mapped = mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundUp(start, kBlockBytes);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t end = start + 2 * kBlockBytes; end > aligned + kBlockBytes)
        munmap(reinterpret_cast<void*>(aligned + kBlockBytes), end - aligned - kBlockBytes);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), kBlockBytes, MADV_HUGEPAGE);
#endif
    ++m_blocks;
    return new (reinterpret_cast<void*>(aligned)) Block;
}

void BlockPool::listWithRoom(Block* block)
{
    block->previous = nullptr;
    block->next = m_withRoom;
    if (m_withRoom)
        m_withRoom->previous = block;
    m_withRoom = block;
    block->listed = true;
}

void BlockPool::unlistWithRoom(Block* block)
{
    if (block->previous)
        block->previous->next = block->next;
    else
        m_withRoom = block->next;
    if (block->next)
        block->next->previous = block->previous;
    block->previous = block->next = nullptr;
    block->listed = false;
}

void* BlockPool::allocate()
{
    const std::lock_guard guard(m_lock);
    Block* block = m_withRoom;
    if (!block) {
        block = m_spare ? m_spare : newBlock();
        m_spare = nullptr;
        listWithRoom(block);
    }
    void* slot = nullptr;
    if (block->freed) {
        slot = block->freed;
        block->freed = *static_cast<void**>(slot);
    } else {
        slot = reinterpret_cast<char*>(block) + kFirstSlot + block->used * m_slotSize;
        ++block->used;
    }
    if (++block->live == m_capacity)
        unlistWithRoom(block);
    return slot;
}

void BlockPool::release(void* object) noexcept
{
    if (!object)
        return;
    const std::lock_guard guard(m_lock);
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(object) & ~(kBlockBytes - 1));
    *static_cast<void**>(object) = block->freed;
    block->freed = object;
    if (!block->listed)
        listWithRoom(block);
    if (--block->live > 0)
        return;
    unlistWithRoom(block);
    if (!m_spare) {
        // Kept empty and untouched-looking, so it hands out its slots from the start again.
        *block = Block{};
        m_spare = block;
        return;
    }
    --m_blocks;
    munmap(block, kBlockBytes);
}

std::size_t BlockPool::blocks() const
{
    const std::lock_guard guard(m_lock);
    return m_blocks;
}

} // namespace platform
