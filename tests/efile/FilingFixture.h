#pragma once
// The fixture sets of the filing tests: pages built from field records, the filing company in
// the company store, and an e-filer set up as a form window sets it up.
#include "efile/ZPREFiling.h"
#include "tests/form/PageBuilder.h"

#include <memory>
#include <vector>

namespace filing_fixture {

// One page kind of the fixture set: its file name and records.
struct PageKind {
    QString fileName;
    QString records;
};

// The pages of one set, owned here, in set order.
struct PageSet {
    std::vector<std::unique_ptr<ZPRForm>> owned;
    QList<ZPRForm*> pages;
    ZPRForm& add(const PageKind& kind);
};

// A 941-like quarterly form of three pages: two of one file (its name in two cases, with a
// blank) and a schedule whose file name holds a second dot.
PageSet quarterlySet();
// A W-2 page without a report period.
PageSet w2Set();

// The contents set: a matrix page with a cut-off row and names and values that need escaping,
// a queueable page and its continuation, a page starting a new report, and a W-3 as the
// transmittal page. `filled` gives every page the set's values.
extern const PageKind kWageDetail, kEmployeePage, kStateForm, kTransmittal;
PageSet contentsSet(bool filled);
// The transmittal page of the contents set.
std::unique_ptr<ZPRForm> transmittalPage(bool filled);
// The archive reader's way of adding a page to a contents set: one more copy of the source's
// kind, placed at `index`; null when the source is of no kind of the set.
ZPRForm* insertCopy(PageSet& set, const ZPRForm& source, qsizetype index);

// "Smith & Sons é" with a two-line address, EIN 12-3456789, in the shared company store.
void storeFilingCompany();

// The bytes of a fixture file and of any file.
QByteArray golden(const QString& name);
QByteArray fileBytes(const QString& path);

} // namespace filing_fixture
