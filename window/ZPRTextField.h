#pragma once
// The text control of a field, laid over the page view at the field's frame: a frameless line
// edit over its own background colour (clear, so the page shows through, unless the field asks
// for white or a required colour). It reports when the user leaves it (focus moves on, or
// Return), which is when a field takes what was typed.
#include <QColor>
#include <QLineEdit>
#include <functional>

class ZPRTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ZPRTextField(QWidget* parent = nullptr);

    QColor background() const { return m_background; }
    void setBackground(const QColor& colour);
    // While the user is not typing into it, the control shows its text as the field prints it
    // (FieldTextLayout): the painter is the control's, the colour set.
    using Display = std::function<void(QPainter&)>;
    void setDisplay(Display display);

signals:
    void editingLeft();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background = Qt::transparent;
    Display m_display;
};
