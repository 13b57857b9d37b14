// The set-wide sums the form window keeps for its pages (ZPRSetWideTotals, ZPRFormHost.h).
#include "form/ZPRFormHost.h"

#include "form/ZPRForm.h"

using platform::Decimal;

namespace {
const DecimalHandler kCents{2};
}

Decimal ZPRSetWideTotals::share(const ZPRForm& page, Kind kind, const QString& name)
{
    switch (kind) {
    case Kind::Matrix: return kCents.round(page.returnMatrixTotal(name));
    case Kind::Plain: return kCents.round(page.returnValue(name));
    case Kind::GlobalAdd: return kCents.round(page.handleGlobalAddChanged(name));
    }
    return Decimal();
}

void ZPRSetWideTotals::pageValuesChanged(const ZPRForm& page)
{
    for (Entry& entry : m_entries)
        entry.changed.insert(&page);
}

Decimal ZPRSetWideTotals::total(const QList<ZPRForm*>& pages, Kind kind, const QString& name)
{
    Entry& entry = m_entries[{int(kind), kind == Kind::GlobalAdd ? name.toCaseFolded() : name}];
    // The same list compares at once; a list that changed is counted anew. Only pages of the
    // present list are ever read.
    if (entry.pages != pages) {
        entry = Entry{pages, {}, {}, Decimal()};
        for (const ZPRForm* page : pages) {
            const Decimal part = share(*page, kind, name);
            entry.shares.insert(page, part);
            entry.sum = kCents.round(entry.sum + part);
        }
        return entry.sum;
    }
    for (const ZPRForm* page : std::as_const(entry.changed)) {
        const auto old = entry.shares.find(page);
        if (old == entry.shares.end())
            continue;
        const Decimal now = share(*page, kind, name);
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
