#pragma once
// The editors' small dialogs share one look: their form above Cancel and the default button at
// the right.
#include <QString>

class QFormLayout;
class QPushButton;
class QWidget;

struct DialogButtons {
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
};

// Lays the form and the two buttons out in the dialog; the names are the buttons' object names
// (an empty name leaves it unnamed).
DialogButtons layOutFormWithButtons(QWidget& dialog, QFormLayout* form, const QString& okTitle,
                                    const QString& okName, const QString& cancelName = QString());
