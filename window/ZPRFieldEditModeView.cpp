/*
 * Turns mouse presses on one field's design box into selecting and dragging, and paints the box
 * from the field's edit state. A press either changes the selection or runs a whole drag:
 * beginDrag gathers the frames and images, the press handler joins them into one picture, and
 * dragEnded turns the cursor's travel into page distance. The edit state may be absent, so
 * painting, pressing and dragEnded test for it, while beginDrag relies on its caller having done
 * so.
 */
#include "window/ZPRFieldEditModeView.h"

#include "field/ZPRFormField.h"
#include "form/ZPRForm.h"
#include "window/FormWindowServices.h"

#include <QBuffer>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
// A field knows its page as a FieldPage; every page of a window is a ZPRForm.
ZPRForm* pageOf(const ZPRFormField& field) { return static_cast<ZPRForm*>(field.parentForm); }
} // namespace

ZPRFieldEditModeView::ZPRFieldEditModeView(ZPRFormField& field, QWidget* pageView, double scale)
    : QWidget(pageView), m_field(field), m_scale(scale)
{
    if (field.fieldInEditMode)
        field.fieldInEditMode->redisplay = [this] { repaint(); };
}

ZPRFieldEditModeView::~ZPRFieldEditModeView()
{
    // The callback holds this view's pointer, so it must go before the view does. It is cleared
    // whoever set it: a new view for the same field has to be made after the old one is destroyed.
    if (m_field.fieldInEditMode)
        m_field.fieldInEditMode->redisplay = nullptr;
}

void ZPRFieldEditModeView::paintEvent(QPaintEvent*)
{
    if (!m_field.fieldInEditMode)
        return;
    QPainter painter(this);
    painter.scale(m_scale, m_scale);
    m_field.fieldInEditMode->paint(painter);
}

void ZPRFieldEditModeView::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt sends this in place of the second press; its default handler would call mousePressEvent
    // and could start a drag.
    if (const auto& open = FormWindowServices::shared().editFieldAttributes)
        open(m_field);
}

void ZPRFieldEditModeView::mousePressEvent(QMouseEvent* event)
{
    EditModeState* box = m_field.fieldInEditMode ? &*m_field.fieldInEditMode : nullptr;
    if (!box)
        return;
    const bool command = event->modifiers() & Qt::ControlModifier;
    // This press only selects; dragging takes another press on the box.
    if (!box->selected) {
        if (!command && m_field.parentForm)
            EditMode::deselectAll(pageOf(m_field)->formFields);
        box->setSelected(true, true);
        return;
    }
    if (command) {
        box->setSelected(false, true);
        return;
    }
    const QList<QRectF> frames = beginDrag();
    // One picture of every dragged box at its place relative to the pressed one.
    QRectF all;
    for (const QRectF& frame : frames)
        all = all.isNull() ? frame : all.united(frame);
    // With y upwards, bottom(), which is y plus height, is the upper edge. If the frames reach up
    // to 150, one with y 100 and height 20 is drawn 30 points below the picture's top.
    const double pageTop = all.bottom();
    QPixmap pixmap((all.size() * m_scale).toSize().expandedTo({1, 1}));
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        for (qsizetype i = 0; i < frames.size() && i < box->dragImages.size(); ++i) {
            const QRectF& f = frames.at(i);
            painter.drawImage(QRectF(QPointF(f.left() - all.left(), pageTop - f.bottom()) * m_scale, f.size() * m_scale),
                              box->dragImages.at(i));
        }
    }
    auto* mime = new QMimeData;
    if (!box->dragImages.isEmpty()) {
        // The data of the last image, as the pasteboard ends with it; nothing reads it.
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        box->dragImages.last().save(&png, "PNG");
        mime->setData(QStringLiteral("image/png"), png.data());
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(pixmap);
    const QPoint start = event->globalPosition().toPoint();
    // Blocks until the drag is over, so the cursor read afterwards marks its end; the drop's
    // result is not used.
    drag->exec(Qt::MoveAction);
    dragEnded(start, QCursor::pos());
}

QList<QRectF> ZPRFieldEditModeView::beginDrag()
{
    EditModeState& box = *m_field.fieldInEditMode;
    QList<QRectF> frames;
    if (!m_field.parentForm)
        return frames;
    const auto& fields = pageOf(m_field)->formFields;
    box.dragImages = EditMode::returnDragNSImages(fields);
    const double dx = std::trunc(box.frame.x() - m_field.frameRect.x());
    const double dy = std::trunc(box.frame.y() - m_field.frameRect.y());
    for (ZPRFormField* field : EditMode::returnDragFields(fields)) {
        QRectF frame = field->frameRect;
        if (frame.height() < 18)
            frame.setHeight(frame.height() * 2);
        frames << frame.translated(dx, dy);
    }
    return frames;
}

void ZPRFieldEditModeView::dragEnded(const QPoint& start, const QPoint& end)
{
    if (!m_field.fieldInEditMode)
        return;
    m_field.fieldInEditMode->startingPointOfDrag = start;
    if (start == end)
        return;
    // Screen y grows downwards, the page's upwards.
    const double dx = (end.x() - start.x()) / m_scale;
    // At zoom 2, a drag of 10 pixels right and 30 down gives dx 5 and dy -15.
    const double dy = -(end.y() - start.y()) / m_scale;
    if (m_field.parentForm)
        EditMode::moveFields(pageOf(m_field)->formFields, dx, dy);
    else
        m_field.moveField(std::trunc(dx), std::trunc(dy));
}
