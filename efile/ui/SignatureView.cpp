/*
 * Records a signature drawn with the mouse. A stroke runs from mouseDown through mouseDragged to
 * mouseUp: points gather in m_pts, become curves in m_path, and are drawn into the offscreen image
 * by a painter that lives as long as the stroke. paintEvent copies that image to the screen, and
 * handleSignButton hands it on once something was drawn. preparePad brings this state back to an
 * empty pad.
 */
#include "efile/ui/SignatureView.h"
#include "efile/ui/SigningWindows.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

SignatureView::SignatureView(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    preparePad();
}

SignatureView::~SignatureView() = default;

void SignatureView::preparePad()
{
    // The painter goes first: a QImage must not be replaced while a painter is still active on it.
    m_imagePainter.reset();
    m_path = QPainterPath();
    // One image pixel per point, so the PNG has the pad's size.
    m_incrementalImage = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_incrementalImage.setDevicePixelRatio(1);
    m_incrementalImage.fill(Qt::white);
    QPainter painter(&m_incrementalImage);
    // One crisp row of pixels; only the strokes are smoothed.
    painter.setPen(QPen(Qt::gray, 1));
    // A fifth of the height up from the bottom: 130 - 26 = 104, drawn from x 10 to 410.
    const qreal baseline = height() - height() / 5.0;
    painter.drawLine(QPointF(10, baseline), QPointF(width() - 10, baseline));
    // Clearing in mid-stroke ends the stroke; further drags are ignored until the next press.
    m_loggingSignature = false;
    m_drewSomething = false;
    m_ctr = 0;
}

void SignatureView::strokePath(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_path);
}

void SignatureView::mouseDown(QPointF location)
{
    m_imagePainter = std::make_unique<QPainter>(&m_incrementalImage);
    m_loggingSignature = true;
    m_ctr = 0;
    m_pts[0] = location;
}

void SignatureView::mouseDragged(QPointF location)
{
    if (!m_loggingSignature)
        return;
    ++m_ctr;
    m_pts[m_ctr] = location;
    if (m_ctr != 4)
        return;
    // The end of this curve lies halfway to the next point, so consecutive curves join smoothly.
    m_pts[3] = (m_pts[2] + m_pts[4]) / 2.0;
    m_path.moveTo(m_pts[0]);
    m_path.cubicTo(m_pts[1], m_pts[2], m_pts[3]);
    strokePath(*m_imagePainter);
    update();
    // The joint and the point after it open the next curve, so the first curve of a stroke takes
    // four drags and later ones three.
    m_pts[0] = m_pts[3];
    m_pts[1] = m_pts[4];
    m_ctr = 1;
    m_drewSomething = true;
}

void SignatureView::mouseUp()
{
    if (!m_loggingSignature)
        return;
    // The points since the last curve end the stroke; a stroke too short for a curve is still
    // drawn, and a click is a dot.
    if (m_ctr == 0)
        m_path.addEllipse(m_pts[0], 0.5, 0.5);
    m_path.moveTo(m_pts[0]);
    if (m_ctr == 1)
        m_path.lineTo(m_pts[1]);
    else if (m_ctr == 2)
        m_path.quadTo(m_pts[1], m_pts[2]);
    else if (m_ctr == 3)
        m_path.cubicTo(m_pts[1], m_pts[2], m_pts[3]);
    if (m_imagePainter)
        strokePath(*m_imagePainter);
    m_drewSomething = true;
    m_loggingSignature = false;
    m_imagePainter.reset();
    update();
    // The finished stroke is in the image, so paintEvent need not draw it again.
    m_path = QPainterPath();
    m_ctr = 0;
}

int SignatureView::handleSignButton()
{
    if (!m_drewSomething)
        return 1;
    NewSignatureWindowController::sharedInstance().newSignature(m_incrementalImage);
    return 0;
}

void SignatureView::clearDrawingArea()
{
    preparePad();
    update();
}

void SignatureView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event->position());
}

void SignatureView::mouseMoveEvent(QMouseEvent* event) { mouseDragged(event->position()); }

void SignatureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_loggingSignature)
        mouseUp();
}

void SignatureView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_incrementalImage, event->rect());
    strokePath(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 2));
    // Drawn on the widget, not into the image, so the signature carries no frame. The inset of 1
    // keeps the pen of width 2 inside the edge.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
