/*
 * Turns the dictionary in memory into the XML text of a definition and derives a file name from
 * its version. Nothing is written to disk here: WQDManager::handlePublishFinalize calls both
 * functions and stores the result. The document is one root holding a header and then a LINE for
 * each tag, with the matching items nested as FIELD elements. Items are tied to lines by tag text
 * alone, so an item whose tag matches no line is left out.
 */
#include "designer/WQDPublisher.h"

#include "designer/WQDManager.h"

#include <QXmlStreamWriter>

namespace WQDPublisher {

QString fileName(const QString& version)
{
    QString digits;
    for (const QChar c : version)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    // Pads on the left to four digits: version "1.2" gives WQD_0012.xml, and one without digits
    // gives WQD_0000.xml. Longer numbers are kept whole, so "10.2.15" gives WQD_10215.xml.
    return QStringLiteral("WQD_%1.xml").arg(digits, 4, u'0');
}

QByteArray document(const QString& version, const QString& created, const QString& modified,
                    const WQDLineList& tags, const WQDItemList& items)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("WQDDefinition"));
    // The attributes must follow at once, because the writer closes the empty element when the
    // next one starts.
    xml.writeEmptyElement(QStringLiteral("HEADER"));
    xml.writeAttribute(QStringLiteral("VersionNumber"), version);
    xml.writeAttribute(QStringLiteral("CreationDate"), created);
    xml.writeAttribute(QStringLiteral("LastModificationDate"), modified);
    auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    for (const WQDLinePtr& line : tags) {
        xml.writeStartElement(QStringLiteral("LINE"));
        xml.writeAttribute(QStringLiteral("LineID"), QString::number(line->lineID));
        xml.writeAttribute(QStringLiteral("ParentID"), QString::number(line->parentID));
        xml.writeAttribute(QStringLiteral("Code"), line->code);
        xml.writeAttribute(QStringLiteral("Count"), QString::number(line->count));
        xml.writeAttribute(QStringLiteral("Required"), flag(line->required));
        xml.writeAttribute(QStringLiteral("Description"), line->desc);
        // Fields keep the order of the given list, so the caller's sorting decides the order in
        // the file.
        for (const WQDItemPtr& item : items) {
            if (item->tag.compare(line->code, Qt::CaseInsensitive) != 0)
                continue;
            xml.writeEmptyElement(QStringLiteral("FIELD"));
            xml.writeAttribute(QStringLiteral("LineID"), QString::number(line->lineID));
            // The field is identified by its column number within the line; the item's record ID
            // is not published.
            xml.writeAttribute(QStringLiteral("FieldID"), QString::number(item->column));
            xml.writeAttribute(QStringLiteral("Name"), item->name);
            xml.writeAttribute(QStringLiteral("ShortName"), item->nameShort);
            // The type is written as its title, such as INTEGER, so changing those titles for the
            // editor's list also changes the published file.
            xml.writeAttribute(QStringLiteral("FieldType"), WQDManager::returnWQDTypeTitle(item->type));
            xml.writeAttribute(QStringLiteral("Format"), item->format);
            xml.writeAttribute(QStringLiteral("Min"), item->min);
            xml.writeAttribute(QStringLiteral("Max"), item->max);
            xml.writeAttribute(QStringLiteral("Required"), flag(item->required));
            xml.writeAttribute(QStringLiteral("Description"), item->desc);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace WQDPublisher
