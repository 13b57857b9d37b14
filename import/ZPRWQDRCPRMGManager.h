#pragma once
// The 1099 recipients of a read, in file order, and their layout on the pages of a 1099 set: two
// to a 1099-MISC page and three to a 1099-NEC page, each slot with the payer too, and blank
// continuation pages for the rest.
#include "import/ZPRRecipient.h"
#include "import/ZPRWQDFormSetHost.h"

#include <QList>
#include <QStringList>

class ZPRWQDPYRManager;
class ZPRWQDSupport;

class ZPRWQDRCPRMGManager {
public:
    // An empty recipient list.
    void initialize() { m_recipients.clear(); }
    void setWqdPYRManager(const ZPRWQDPYRManager* manager) { m_wqdPYRManager = manager; }
    const ZPRWQDPYRManager* wqdPYRManager() const { return m_wqdPYRManager; }
    void setWqdManager(ZPRWQDSupport* reader) { m_wqdManager = reader; }
    ZPRWQDSupport* wqdManager() const { return m_wqdManager; }

    // RCP: a new recipient. RMG, RNG, RNS: to the recipient of the last RCP record; before any,
    // the record is skipped with a log line.
    void initWithRCP(const QStringList& columns);
    void initWithRMG(const QStringList& columns);
    void initWithRNG(const QStringList& columns);
    void initWithRNS(const QStringList& columns);

    // Lays the recipients out from page 1 of the set on, asking the reader for a continuation
    // page whenever a page's slots are full. When one cannot be read, an alert names the
    // recipients that were not placed.
    void fillFromWQD(const ZPRFormArray& formSet, bool is1099NEC) const;

    const QList<ZPRRecipient>& recipients() const { return m_recipients; }

private:
    ZPRRecipient* lastRecipient(const char* tag);

    QList<ZPRRecipient> m_recipients;
    const ZPRWQDPYRManager* m_wqdPYRManager = nullptr;
    ZPRWQDSupport* m_wqdManager = nullptr;
};
