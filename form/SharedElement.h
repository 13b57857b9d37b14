#pragma once
// A page's hold on one of its drawn elements (a caption, a box, a line): the pages read from the
// same records hold the one element their records made, and a page makes a copy of its own the
// first time it changes it. Reading through a const hold never copies; reading through a
// non-const one makes the element the page's own, so every change stays on its page.
#include <memory>
#include <utility>

// Where an element keeps the copy that one change made of it while it is shared, so that the
// other pages making the same change share that copy too. A copy of the element starts without.
// The note holds the copy itself: the page that made it never holds it alone, so a later change
// of its own copies it again instead of landing in what the next pages are given.
template <class T>
class ElementTwin {
public:
    ElementTwin() = default;
    ElementTwin(const ElementTwin&) {}
    ElementTwin& operator=(const ElementTwin&)
    {
        m_twin.reset();
        return *this;
    }

private:
    template <class>
    friend class SharedElement;
    std::shared_ptr<T> m_twin;
};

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

    // Makes `change` to the element. A shared element is not copied for every page that makes
    // the same change: the first copy changed is found through the element's `twin` and shared.
    template <class Change>
    void changeAlike(ElementTwin<T> T::*twin, Change change)
    {
        if (m_element.use_count() <= 1) {
            change(*m_element);
            return;
        }
        ElementTwin<T>& link = (*m_element).*twin;   // a note beside the element; the element stays as it is
        if (link.m_twin) {
            m_element = link.m_twin;
            return;
        }
        auto changed = std::make_shared<T>(std::as_const(*m_element));
        change(*changed);
        link.m_twin = changed;
        m_element = std::move(changed);
    }

private:
    void detach()
    {
        if (m_element.use_count() > 1)
            m_element = std::make_shared<T>(std::as_const(*m_element));
    }

    std::shared_ptr<T> m_element;
};
