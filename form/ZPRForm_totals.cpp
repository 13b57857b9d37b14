// The set-wide sums the form window keeps for its pages (ZPRSetWideTotals, ZPRFormHost.h) and
// the pages its offers of global variables reach (ZPRGlobalOffers).
#include "form/ZPRFormHost.h"

#include "form/ZPRForm.h"

#include <algorithm>

using platform::Decimal;

namespace {
const DecimalHandler kCents{2};
}

// Equal address and size settle the question without reading the elements. Otherwise the pages are
// compared one by one in order, and a match stores the new address so that the next call takes the
// quick way.
bool ZPRSeenPages::same(const QList<ZPRForm*>& pages)
{
    if (m_data && pages.constData() == m_data && pages.size() == m_size)
        return true;
    if (m_pages != pages)
        return false;
    m_data = pages.constData();
    m_size = pages.size();
    return true;
}

void ZPRSeenPages::take(const QList<ZPRForm*>& pages)
{
    m_pages = pages;
    // Without its own buffer this copy would share the caller's, and the caller's next write would
    // move that list to a new address, so the quick test in same() would miss.
    m_pages.detach();
    m_data = pages.constData();
    m_size = pages.size();
}

// With no address stored, the next same() compares elements; an empty list then still counts as
// the same.
void ZPRSeenPages::clear()
{
    m_pages.clear();
    m_data = nullptr;
    m_size = -1;
}

// Each page's part is rounded before it is added, so the total matches the rounded figures: pages
// of 1.004 and 1.004 give 2.00, not 2.01.
Decimal ZPRSetWideTotals::share(const ZPRForm& page, Kind kind, const QString& name)
{
    switch (kind) {
    case Kind::Matrix: return kCents.round(page.returnMatrixTotal(name));
    case Kind::Plain: return kCents.round(page.returnValue(name));
    case Kind::GlobalAdd: return kCents.round(page.handleGlobalAddChanged(name));
    }
    return Decimal();
}

// Only marks the page in the entries that exist; total() recalculates its share when that sum is
// next asked for.
void ZPRSetWideTotals::pageValuesChanged(const ZPRForm& page)
{
    for (Entry& entry : m_entries)
        entry.changed.insert(&page);
}

Decimal ZPRSetWideTotals::total(const QList<ZPRForm*>& pages, Kind kind, const QString& name)
{
    // Global-add names share one entry whatever their case; for the other kinds a different case
    // makes a separate entry.
    Entry& entry = m_entries[{int(kind), kind == Kind::GlobalAdd ? name.toCaseFolded() : name}];
    // The same list compares at once; a list that changed is counted anew. Only pages of the
    // present list are ever read.
    if (!entry.pages.same(pages)) {
        // Old shares and change marks go together, so a page that has left the list is not read
        // through a leftover mark.
        entry = Entry{};
        entry.pages.take(pages);
        for (const ZPRForm* page : pages) {
            const Decimal part = share(*page, kind, name);
            entry.shares.insert(page, part);
            entry.sum = kCents.round(entry.sum + part);
        }
        return entry.sum;
    }
    for (const ZPRForm* page : std::as_const(entry.changed)) {
        const auto old = entry.shares.find(page);
        // A marked page without a share is not in this list, and it is skipped before its pointer
        // is followed.
        if (old == entry.shares.end())
            continue;
        const Decimal now = share(*page, kind, name);
        // Swaps one share without asking the other pages: a sum of 150.00 with a share going from
        // 50.00 to 70.00 becomes 170.00.
        entry.sum = kCents.round(entry.sum - *old + now);
        *old = now;
    }
    entry.changed.clear();
    return entry.sum;
}

QString ZPRSetWideTotals::globalAddText(const QList<ZPRForm*>& pages, const QString& name)
{
    return total(pages, Kind::GlobalAdd, name).toFixed(2);
}

// ---- ZPRGlobalOffers ----

void ZPRGlobalOffers::index(const QList<ZPRForm*>& pages)
{
    reset();
    m_pages.take(pages);
    for (qsizetype position = 0; position < pages.size(); ++position) {
        const ZPRForm& page = *pages[position];
        if (page.loading)
            m_loading.append(&page);   // it takes nothing yet; its fields may still come
        // Sets, so a page with several fields of one title is listed, and later offered the value,
        // once per name.
        QSet<QString> named, takes;
        for (const auto& field : page.formFields) {
            const QString name = field->originalTitle.toCaseFolded();
            named.insert(name);
            // A field whose kind may yet be dropped could take values later.
            if (!page.loading && (!page.formRules.empty() || !field->keepsOwnTotal() || field->originalDropCalculations()))
                takes.insert(name);
        }
        for (const QString& name : std::as_const(named))
            m_byName[{int(Kind::Named), name}].append(position);
        for (const QString& name : std::as_const(takes))
            m_byName[{int(Kind::Takes), name}].append(position);
    }
}

void ZPRGlobalOffers::offer(const QList<ZPRForm*>& pages, Kind kind, const QString& name,
                            const std::function<void(ZPRForm&)>& apply)
{
    // The list is compared first: the loading pages are followed only when they belong to the
    // present list. One that has finished loading forces a new index, as its fields were not
    // entered under Takes.
    if (!m_pages.same(pages) || std::any_of(m_loading.cbegin(), m_loading.cend(), [](const ZPRForm* page) { return !page->loading; }))
        index(pages);
    // A copy: what a page does may offer again and index anew.
    const QList<qsizetype> positions = m_byName.value({int(kind), name.toCaseFolded()});
    const ZPRForm* const* indexed = pages.constData();
    const qsizetype count = pages.size();
    for (const qsizetype position : positions) {
        apply(*pages[position]);
        if (pages.constData() != indexed || pages.size() != count) {
            // Stored positions no longer fit a list that changed during apply, so every later page
            // gets the offer, indexed or not. If page 1 of positions 1 and 4 makes the list seven
            // long, pages 2 to 6 are all called.
            for (qsizetype i = position + 1; i < pages.size(); ++i)
                apply(*pages[i]);
            return;
        }
    }
}
