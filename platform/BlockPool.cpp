#include "platform/BlockPool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// A block is one huge page of the system, aligned to its size, so that an object's block is
// its address with the low bits cleared.
constexpr std::size_t kBlockBytes = std::size_t(2) << 20;

// The block's own bookkeeping sits before its first slot.
constexpr std::size_t kFirstSlot = 64;

constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// An aligned block of the system's, or null. Touched, its pages are in place before it is used.
void* mapBlock(bool touch)
{
    // Twice the size mapped, then the ends beyond an aligned block given back.
    void* mapped = mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundUp(start, kBlockBytes);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t end = start + 2 * kBlockBytes; end > aligned + kBlockBytes)
        munmap(reinterpret_cast<void*>(aligned + kBlockBytes), end - aligned - kBlockBytes);
    auto* block = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, kBlockBytes, MADV_HUGEPAGE);
#endif
    if (touch) {
        // Nothing else sees the block yet, so plain writes of zero do; one to a huge page, or to
        // each small page where the system gave no huge one, brings them all in.
        constexpr std::size_t smallPage = 4096;
        for (std::size_t at = 0; at < kBlockBytes; at += smallPage)
            *reinterpret_cast<volatile char*>(block + at) = 0;
    }
    return block;
}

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

BlockPool::~BlockPool()
{
    std::unique_lock guard(m_lock);
    if (m_preparedBy == int(getpid()))
        m_prepared.wait(guard, [this] { return !m_preparing; });
    for (int i = 0; i < m_readyCount; ++i)
        munmap(m_ready[i], kBlockBytes);
}

BlockPool::Block* BlockPool::newBlock()
{
    void* memory = m_readyCount > 0 ? m_ready[--m_readyCount] : mapBlock(false);
    if (!memory)
        throw std::bad_alloc();
    ++m_blocks;
    // A second block asked for means objects come by the block: the next ones are made ready.
    if (m_blocks > 1)
        prepareNextBlocks();
    return new (memory) Block;
}

void BlockPool::prepareNextBlocks()
{
    if (m_preparing && m_preparedBy == int(getpid()))
        return;
    m_preparing = true;
    m_preparedBy = int(getpid());
    try {
        std::thread([this] {
            std::unique_lock guard(m_lock);
            while (m_readyCount < kReadyAhead) {
                guard.unlock();
                void* block = mapBlock(true);
                guard.lock();
                if (!block)
                    break;
                m_ready[m_readyCount++] = static_cast<Block*>(block);
            }
            m_preparing = false;
            m_prepared.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        m_preparing = false;   // no thread to be had: blocks are mapped as they are asked for
    }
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
