/*
 * Runs a callback once when a watched page is about to go, by listening to the window that hosts
 * the page. Every signal ends in fire(), which drops all connections.
 */
#include "window/PageWatch.h"

#include "form/ZPRForm.h"
#include "window/ZPRFormWindowController.h"

void PageWatch::watch(const FieldPage* fieldPage, std::function<void()> gone)
{
    // Comes before the checks, so a page without a form window still ends the earlier watch.
    clear();
    const auto* page = dynamic_cast<const ZPRForm*>(fieldPage);
    ZPRFormHost* host = page ? (page->windowController ? page->windowController : page->formSet) : nullptr;
    auto* window = dynamic_cast<ZPRFormWindowController*>(host);
    if (!window)
        return;
    m_page = page;
    m_gone = std::move(gone);
    m_connections.push_back(connect(window, &ZPRFormWindowController::windowClosing, this, [this] { fire(); }));
    m_connections.push_back(connect(window, &QObject::destroyed, this, [this] { fire(); }));
    m_connections.push_back(connect(window, &ZPRFormWindowController::pageDropping, this, [this](const ZPRForm* dropped) {
        if (dropped == m_page)
            fire();
    }));
}

void PageWatch::clear()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_page = nullptr;
    m_gone = nullptr;
}

void PageWatch::fire()
{
    // Moved out first because clear() empties m_gone; clearing before the call lets the callback
    // start a new watch().
    std::function<void()> gone = std::move(m_gone);
    clear();
    if (gone)
        gone();
}
