#pragma once
// The on-page control of an option-picker field: a pop-up list or a set of radio buttons over
// the field's frame, showing the field's ZPROptionPicker and handing the user's choice back to it.
#include <QList>
#include <QRectF>
#include <QWidget>

class QComboBox;
class QRadioButton;
class ZPRFormField;
class ZPROptionPicker;

class ZPROptionPickerView : public QWidget {
    Q_OBJECT
public:
    ZPROptionPickerView(ZPRFormField& field, QWidget* pageView);

    // Shows the picker's selection, lock and required colour again; lays the radio buttons out
    // for the view's present size.
    void refresh();
    QComboBox* popup() const { return m_popup; }
    const QList<QRadioButton*>& radioButtons() const { return m_radios; }

    // Where the radio buttons of a set of `count` stand, in points from the frame's top-left
    // corner: each as wide as the frame and 18 points high, stacked by frame height / count in
    // a frame taller than 25 points, else side by side by frame width / count. No options, no
    // buttons.
    static QList<QRectF> radioButtonRects(const QRectF& frame, qsizetype count);
    // Makes the page controls put this view on option-picker fields.
    static void install();

private:
    ZPROptionPicker& picker() const;

    ZPRFormField& m_field;
    QComboBox* m_popup = nullptr;
    QList<QRadioButton*> m_radios;
};
