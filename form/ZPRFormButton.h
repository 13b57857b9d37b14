#pragma once
// A push button or check box of the page with its script (BTN record). The page view puts the
// control on the page; pressing it checks the script's phase. A saved page has no BTN records.
#include "field/ZPRFormCode.h"

#include <QRectF>
#include <QString>
#include <QStringList>

class ZPRFormButton {
public:
    enum Type { PushButton = 1, CheckBox = 2 };

    // Twelve columns with the drawn-text padding; 7 points are added to top and bottom; the
    // script column is base64 of ASCII text and is cut into its phases.
    void load(const QStringList& columns);
    // The control's action: a push button checks its onClick phase, a check box its onChange
    // phase, each only when not empty.
    void buttonClicked();

    qint16 top = 0, bottom = 0, left = 0, right = 0;
    qint16 rectHeight = 0, rectWidth = 0;
    QRectF rect;   // x left, y top (page points from the top-left corner, y downwards)
    QString title;
    QString toolTip;
    QString code;
    qint64 identifier = 0;        // kept
    bool defaultEnable = false;   // kept; the control is always enabled
    qint32 buttonType = 0;
    ZPRFormCode formCode;
};
