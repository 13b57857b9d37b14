/*
 * Shows one static text of a page as a widget over the page view. A new text or scale goes through
 * place(), which turns the text's box from points into pixel geometry. Painting maps back to
 * points so that the text can draw itself.
 */
#include "window/ZPRFormTextView.h"

#include "form/ZPRFormText.h"

#include <QPainter>

ZPRFormTextView::ZPRFormTextView(const ZPRFormText* text, QWidget* pageView, double scale)
    : QWidget(pageView), m_scale(scale)
{
    // A clear background: the page shows through around the letters.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFormTextObject(text);
}

ZPRFormTextView::~ZPRFormTextView()
{
    // The listener captures this widget, so it is removed here; the text must still be alive.
    if (m_text)
        m_text->visibilityChanged.stop(this);
}

void ZPRFormTextView::setFormTextObject(const ZPRFormText* text)
{
    if (m_text)
        m_text->visibilityChanged.stop(this);
    m_text = text;
    if (m_text)
        m_text->visibilityChanged.listen(this, [this] {
            update();
            if (parentWidget())
                parentWidget()->update();
        });
    place();
}

void ZPRFormTextView::setScale(double scale)
{
    m_scale = scale;
    place();
}

void ZPRFormTextView::place()
{
    if (!m_text)
        return;
    const QRectF frame = m_text->viewFrame();
    // Rounds outward to whole pixels: 15.75 to 45.75 becomes 15 to 46.
    setGeometry(QRectF(frame.topLeft() * m_scale, frame.size() * m_scale).toAlignedRect());
    update();
}

void ZPRFormTextView::paintEvent(QPaintEvent*)
{
    if (!m_text)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    // The box's corner may fall between pixels; the widget starts at the pixel before it.
    painter.translate(m_text->viewFrame().topLeft() * m_scale - QPointF(pos()));
    // Scaling comes after the shift, which is already in pixels.
    painter.scale(m_scale, m_scale);
    m_text->draw(painter);
}
