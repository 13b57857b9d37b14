#pragma once
// The model side of a field's controls. The field engine holds no widgets: it keeps what its text
// control, check box and barcode view show, and the form window binds its widgets to these states
// (and tells the field what the user typed or clicked). Frames are page coordinates in points with
// the origin at the page's lower-left corner and y upwards, like every drawing rule of a page;
// PageCoords turns them into the painter's and the widgets' coordinates.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class ZPRFormField;

// The application's font as a default-built QFont has it, kept once an application exists: every
// field and text control of a page starts with it and is given its own font as it loads.
QFont startingFont();

// The field's text control (every field type but check boxes and option pickers).
struct TextFieldState {
    QRectF frame;
    QFont font = startingFont();
    Qt::Alignment alignment = Qt::AlignLeft;
    bool hidden = false;
    bool editable = true;
    QColor background = Qt::transparent;
    QColor textColor;            // invalid: the control's own colour; black in dark mode
    QString toolTip;             // the SHP help, plain text
    QString text;                // last: read with the optional's flag beside it

    // The tool tip as a widget shows it: help texts come from form files and are plain text, so
    // nothing in them can turn into markup.
    QString toolTipForDisplay() const;
};

// The check box of field types 3 and 4.
struct CheckBoxState {
    int state = 0;               // 0 off, 1 on
    QRectF frame;
    bool enabled = true;
    bool hidden = false;
    bool redBackground = false;  // a required group with no box checked
};

// The barcode view of value kinds 9 and 10, which draws the field's value as a barcode.
struct BarcodeState {
    QString contents;
    QRectF frame;
    qint16 symbology = 0;
    qint16 orientation = 0;
    float pageHeight = 0;
    bool hidden = false;
};

// What the form window does for a field: redraw its controls from their states, sound the
// alert beep of a refused keystroke, and put the keyboard focus on the field's text control.
class FieldControlObserver {
public:
    virtual ~FieldControlObserver() = default;
    virtual void fieldControlsChanged(ZPRFormField& field) = 0;
    virtual void beep(ZPRFormField& field) = 0;
    // Called when the field asks to be selected; the window does it on its next turn of the event loop.
    virtual void highlightField(ZPRFormField& field) = 0;
};
