/*
 * Turns a dictionary column into the tab-separated text sent to the form-design program; an empty
 * field still keeps its tab, so the receiver can read by position.
 */
#include "designer/DesignerLink.h"

#include "designer/WQDFormat.h"

namespace DesignerLink {

QString itemRecord(const WQDItem& item)
{
    const WQDFormat::Parts parts = WQDFormat::BreakFormatting(item);
    return QStringList{item.tag,
                       QString::number(item.column),
                       item.nameShort,
                       item.depracated ? QStringLiteral("X") : QString(),
                       QString::number(item.type),
                       parts.A,
                       parts.B,
                       parts.C}
        .join(u'\t');
}

} // namespace DesignerLink
