#pragma once
// The live controls of the page a form window shows: for every field its check box or text
// control (and the option picker or barcode view other parts of the window make), laid over the
// page view at the field's frame times the zoom, and bound both ways to the field's model-side
// control state. The page's fields report changes of that state here; what the user types or
// clicks goes back to the field.
#include "field/FieldControls.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <unordered_map>

class QPalette;
class ZPRFieldControl;
class ZPRFieldEditModeView;
class ZPRForm;
class ZPRFormField;
class ZPRTextField;

class ZPRPageControls : public QObject, public FieldControlObserver {
    Q_OBJECT
public:
    // A control that another part of the window makes for a field (an option picker's pop-up or
    // radio set, a barcode view). The page controls place, show and hide it; `refresh` shows the
    // field's state again after it changed (empty: the view is only redrawn).
    struct Subview {
        std::function<QWidget*(ZPRFormField& field, QWidget* pageView)> make;
        std::function<void(QWidget& view, const ZPRFormField& field)> refresh;
    };
    // What other parts of the window add. Empty: the field shows no control of that kind.
    struct Extensions {
        Subview optionPicker;
        Subview barcode;
        // Puts the page's buttons on the page view (again after a zoom), in place of any placed before.
        std::function<void(ZPRForm& page, QWidget* pageView)> placeButtons;
    };
    static Extensions& extensions();

    explicit ZPRPageControls(QWidget* pageView);
    ~ZPRPageControls() override;

    // Attaches the page: it counts as viewed, every field's controls go onto the page view, the
    // keyboard ring is made (when the page orders it itself) and the first field that takes input
    // is selected. Another page attached before is cleared first.
    void addToView(ZPRForm& page);
    // Takes every control of the attached page out of the page view; a field being typed into
    // ends its editing first.
    void clearView();
    ZPRForm* page() const { return m_page; }

    // Pixels per point; the controls follow at once.
    void setScale(double scale);
    double scale() const { return m_scale; }

    // One field's controls, in this order: check box, option picker, barcode view, text control.
    // A field never displayed gets none and only counts as hidden.
    void addToView(ZPRFormField& field);
    void clearFromView(ZPRFormField& field);
    // The text control leaves the page view (before the page prints).
    void prepareToPrint(ZPRFormField& field);

    // The controls of a field on the page view; null when it has none there.
    ZPRTextField* textField(const ZPRFormField& field) const;
    ZPRFieldControl* fieldControl(const ZPRFormField& field) const;
    QWidget* optionPickerView(const ZPRFormField& field) const;
    QWidget* barcodeView(const ZPRFormField& field) const;
    // The design-mode box shown in place of the controls of a field in edit mode.
    ZPRFieldEditModeView* editModeView(const ZPRFormField& field) const;
    // Where a frame of the field's page (points, y up) lies on the page view.
    QRect viewRect(const ZPRFormField& field, const QRectF& frame) const;
    // The frame on its page, in points from the page's top left.
    QRectF pageBox(const ZPRFormField& field, const QRectF& frame) const;

    // Dark mode changes only the colour of field text (black on the white page). The user
    // default "AppleInterfaceStyle" decides when it is set ("Dark", any case); without it, a
    // dark window palette.
    static bool darkMode(const QPalette& palette);

    void fieldControlsChanged(ZPRFormField& field) override;
    void beep(ZPRFormField& field) override;
    void highlightField(ZPRFormField& field) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Controls {
        QPointer<ZPRFieldControl> checkBox;
        QPointer<ZPRTextField> text;
        QPointer<QWidget> optionPicker;
        QPointer<QWidget> barcode;
        QPointer<QWidget> lastView;   // the page view the controls were added to
        QPointer<ZPRFieldEditModeView> overlay;
        bool inEditMode = false;      // the controls are swapped for the box
        bool editing = false;         // the user has typed since the text control was entered
    };
    Controls* controlsOf(const ZPRFormField& field);
    const Controls* controlsOf(const ZPRFormField& field) const;
    void makeTextField(ZPRFormField& field, Controls& controls);
    void makeCheckBox(ZPRFormField& field, Controls& controls);
    void syncTextField(const ZPRFormField& field, ZPRTextField& widget);
    void syncCheckBox(const ZPRFormField& field, ZPRFieldControl& widget);
    void syncSubview(const ZPRFormField& field, QWidget* view, const Subview& kind, const QRectF& frame, bool hidden);
    void remove(ZPRFormField& field, Controls& controls);
    void swapEditMode(ZPRFormField& field, Controls& controls);

    QPointer<QWidget> m_view;
    ZPRForm* m_page = nullptr;
    double m_scale = 1;
    std::unordered_map<ZPRFormField*, Controls> m_controls;
};
