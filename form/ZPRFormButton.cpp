/*
 * Turns a record's columns into a control's geometry, texts and script phases, and on a click runs
 * the phase that fits its type. buttonClicked relies on the buttonType and formCode that load
 * sets.
 */
#include "form/ZPRFormButton.h"

#include "base/ZPRUtilities.h"
#include "form/RecordColumns.h"

#include <QByteArray>

void ZPRFormButton::load(const QStringList& columns)
{
    QStringList c = columns;
    ZPRUtilities::validateTXTArray(c, 12);
    title = c[1];
    buttonType = RecordColumns::toInt(c[2]);
    top = qint16(RecordColumns::toInt16(c[3]) + 7);
    bottom = qint16(RecordColumns::toInt16(c[4]) + 7);
    left = RecordColumns::toInt16(c[5]);
    right = RecordColumns::toInt16(c[6]);
    identifier = RecordColumns::toInt(c[7]);
    toolTip = c[8];
    defaultEnable = RecordColumns::toFlag(c[9]);
    // Both edges moved by 7, so the height is unaffected: 100 and 120 become 107 and 127, still
    // 20.
    rectHeight = qint16(bottom - top);
    rectWidth = qint16(right - left);
    rect = QRectF(left, top, right - left, bottom - top);
    code = QString::fromLatin1(QByteArray::fromBase64(c[10].toLatin1()));
    formCode = ZPRFormCode();
    formCode.parsePhases(code);
}

void ZPRFormButton::buttonClicked()
{
    // Phase 0 means nothing to run, which covers other button types.
    const int phase = buttonType == PushButton ? ZPRFormCode::OnClick
                      : buttonType == CheckBox ? ZPRFormCode::OnChange
                                               : 0;
    if (phase != 0 && !formCode.phase(phase).isEmpty())
        formCode.execute(phase);
}
