/*
 * Streams through the archived XML and carries each page's fields into a page of the open form
 * set. Field names, item numbers and values collect in three parallel lists while a page element
 * is open; its end tag hands them to the page at the current place and moves that place on by one.
 * The place and the row offset carry over from page to page, so pages must be handled in document
 * order. setFormSet must come before a parse.
 */
#include "efile/ZPRArchiveContentsParser.h"
#include "efile/ZPREFiling.h"

#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"

#include <QXmlStreamReader>

void ZPRArchiveContentsParser::setFormSet(const QList<ZPRForm*>* pages, InsertPage insertPage)
{
    // Only the pointer is kept, so the list must outlive the parse; pages that the callback
    // inserts show up in it at once.
    m_formSet = pages;
    m_insertPage = std::move(insertPage);
}

bool ZPRArchiveContentsParser::parseWithFile(const QString& path)
{
    const auto bytes = platform::readWholeFile(path);
    if (!bytes)
        return false;
    return parse(*bytes);
}

bool ZPRArchiveContentsParser::parse(const QByteArray& bytes)
{
    m_currentPage.clear();
    m_pageNumber = 0;
    m_currentIndex = 0;
    m_subtractForNormalize = 0;
    if (!m_formSet)
        return false;
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("RptPage")) {
            const auto attributes = xml.attributes();
            m_currentPage = attributes.value(QLatin1String("FrmPage")).toString();
            m_pageNumber = attributes.value(QLatin1String("PageNum")).toLongLong();
            m_name.clear();
            m_itemNum.clear();
            m_value.clear();
        } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("RptField")) {
            const auto attributes = xml.attributes();
            // Each field adds one item to all three lists, even when an attribute is absent, so
            // the same index describes one field in each.
            m_name.append(attributes.value(QLatin1String("Name")).toString());
            m_itemNum.append(normalizeItemNum(attributes.value(QLatin1String("ItemNum")).toString()));
            m_value.append(attributes.value(QLatin1String("Value")).toString());
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("RptPage")) {
            endOfPage();
        }
    }
    return true;
}

QString ZPRArchiveContentsParser::normalizeItemNum(const QString& itemNum) const
{
    const qint64 n = itemNum.toLongLong();
    // A number so far below zero that the rows cannot be taken from it is no row: kept as it is.
    qint64 normalized = 0;
    // Blank or non-numeric text also converts to 0 and is kept. With 12 rows on the pages before,
    // item 15 becomes 3.
    if (n == 0 || __builtin_sub_overflow(n, m_subtractForNormalize, &normalized))
        return itemNum;
    return QString::number(normalized);
}

void ZPRArchiveContentsParser::endOfPage()
{
    const QList<ZPRForm*>& pages = *m_formSet;
    // If the set has A, B and the archive A, A, B, the second A meets B, a copy of A goes in at
    // index 1, and B is then met at index 2. A page that is given up leaves the index alone, so
    // the next archived page tries the same place.
    if (m_currentIndex >= pages.size() && !insertFormPage()) {
        platform::systemLog(QStringLiteral("The archived page \"%1\" has no page to go to; its values are not restored.").arg(m_currentPage));
        return;
    }
    // Names are matched as the writer made them from the file name.
    if (ZPREFiling::formNameOfFile(pages.at(m_currentIndex)->fileName).compare(m_currentPage, Qt::CaseInsensitive) != 0
        && !insertFormPage()) {
        platform::systemLog(QStringLiteral("The archived page \"%1\" matches no page of the set; its values are not restored.").arg(m_currentPage));
        return;
    }
    ZPRForm& page = *pages.at(m_currentIndex);
    page.fillFromArchive(m_name, m_itemNum, m_value);
    m_subtractForNormalize += page.getHighMatrixIndex();
    ++m_currentIndex;
}

ZPRForm* ZPRArchiveContentsParser::insertFormPage()
{
    // The first place has no page before it to copy.
    if (m_currentIndex < 1 || m_currentIndex > m_formSet->size() || !m_insertPage)
        return nullptr;
    ZPRForm* source = m_formSet->at(m_currentIndex - 1);
    ZPRForm* page = m_insertPage(*source, m_currentIndex);
    // The page must stand where it was asked for.
    return page && m_formSet->value(m_currentIndex) == page ? page : nullptr;
}
