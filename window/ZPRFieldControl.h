#pragma once
// The check box of a check-box field (field types 3 and 4), laid over the page view at the
// field's frame. An empty box that can be clicked shows as a white square with a grey border, or
// a red one while a required group has no box checked.
#include <QCheckBox>

class ZPRFieldControl : public QCheckBox {
    Q_OBJECT
public:
    explicit ZPRFieldControl(QWidget* parent = nullptr);

    bool redBackground() const { return m_redBackground; }
    void setRedBackground(bool red);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole frame is the box: a click anywhere in it toggles.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool m_redBackground = false;
};
