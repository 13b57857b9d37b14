#pragma once
// The model side of a field's design-mode box: where it lies, what it says, whether it is
// selected, and how it is drawn. The form window shows it in place of the field's controls while
// the field is in edit mode. Frames are page coordinates (points, y up) like FieldControls.h.
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class FieldPage;
class QPainter;
class ZPRFormField;

struct EditModeState {
    QRectF frame;                  // the field's frame grown by 5 points on every side
    QString contents;              // "<counter> (<title>)"
    bool selected = false;
    bool highlight = false;        // a drop highlight; nothing sets it
    ZPRFormField* fieldObject = nullptr;
    qint32 fieldType = 0;
    FieldPage* parentForm = nullptr;
    QPointF startingPointOfDrag;   // screen point of the last drag's start
    QList<QImage> dragImages;      // the selected boxes' images of the last drag
    std::function<void()> redisplay;   // the view, while one shows the box

    static QColor outlineColour(qint32 fieldType);
    // The box drawn 5 points inside the bounds (bounds at the origin, size of the frame).
    QRectF innerRect() const;
    // Handle 1-8 around the inner rectangle, counted from its lower-left corner in y-up terms,
    // in the painter's y-down coordinates of the bounds.
    QRectF handleRect(int handle) const;
    // Where the contents are drawn: the inner rectangle moved right 6 points, 2 when it is 20
    // points wide or less.
    static QRectF textRect(const QRectF& inner);
    // Draws the box into a painter whose origin is the bounds' top-left corner, one unit a point.
    void paint(QPainter& painter) const;
    // The box drawn into an image of its size.
    QImage image() const;
    void setSelected(bool on, bool update);
};

// The design-mode box of a row-0 field, made the first time it is asked for: a set holds a field
// per row of thousands of pages, and design mode shows the boxes of one. Made, it is what the
// load would have made (the field's frame grown by 5, its counter and title, its kind as read).
class EditModeBox {
public:
    EditModeBox() = default;
    // The field has a box from now on; none after reset.
    void enable(ZPRFormField* field)
    {
        m_field = field;
        m_state.reset();
    }
    void reset() { enable(nullptr); }
    explicit operator bool() const { return m_field != nullptr; }
    bool made() const { return m_state != nullptr; }
    // Makes the box now, before the field's frame changes other than by a move.
    void make() const { state(); }
    EditModeState* operator->() const { return &state(); }
    EditModeState& operator*() const { return state(); }

private:
    EditModeState& state() const;
    ZPRFormField* m_field = nullptr;
    mutable std::unique_ptr<EditModeState> m_state;
};

namespace EditMode {
using Fields = std::vector<std::unique_ptr<ZPRFormField>>;
// The page's operations over its selected fields.
void deselectAll(const Fields& fields);
void handleArrowKeyInEdit(const Fields& fields, int code);   // 1 up, 2 down, 3 right, 4 left
// Moves every selected field by the differences truncated toward zero.
void moveFields(const Fields& fields, double dx, double dy);
QList<ZPRFormField*> returnDragFields(const Fields& fields);
QList<QImage> returnDragNSImages(const Fields& fields);
} // namespace EditMode
