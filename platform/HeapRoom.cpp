#include "platform/HeapRoom.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
#if defined(__GLIBC__)
constexpr std::size_t kWorthAsking = std::size_t(32) << 20;
constexpr std::size_t kMostAsked = std::size_t(1) << 30;
constexpr int kDefaultTopPad = 128 << 10;               // the allocator's own default
constexpr std::size_t kPiece = std::size_t(64) << 10;   // below the size the allocator maps apart
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
// How far ahead of the heap's use its pages are brought in: far enough that the reader never
// catches up between two looks, near enough that a room larger than the read needs is not all
// made resident.
constexpr std::uintptr_t kAhead = std::uintptr_t(8) << 20;
constexpr auto kLookEvery = std::chrono::milliseconds(2);

std::uintptr_t heapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }
#endif
} // namespace

HeapRoom::HeapRoom(std::size_t bytes)
{
#if defined(__GLIBC__)
    if (bytes < kWorthAsking)
        return;
    // The allocator keeps this much beyond what it is asked for each time the heap grows (and
    // trims it no lower), so the next growth is the whole room. (Setting it also fixes the size
    // from which the allocator maps a block apart at what it has reached.)
    if (mallopt(M_TOP_PAD, int(std::min(bytes, kMostAsked))) != 1)
        return;
    m_asked = true;
    const std::uintptr_t end = heapEnd();
    void* volatile pieces[64];   // volatile: a piece made only to be freed is no piece to the compiler
    int taken = 0;
    while (taken < 64 && heapEnd() == end) {
        void* piece = std::malloc(kPiece);
        if (!piece)
            break;
        pieces[taken++] = piece;
    }
    for (int i = 0; i < taken; ++i)
        std::free(pieces[i]);
    m_end = heapEnd();
    m_from = (end + kHugePage - 1) & ~(kHugePage - 1);
    m_to = m_end & ~(kHugePage - 1);
    if (m_to <= m_from)
        return;
    // On huge pages: one page cleared at a time instead of five hundred small ones.
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(m_from), m_to - m_from, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    try {
        m_ahead = std::thread([this] { bringInAhead(); });
    } catch (const std::system_error&) {
        // No thread to be had: the reader brings the pages in as it goes.
    }
#endif
#else
    (void)bytes;
#endif
}

void HeapRoom::bringInAhead()
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    std::uintptr_t done = m_from;
    std::unique_lock guard(m_lock);
    while (!m_done && done < m_to) {
        guard.unlock();
        // The heap is in use up to its free end (the allocator's "top"), which the allocator
        // counts as what it could give back.
        const struct mallinfo2 info = mallinfo2();
        const std::uintptr_t inUse = info.keepcost < m_end ? m_end - info.keepcost : m_end;
        const std::uintptr_t wanted = std::min(m_to, (inUse & ~(kHugePage - 1)) + kAhead);
        // The pages made present and writable as if written, without writing them: what the
        // allocator has put in them meanwhile stays as it is.
        for (; done < wanted; done += kHugePage)
            if (madvise(reinterpret_cast<void*>(done), kHugePage, MADV_POPULATE_WRITE) != 0 && errno == EINVAL) {
                done = m_to;   // the system cannot: the reader brings them in itself
                break;
            }
        guard.lock();
        m_wake.wait_for(guard, kLookEvery, [this] { return m_done; });
    }
#endif
}

HeapRoom::~HeapRoom()
{
#if defined(__GLIBC__)
    if (m_ahead.joinable()) {
        {
            const std::lock_guard guard(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        m_ahead.join();
    }
    if (!m_asked)
        return;
    mallopt(M_TOP_PAD, kDefaultTopPad);
    // A piece large enough to be merged back into the heap's end at once makes the allocator
    // trim what is left of the room.
    void* volatile piece = std::malloc(kPiece);
    std::free(piece);
#endif
}

} // namespace platform
