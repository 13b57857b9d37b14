#pragma once
// The agreement the user accepts at the last review stage: Agree moves the set on and locks
// it, Double Check goes back to the pages. Run through the presenter as a sheet of the window.
#include <QDialog>

class AgreementSheet : public QDialog {
    Q_OBJECT
public:
    explicit AgreementSheet(QWidget* parent);
    // Agree accepts the dialog, Double Check rejects it.
    static constexpr int kAgree = QDialog::Accepted;
};
