#pragma once
// A guarded reference to a page of a form window, for a window that observes the page from
// outside (the document and field attribute editors). When the page's form window closes or goes,
// or frees the page (a merge, a state form dropped), `gone` runs once, while the page is still
// there, and the page is forgotten: the observer closes as Cancel and never touches it again.
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <vector>

class FieldPage;
class ZPRForm;

class PageWatch : public QObject {
public:
    PageWatch() = default;
    ~PageWatch() override { clear(); }

    // Watches the page (a page of no form window is not watched); a page watched before is let go.
    void watch(const FieldPage* page, std::function<void()> gone);
    // Lets go of the page without running `gone`.
    void clear();
    const ZPRForm* page() const { return m_page; }

private:
    void fire();

    const ZPRForm* m_page = nullptr;
    std::function<void()> m_gone;
    std::vector<QMetaObject::Connection> m_connections;
};
