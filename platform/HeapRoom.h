#pragma once
// A read that is about to grow the heap by a large amount (the employees and pages of a big
// payroll-data file) asks for the room at once: the heap then grows in one step, on huge pages
// where the system gives them, and a thread of its own brings the pages in a little ahead of
// where the heap is in use, so the reader does not stop to have each page cleared.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {

class HeapRoom {
public:
    // About `bytes` more of the heap to come; small amounts ask for nothing.
    explicit HeapRoom(std::size_t bytes);
    ~HeapRoom();
    HeapRoom(const HeapRoom&) = delete;
    HeapRoom& operator=(const HeapRoom&) = delete;

private:
    void bringInAhead();

    bool m_asked = false;
    std::uintptr_t m_from = 0, m_to = 0;   // the room's huge pages
    std::uintptr_t m_end = 0;              // the heap's end once grown
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_ahead;
};

} // namespace platform
