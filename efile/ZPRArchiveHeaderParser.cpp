/*
 * Collects the text of the header's leaf elements into a map, with five of them also kept in
 * fields of their own, and then looks for the filing's company in the company store. A company the
 * store does not find is built from the sender and taxpayer elements of that map. The map and the
 * EIN are therefore the link between the two halves, and the parse has to come first.
 */
#include "efile/ZPRArchiveHeaderParser.h"
#include "efile/EFilingLines.h"

#include "company/ZPRCompanyData.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"
#include "platform/TextEncoding.h"

#include <QXmlStreamReader>

bool ZPRArchiveHeaderParser::parseWithFile(const QString& path)
{
    m_parsedCompany.clear();
    const auto bytes = platform::readWholeFile(path);
    if (!bytes)
        return false;
    parse(*bytes);
    return true;
}

void ZPRArchiveHeaderParser::parse(const QByteArray& bytes)
{
    m_parsedCompany.clear();
    // The header carries no declaration; it is Mac OS Roman, as it was written. Qt's reader
    // resolves no external entity and limits the expansion of internal ones.
    QXmlStreamReader xml(platform::fromMacRoman(bytes));
    // With namespace processing on, an undeclared prefix would end the read with an error.
    xml.setNamespaceProcessing(false);
    QString element, text;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            element = xml.name().toString();
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one element's text in several pieces, so they are joined
            // until the end tag.
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            // Only an innermost element still has its name remembered.
            if (!element.isEmpty()) {
                // For a B inside an A, the end of B stores B's text and clears the name, so the
                // end of A finds no name and stores nothing.
                const QString value = text.trimmed();
                if (element == QLatin1String("VendorCode"))
                    m_vendorCode = value;
                else if (element == QLatin1String("TaxPayerEIN"))
                    m_ein = value;
                else if (element == QLatin1String("VendorApp"))
                    m_vendorApp = value;
                else if (element == QLatin1String("FilingFirstDate"))
                    m_firstDate = value;
                else if (element == QLatin1String("FilingLastDate"))
                    m_lastDate = value;
                m_parsedCompany.insert(element, value);
            }
            element.clear();
            break;
        default:
            break;
        }
    }
}

bool ZPRArchiveHeaderParser::checkHeaderFile(const QString& path)
{
    // A failed read still goes on to the second half, which logs and stops when no EIN is set.
    const bool read = parseWithFile(path);
    makeCompanyCurrent(path);
    return read;
}

void ZPRArchiveHeaderParser::makeCompanyCurrent(const QString& path)
{
    if (m_ein.isEmpty()) {
        platform::systemLog(QStringLiteral("The archived filing \"%1\" names no taxpayer EIN; no company was made current.").arg(path));
        return;
    }
    ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
    // A company found here ends the work: nothing from the header is written over its stored
    // record.
    if (store.companyForEIN(m_ein, true))
        return;

    CompanyRecord record = ZPRCompanyData::returnEmptyCompany();
    const auto parsed = [this](const QString& element) { return m_parsedCompany.value(element, QStringLiteral("")); };
    QString flag = parsed(QStringLiteral("PreparerIsTaxpayer"));
    // A header without the flag is treated as if it held "1".
    if (flag.isEmpty())
        flag = QStringLiteral("1");
    const bool preparerIsTaxpayer = flag.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0;
    record.setValue(QStringLiteral("thirdPartyFiler"), preparerIsTaxpayer ? QStringLiteral("X") : QStringLiteral(""));
    // With the flag at "1" the Sender elements fill the preparer's keys and the TaxPayer elements
    // the company's. With another value the Sender elements describe the company itself, and the
    // TaxPayer elements are not copied.
    for (const auto& line : EFilingLines::kCompanyLines) {
        const QString sender = parsed(QStringLiteral("Sender") + QLatin1String(line.suffix));
        if (preparerIsTaxpayer) {
            record.setValue(QLatin1String(line.preparerKey), sender);
            record.setValue(QLatin1String(line.companyKey), parsed(QStringLiteral("TaxPayer") + QLatin1String(line.suffix)));
        } else {
            record.setValue(QLatin1String(line.companyKey), sender);
        }
    }
    // The EIN checked at the start is the TaxPayerEIN element, but the record's own may come from
    // the Sender block, so it can still be blank here.
    if (record.text(QStringLiteral("ein")).isEmpty()) {
        platform::systemLog(QStringLiteral("The archived filing \"%1\" names no company EIN; no company was made current.").arg(path));
        return;
    }
    store.addCompany(std::move(record), true);
}
