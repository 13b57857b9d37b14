// 1099 payers and recipients, and the pages a read adds to the form set when its recipients or
// matrix rows need more room than the set has.
#include "import/ZPRWQDSupport.h"

#include "base/ZPRUtilities.h"
#include "form/ZPRForm.h"

void ZPRWQDSupport::handlePYR(QStringList columns, QString& ein)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::PYR));
    m_managers.pyrManager->pyrWithLineParts(columns, ein);
}

void ZPRWQDSupport::handleRCP(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::RCP));
    m_managers.rcpManager->initWithRCP(columns);
}

void ZPRWQDSupport::handleRMG(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::RMG));
    m_managers.rcpManager->initWithRMG(columns);
}

void ZPRWQDSupport::handleRNG(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::RNG));
    m_managers.rcpManager->initWithRNG(columns);
}

void ZPRWQDSupport::handleRNS(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::RNS));
    m_managers.rcpManager->initWithRNS(columns);
}

ZPRForm* ZPRWQDSupport::readPageCopy(const ZPRForm& page, qint64 insertAfter, bool clone)
{
    ZPRForm* added = m_windowController ? m_windowController->insertFormFile(page.pathToForm, insertAfter) : nullptr;
    if (!added)
        return nullptr;
    if (clone)
        page.clone(*added);
    added->setIncludeInXMLHeader(false);
    return added;
}

ZPRForm* ZPRWQDSupport::insertNewContinuationPage(ZPRForm& page, bool clone)
{
    return readPageCopy(page, ZPRWQDFormSetHost::kAppendPage, clone);
}

ZPRForm* ZPRWQDSupport::insertNewMatrixPage(ZPRForm& page)
{
    // A state-W-2 read fills pages of its own, which are not the window's set: its pages go behind.
    if (m_fillingOutStateW2 || !m_formSet)
        return readPageCopy(page, ZPRWQDFormSetHost::kAppendPage, true);
    // The page filling is most often the last: looked for from the back.
    const qsizetype at = m_formSet->lastIndexOf(&page);
    if (at < 0)
        return readPageCopy(page, ZPRWQDFormSetHost::kAppendPage, true);
    for (qsizetype i = at + 1; i < m_formSet->size(); ++i)
        if (m_formSet->at(i)->formContainsMatrix())
            return m_formSet->at(i);
    return readPageCopy(page, at, true);
}
