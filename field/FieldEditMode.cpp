/*
 * Makes design-mode boxes on demand, draws them and runs the page's operations over its fields.
 * EditModeBox::state() builds a box from its field at the first access; from then on paint() needs
 * only the stored state, with the outline, handles and text all placed from innerRect(). image()
 * is the same drawing on a transparent ground, which returnDragNSImages collects for a drag.
 */
#include "field/FieldEditMode.h"

#include "field/ZPRFormField.h"

#include <QFont>
#include <cmath>
#include <QPainter>
#include <QPen>

EditModeState& EditModeBox::state() const
{
    // Needs a field from enable(), as m_field is used unchecked. Even a const read may come here
    // and call into the field.
    if (!m_state) {
        m_state = std::make_unique<EditModeState>();
        m_state->frame = m_field->frameRect.adjusted(-5, -5, 5, 5);
        m_state->fieldObject = m_field;
        m_state->fieldType = m_field->originalFieldType();
        m_state->parentForm = m_field->parentForm;
        // Called last, with m_state already set: a refresh that reaches for the box finds it made
        // instead of starting to make it again.
        m_field->refreshEditModeContents();
    }
    return *m_state;
}

QColor EditModeState::outlineColour(qint32 type)
{
    switch (type) {
    case 2:
        return QColor::fromRgbF(145 / 255.0f, 242 / 255.0f, 69 / 255.0f);
    case 3:
    case 4:
        return QColor(0, 255, 0);
    case 5:
    case 6:
    case 7:
    case 8:
        return QColor(0, 0, 255);
    case 9:
    case 10:
        return QColor(255, 0, 255);
    case 14:
        return QColor(255, 0, 0);
    case 15:
    case 16:
        return QColor(255, 255, 0);
    default:
        // Types without a colour of their own, plain fields (1) and option pickers (30) among
        // them, get dark grey.
        return QColor::fromRgbF(1 / 3.0f, 1 / 3.0f, 1 / 3.0f);
    }
}

// Undoes the growth of the frame: a field of 100 by 20 has a frame of 110 by 30 and an inner
// rectangle of 100 by 20 at (5, 5).
QRectF EditModeState::innerRect() const { return QRectF(QPointF(0, 0), frame.size()).adjusted(5, 5, -5, -5); }

QRectF EditModeState::handleRect(int handle) const
{
    const QRectF r = innerRect();
    // y-up handle positions; the painter's y grows downwards, so "y" is the bottom edge.
    const double x = r.left(), w = r.width(), bottom = r.bottom(), top = r.top(), mid = r.center().y();
    QPointF centre;
    switch (handle) {
    // For a frame of 110 by 30, handle 1 is centred on (5, 25) and covers (3, 23) to (7, 27).
    case 1: centre = {x, bottom}; break;
    case 2: centre = {x + w / 2, bottom}; break;
    case 3: centre = {x + w, bottom}; break;
    case 4: centre = {x + w, mid}; break;
    case 5: centre = {x + w, top}; break;
    case 6: centre = {x + w / 2, top}; break;
    case 7: centre = {x, top}; break;
    case 8: centre = {x, mid}; break;
    default: return {};
    }
    return QRectF(centre - QPointF(2, 2), QSizeF(4, 4));
}

QRectF EditModeState::textRect(const QRectF& inner) { return inner.translated(inner.width() <= 20 ? 2 : 6, 0); }

void EditModeState::paint(QPainter& painter) const
{
    const QRectF r = innerRect();
    painter.save();
    painter.fillRect(r, QColor::fromRgbF(2 / 3.0f, 2 / 3.0f, 2 / 3.0f));
    QPen pen(outlineColour(fieldType), 2);
    pen.setDashPattern({3, 1});   // 6 on, 2 off at a width of 2
    pen.setDashOffset(0);
    // QPen's default square cap would lengthen each dash by 1 at both ends and close the gap of 2.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    QFont font;
    font.setBold(true);
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(textRect(r), Qt::AlignLeft | Qt::AlignTop, contents);
    if (selected)
        for (int handle = 1; handle <= 8; ++handle)
            painter.fillRect(handleRect(handle), Qt::red);
    if (highlight) {
        painter.setPen(QPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f), 5));
        painter.drawRect(QRectF(QPointF(0, 0), frame.size()));
    }
    painter.restore();
}

QImage EditModeState::image() const
{
    QImage image(frame.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and paint() leaves the margin around the inner
    // rectangle untouched.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

void EditModeState::setSelected(bool on, bool update)
{
    selected = on;
    // redisplay is empty while no view shows the box, and calling an empty std::function throws.
    if (update && redisplay)
        redisplay();
}

void EditMode::deselectAll(const Fields& fields)
{
    for (const auto& field : fields)
        field->setSelected(false);
}

void EditMode::handleArrowKeyInEdit(const Fields& fields, int code)
{
    for (const auto& field : fields)
        if (field->isSelected())
            field->handleArrowKeyInEdit(code);
}

void EditMode::moveFields(const Fields& fields, double dx, double dy)
{
    // Truncated once for all fields, so the selection keeps its spacing. 3.7 becomes 3 and -3.7
    // becomes -3, the same distance either way.
    const double x = std::trunc(dx), y = std::trunc(dy);
    for (const auto& field : fields)
        if (field->isSelected())
            field->moveField(x, y);
}

QList<ZPRFormField*> EditMode::returnDragFields(const Fields& fields)
{
    QList<ZPRFormField*> selected;
    for (const auto& field : fields)
        if (field->isSelected())
            selected << field.get();
    return selected;
}

QList<QImage> EditMode::returnDragNSImages(const Fields& fields)
{
    QList<QImage> images;
    // A selected field without a box adds no image, so this list can be shorter than the one from
    // returnDragFields and their positions need not match.
    for (const auto& field : fields)
        if (field->isSelected() && field->fieldInEditMode)
            images << field->fieldInEditMode->image();
    return images;
}
