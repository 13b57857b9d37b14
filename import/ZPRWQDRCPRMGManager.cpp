/*
 * Collects recipients and lays their statements out over the form's pages. An RCP record starts a
 * recipient, and RMG, RNG and RNS records add to the latest one, so the order of the records
 * decides whose data they are. fillFromWQD then gives each statement a slot of its own and moves
 * to a new page when the slots run out.
 */
#include "import/ZPRWQDRCPRMGManager.h"

#include "import/ZPRWQDPYRManager.h"
#include "import/ZPRWQDSupport.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"

void ZPRWQDRCPRMGManager::initWithRCP(const QStringList& columns)
{
    ZPRRecipient recipient;
    recipient.initWithRCP(columns);
    m_recipients.append(std::move(recipient));
}

ZPRRecipient* ZPRWQDRCPRMGManager::lastRecipient(const char* tag)
{
    if (m_recipients.isEmpty()) {
        platform::systemLogF("Invalid %s line detected, skipping record.", tag);
        return nullptr;
    }
    // Points into the list, so it holds only until the next recipient is appended; the callers use
    // it at once.
    return &m_recipients.last();
}

void ZPRWQDRCPRMGManager::initWithRMG(const QStringList& columns)
{
    if (ZPRRecipient* recipient = lastRecipient("RMG"))
        recipient->initWithRMG(columns);
}

void ZPRWQDRCPRMGManager::initWithRNG(const QStringList& columns)
{
    if (ZPRRecipient* recipient = lastRecipient("RNG"))
        recipient->initWithRNG(columns);
}

void ZPRWQDRCPRMGManager::initWithRNS(const QStringList& columns)
{
    if (ZPRRecipient* recipient = lastRecipient("RNS"))
        recipient->initWithRNS(columns);
}

void ZPRWQDRCPRMGManager::fillFromWQD(const ZPRFormArray& formSet, bool is1099NEC) const
{
    if (formSet.isEmpty() || !formSet.first() || m_recipients.isEmpty())
        return;
    const qint64 slotsPerPage = is1099NEC ? 3 : 2;
    ZPRForm* page = formSet.first();
    qint64 slot = 0;
    for (qsizetype i = 0; i < m_recipients.size(); ++i) {
        // A recipient with several statements takes several slots, and one without statements
        // takes none.
        for (qsizetype statement = 0; statement < m_recipients[i].statementCount(); ++statement) {
            // Tested before a statement is placed, not after, so a page is added only when
            // something needs it. With three slots, three statements stay on one page and a fourth
            // goes to slot 0 of the next.
            if (slot == slotsPerPage) {
                // Without a manager no page can be added, which is treated like a failed
                // insertion.
                ZPRForm* next = m_wqdManager ? m_wqdManager->insertNewContinuationPage(*page, false) : nullptr;
                if (!next) {
                    QStringList notPlaced;
                    for (qsizetype j = i; j < m_recipients.size(); ++j)
                        notPlaced.append(m_recipients[j].displayName());
                    platform::Presenter::shared().alert(
                        QStringLiteral("Not every recipient was placed!"),
                        QStringLiteral("A page for more recipients could not be read, so these recipients are not on "
                                       "the form: %1.").arg(notPlaced.join(QStringLiteral(", "))),
                        {QStringLiteral("OK")});
                    return;
                }
                page = next;
                slot = 0;
            }
            m_recipients[i].fillFromWQD(*page, slot, statement);
            // The payer is repeated in every slot used, since each statement has payer fields of
            // its own.
            if (m_wqdPYRManager)
                m_wqdPYRManager->fillFromWQD(*page, slot);
            ++slot;
        }
    }
}
