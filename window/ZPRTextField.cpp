/*
 * Puts a line edit's painting and its end-of-edit signal under the field's control: a background
 * goes down first, then either the editor paints itself or, without the focus, a supplied function
 * draws the text instead.
 */
#include "window/ZPRTextField.h"

#include <QKeyEvent>
#include <QPainter>

ZPRTextField::ZPRTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setTextMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    // The style paints no panel of its own; paintEvent lays the field's colour under the text.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
}

void ZPRTextField::setBackground(const QColor& colour)
{
    if (m_background == colour)
        return;
    m_background = colour;
    update();
}

void ZPRTextField::setDisplay(Display display)
{
    m_display = std::move(display);
    // Functions cannot be compared, so each call repaints, unlike setBackground, which returns
    // early on an equal colour.
    update();
}

void ZPRTextField::paintEvent(QPaintEvent* event)
{
    // The unnamed painter ends with this statement, before the base class opens its own; one
    // widget cannot have two active painters.
    if (m_background.alpha() != 0)
        QPainter(this).fillRect(rect(), m_background);
    if (!m_display || hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    painter.setPen(palette().color(QPalette::Text));
    m_display(painter);
}

void ZPRTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit editingLeft();
}

void ZPRTextField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    // Return does not itself move the focus, so losing it later emits editingLeft again for the
    // same text.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit editingLeft();
}
