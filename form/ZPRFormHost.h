#pragma once
// What a page asks of the form window that holds it: set-wide totals and global variables, and
// the showing and hiding of optional pages. The form window implements it; a page without a
// window (tests, tools) has none and these calls are simply not made.
#include "platform/Decimal.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

class ZPRForm;

class ZPRFormHost {
public:
    virtual ~ZPRFormHost() = default;

    // Set-wide sums of the fields of a name over all pages (ZPRSetWideTotals below keeps them).
    virtual QString handleGlobalAddChangedChain(const QString& name) = 0;
    virtual platform::Decimal returnMatrixTotalAllPages(const QString& name) = 0;
    virtual platform::Decimal returnNonMatrixTotalAllPages(const QString& name) = 0;
    // A global variable of a visible page changed; the window offers it to every page that can
    // take it (ZPRGlobalOffers below).
    virtual void globalVariableChanged(const QString& value, const QString& name) = 0;
    virtual void globalVariableChangedAndWeNeedToReSummarize(const QString& name) = 0;
    virtual void globalAdditionVariableChanged(const QString& value, const QString& name) = 0;
    // The page's values may have changed since the window last counted it: it is calculating,
    // took a global value, or is about to ask for a set-wide total. Totals kept by the window
    // must count the page afresh (ZPRSetWideTotals::pageValuesChanged).
    virtual void pageValuesChanged(const ZPRForm& page) { (void)page; }

    // Optional pages, named by their file name ("Schedule_B.ydl").
    virtual bool formAlreadyExists(const QString& fileName) = 0;
    virtual ZPRForm* insertOptionalForm(const QString& fileName, bool jumpToPage) = 0;
    virtual void removeOptionalForm(const QString& fileName) = 0;
};

// A page list as an owner of kept sums last saw it. It keeps a copy of its own, never sharing the
// caller's data (a caller may still be walking its list when it writes to it), and where the
// caller's data lay: a list at the same place with the same size is taken as the same without a
// look at its pages, which is what keeps a recalculation of a large set linear. So whoever changes
// its list in place (moves, a page dropped and one added) calls the owner's reset() before it asks
// again; any other change is found by comparing the pages.
class ZPRSeenPages {
public:
    bool same(const QList<ZPRForm*>& pages);
    void take(const QList<ZPRForm*>& pages);
    void clear();

private:
    QList<ZPRForm*> m_pages;
    const void* m_data = nullptr;
    qsizetype m_size = -1;
};

// The set-wide sums for the form window. Every page's share of a name is kept once counted, and
// only the pages that reported a change since are counted again, so a recalculation of the whole
// set costs each page once instead of every page for every page that asks. The shares and the
// totals are decimals rounded to cents at every step. The window calls reset() whenever pages
// come, go or change places.
class ZPRSetWideTotals {
public:
    enum class Kind {
        Matrix,      // the matrix fields of a stored name (ZPRForm::returnMatrixTotal)
        Plain,       // the other fields of a stored name (ZPRForm::returnValue)
        GlobalAdd,   // the add fields of a stored name, any case (ZPRForm::handleGlobalAddChanged)
    };

    platform::Decimal total(const QList<ZPRForm*>& pages, Kind kind, const QString& name);
    // The GlobalAdd total as its fields take it: two places ("%.02f").
    QString globalAddText(const QList<ZPRForm*>& pages, const QString& name);
    void pageValuesChanged(const ZPRForm& page);
    void reset() { m_entries.clear(); }

private:
    struct Entry {
        ZPRSeenPages pages;                // the set as counted; another list means a new count
        QHash<const ZPRForm*, platform::Decimal> shares;
        QSet<const ZPRForm*> changed;      // pages to count again before the next answer
        platform::Decimal sum;
    };
    static platform::Decimal share(const ZPRForm& page, Kind kind, const QString& name);

    QHash<QPair<int, QString>, Entry> m_entries;
};

// Which pages an offer of a global variable can reach, for the form window. Every page's new
// total is offered to the set; a page whose fields of that name all keep a set-wide sum they
// work out themselves, and which has no rules, does nothing with it. The window offers a name
// only to the pages that can take it, in set order, so the same pages take the same values and
// run their rules as before, without a walk of the whole set for each offer. The index is read
// again when the set's list changes (the window calls reset() when it changes it in place, as
// for the totals) and when a page that was loading has loaded; the window calls reset() when a
// page's fields or rules change otherwise.
class ZPRGlobalOffers {
public:
    enum class Kind {
        Takes,   // ZPRForm::passGlobalVariable and the page's rules
        Named,   // ZPRForm::passGlobalAddedVariable: every field of the name
    };
    // apply(page) for each page an offer of `name` can reach, in order. When what a page does
    // changes the list, the rest of the list is walked page by page, as a walk by position does.
    void offer(const QList<ZPRForm*>& pages, Kind kind, const QString& name, const std::function<void(ZPRForm&)>& apply);
    void reset() { m_pages.clear(); m_byName.clear(); m_loading.clear(); }

private:
    void index(const QList<ZPRForm*>& pages);

    ZPRSeenPages m_pages;                                     // the set as indexed
    QHash<QPair<int, QString>, QList<qsizetype>> m_byName;    // positions by kind and folded name
    QList<const ZPRForm*> m_loading;                          // pages indexed while they loaded
};
