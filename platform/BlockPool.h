#pragma once
// Objects of one size that a program makes and drops by the hundred thousand (the fields of a
// large form set), kept in large blocks: opening such a set touches few pages, closing it frees
// few blocks, and each block goes back to the system whole once its last object is gone.
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace platform {

class BlockPool {
public:
    explicit BlockPool(std::size_t objectSize);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Room for one object, aligned as operator new aligns; throws std::bad_alloc when the
    // system has no block to give.
    void* allocate();
    // Takes back what allocate gave.
    void release(void* object) noexcept;

    // The blocks the pool holds, for the benchmarks.
    std::size_t blocks() const;

private:
    struct Block;
    Block* newBlock();
    void prepareNextBlocks();
    void listWithRoom(Block* block);
    void unlistWithRoom(Block* block);

    mutable std::mutex m_lock;
    std::size_t m_slotSize = 0;
    std::size_t m_capacity = 0;     // objects in a block
    Block* m_withRoom = nullptr;    // blocks that can take an object, most recent first
    Block* m_spare = nullptr;       // one emptied block kept, so one object made and dropped over and over maps nothing
    // While objects are made by the block, the next few blocks are mapped and their pages
    // touched on a thread of its own, so the maker never waits for the system to clear a page.
    static constexpr int kReadyAhead = 3;
    Block* m_ready[kReadyAhead] = {};
    int m_readyCount = 0;
    bool m_preparing = false;
    int m_preparedBy = 0;           // the process that started the preparation (a forked child has no such thread)
    std::condition_variable m_prepared;
    std::size_t m_blocks = 0;
};

} // namespace platform
