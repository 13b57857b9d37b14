#pragma once
// A page's hold on one of its drawn elements (a caption, a box, a line): the pages read from the
// same records hold the one element their records made, and a page makes a copy of its own the
// first time it changes it. Reading through a const hold never copies; reading through a
// non-const one makes the element the page's own, so every change stays on its page.
#include <memory>
#include <utility>

template <class T>
class SharedElement {
public:
    SharedElement() = default;
    explicit SharedElement(std::shared_ptr<T> element) : m_element(std::move(element)) {}
    SharedElement(SharedElement&&) noexcept = default;
    SharedElement& operator=(SharedElement&&) noexcept = default;
    // Shared only on purpose (share()), never by an accidental copy.
    SharedElement(const SharedElement&) = delete;
    SharedElement& operator=(const SharedElement&) = delete;

    const T* get() const { return m_element.get(); }
    const T& operator*() const { return *m_element; }
    const T* operator->() const { return m_element.get(); }
    T* get()
    {
        detach();
        return m_element.get();
    }
    T& operator*() { return *get(); }
    T* operator->() { return get(); }
    explicit operator bool() const { return bool(m_element); }

    // Another hold on the same element, for the next page read from the same records.
    SharedElement share() const { return SharedElement(m_element); }
    bool isShared() const { return m_element.use_count() > 1; }

private:
    void detach()
    {
        if (m_element.use_count() > 1)
            m_element = std::make_shared<T>(std::as_const(*m_element));
    }

    std::shared_ptr<T> m_element;
};
