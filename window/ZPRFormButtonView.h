#pragma once
// The page's buttons on the page view: a push button or a check box at each button's place,
// whose click checks the button's script. The controls are made again whenever a page is put
// into the view, and those of the page shown before go.
#include <QList>

class QAbstractButton;
class QWidget;
class ZPRForm;
class ZPRFormButton;

namespace ZPRFormButtonView {

// Takes the controls placed earlier off the page view and places one for every button of the
// page, at its place times the view's zoom (pixels per point). Answers the controls, in the
// page's order; a button of another kind than push button or check box gets none.
QList<QAbstractButton*> placeButtons(ZPRForm& page, QWidget* pageView, double scale);
// The controls now on the page view.
QList<QAbstractButton*> controls(QWidget* pageView);
// Makes the page controls place the buttons of every page they show.
void install();

} // namespace ZPRFormButtonView
