/*
 * Supplies the starting font, kept only once qGuiApp exists, and wraps escaped tool tips so that
 * their spaces and line breaks show.
 */
#include "field/FieldControls.h"

#include <QGuiApplication>

QFont startingFont()
{
    if (!qGuiApp)
        return QFont();
    static const QFont kept;
    return kept;
}

QString TextFieldState::toolTipForDisplay() const
{
    if (toolTip.isEmpty())
        return QString();
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + toolTip.toHtmlEscaped() + QStringLiteral("</p>");
}
