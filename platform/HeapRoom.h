#pragma once
// A read that is about to grow the heap by a large amount (the employees and pages of a big
// payroll-data file) asks for the room at once: the heap then grows in one step, on huge pages
// where the system gives them, so the reader does not stop to have each small page cleared.
#include <cstddef>

namespace platform {

class HeapRoom {
public:
    // About `bytes` more of the heap to come; small amounts ask for nothing.
    explicit HeapRoom(std::size_t bytes);
    ~HeapRoom();
    HeapRoom(const HeapRoom&) = delete;
    HeapRoom& operator=(const HeapRoom&) = delete;

private:
    bool m_asked = false;
};

} // namespace platform
