#pragma once
// An optional whose value lives on the heap: the size of one pointer where it is empty, for the
// parts of an object that most of its many instances go without.
#include <memory>
#include <utility>

template <class T>
class HeapOptional {
public:
    HeapOptional() = default;
    HeapOptional& operator=(T value)
    {
        if (m_value)
            *m_value = std::move(value);
        else
            m_value = std::make_unique<T>(std::move(value));
        return *this;
    }
    T& emplace()
    {
        m_value = std::make_unique<T>();
        return *m_value;
    }
    void reset() { m_value.reset(); }
    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return m_value != nullptr; }
    T* operator->() { return m_value.get(); }
    const T* operator->() const { return m_value.get(); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }

private:
    std::unique_ptr<T> m_value;
};
