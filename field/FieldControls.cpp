#include "field/FieldControls.h"

QString TextFieldState::toolTipForDisplay() const
{
    if (toolTip.isEmpty())
        return QString();
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + toolTip.toHtmlEscaped() + QStringLiteral("</p>");
}
