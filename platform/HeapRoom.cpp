#include "platform/HeapRoom.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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
constexpr int kDefaultTopPad = 128 << 10;   // the allocator's own default
constexpr std::size_t kPiece = std::size_t(64) << 10;   // below the size the allocator maps apart
constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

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
    // The new room on huge pages: a page cleared at a time instead of five hundred small ones.
    const std::uintptr_t from = (end + kHugePage - 1) & ~(kHugePage - 1), to = heapEnd() & ~(kHugePage - 1);
#ifdef MADV_HUGEPAGE
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
#else
    (void)bytes;
#endif
}

HeapRoom::~HeapRoom()
{
#if defined(__GLIBC__)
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
