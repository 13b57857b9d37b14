#pragma once
// A field's design-mode box on the page view: draws the field's EditModeState and takes the
// mouse. A click selects (Ctrl adds or removes one box), a press on a selected box drags every
// selected box, a double click opens the field attribute editor. The page keeps y upwards, so
// view distances turn into page distances here, divided by the zoom.
#include <QPoint>
#include <QRectF>
#include <QWidget>

class ZPRFormField;

class ZPRFieldEditModeView : public QWidget {
    Q_OBJECT
public:
    ZPRFieldEditModeView(ZPRFormField& field, QWidget* pageView, double scale);
    ~ZPRFieldEditModeView() override;
    ZPRFormField& field() const { return m_field; }
    void setScale(double scale) { m_scale = scale; }

    // The drag's item frames (page coordinates): each selected field's frame, its height doubled
    // below 18 points, moved by this box's offset from its own field. Keeps the drag images.
    QList<QRectF> beginDrag();
    // The drag ended; the points are the view's screen points (y down). Equal points move nothing.
    void dragEnded(const QPoint& start, const QPoint& end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ZPRFormField& m_field;
    double m_scale = 1;
};
