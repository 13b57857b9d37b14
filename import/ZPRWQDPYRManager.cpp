/*
 * Keeps the payers as they are read and copies the first one onto form pages. A payer's values are
 * settled while its record is read in pyrWithLineParts, so fillFromWQD only passes them on,
 * addressed by field name and slot. The getters take an index and can answer for later payers too.
 */
#include "import/ZPRWQDPYRManager.h"

#include "field/ContentObject.h"
#include "field/FieldKinds.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDPeople.h"
#include "import/ZPRWQDSupport.h"

void ZPRWQDPYRManager::pyrWithLineParts(const QStringList& columns, QString& ein)
{
    ZPRWQDPayer payer;
    payer.initWithLine(columns);
    // Taken before the move below, after which the local payer's texts can no longer be relied on.
    ein = payer.tin;
    m_payers.append(std::move(payer));
}

void ZPRWQDPYRManager::fillFromWQD(ZPRForm& page, qint64 matrixIndex) const
{
    if (m_payers.isEmpty())
        return;
    const ZPRWQDPayer& payer = m_payers.first();
    const auto fill = [&](const char* name, const QString& value, bool byOriginalTitle = false) {
        page.fillFromWQD(QString::fromLatin1(name), 0, c_ContentType_String, ContentObject::text(value), matrixIndex,
                         byOriginalTitle);
    };
    const QString name = wqd::nameOf(payer.companyName, payer.fullName, payer.name);
    // The name is left alone when the payer has none; the other values are passed on even when
    // empty.
    if (!name.isEmpty())
        fill("PayerName1", name);
    fill("PayerAddress1", payer.address1);
    fill("PayerAddress2", payer.address2);
    fill("PayerCity", payer.city);
    fill("PayerState", payer.state);
    // Written like the company's phones, whatever way the payroll file writes it.
    fill("PayerPhone", ZPRWQDSupport::formatPhoneNumber(payer.phone));
    fill("PayerEIN", payer.tin);
    fill("PayerCountryCode", payer.countryCode);
    // Both ZIP fields receive the whole zipCode, and these two alone are looked up by original
    // title.
    fill("PayerZip[xxxxx00000]", payer.zipCode, true);
    fill("PayerZip[000000xxxx]", payer.zipCode, true);
}

QString ZPRWQDPYRManager::tinType(qsizetype index) const
{
    // A negative index gives "" too. A payer whose type was not given answers "0", so "" means
    // that there is no such payer.
    return index >= 0 && index < m_payers.size() ? QString::number(m_payers[index].tinType) : QString("");
}

QString ZPRWQDPYRManager::firstName(qsizetype index) const
{
    return index >= 0 && index < m_payers.size() ? m_payers[index].firstName : QString("");
}

QString ZPRWQDPYRManager::middleName(qsizetype index) const
{
    return index >= 0 && index < m_payers.size() ? m_payers[index].middleName : QString("");
}

QString ZPRWQDPYRManager::lastName(qsizetype index) const
{
    return index >= 0 && index < m_payers.size() ? m_payers[index].lastName : QString("");
}
