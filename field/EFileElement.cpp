/*
 * Builds one XML element as text; the three-argument arg() fills all places in one pass, so a "%1"
 * inside a value is not filled in again.
 */
#include "field/EFileElement.h"

#include "base/ZPRUtilities.h"

namespace EFileElement {

QString rptField(const QString& name, qint64 itemNum, const QString& value)
{
    return QStringLiteral("<RptField Name=\"%1\" ItemNum=\"%2\" Value=\"%3\" />")
        .arg(ZPRUtilities::validateXML(name), QString::number(itemNum), ZPRUtilities::validateXML(value));
}

} // namespace EFileElement
