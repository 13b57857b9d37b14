#pragma once
// The keyboard of every sheet, dialog and window the presenters show, the same for all of them:
// Enter presses the default (affirmative) button, Esc the Cancel button, and a sheet takes the
// keyboard when it is shown and whenever the window it blocks is made active again.
class QPushButton;
class QWidget;

namespace platform {

// Sets the window up before it is shown (again); a window is set up once, later calls renew
// its default button.
void prepareWindowKeyboard(QWidget& window);
// A plain window whose Cancel loses nothing the user still needs: Esc presses its Cancel
// button, as in a sheet or dialog.
void setEscapeIsCancel(QWidget& window);

// The window's affirmative button: the one made default, else the accepting button of its button
// box; null when it has neither.
QPushButton* affirmativeButton(QWidget& window);
// The window's Cancel button: the rejecting button of its button box, else a button titled
// "Cancel"; null when it has neither.
QPushButton* cancelButton(QWidget& window);

} // namespace platform
