#include "window/ZPRFieldControl.h"

#include <QPainter>
#include <QStyleOptionButton>

ZPRFieldControl::ZPRFieldControl(QWidget* parent)
    : QCheckBox(parent)
{
    // Form check boxes take no keyboard focus, so clicking one leaves a field being typed into as it is.
    setFocusPolicy(Qt::NoFocus);
}

void ZPRFieldControl::setRedBackground(bool red)
{
    if (m_redBackground == red)
        return;
    m_redBackground = red;
    update();
}

void ZPRFieldControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    // The style's own box, stretched to the field's frame.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    if (isChecked() || !isEnabled())
        return;
    if (m_redBackground) {
        painter.fillRect(rect(), Qt::red);
        return;
    }
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::gray, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
