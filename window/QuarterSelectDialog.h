#pragma once
// The quarter panel: a form that asks for the quarter it reports on has the user pick one of
// four, preselected with the quarter that ended last.
#include <QDate>
#include <QDialog>

class QComboBox;

class QuarterSelectDialog : public QDialog {
    Q_OBJECT
public:
    explicit QuarterSelectDialog(QWidget* parent = nullptr);

    // February to April: 1; May to July: 2; August to October: 3; November to January: 4.
    static int preselectedQuarter(const QDate& today);
    // The chosen quarter, 1 to 4.
    int quarter() const;
    QComboBox* whichQuarterPopup() const { return m_popup; }

private:
    QComboBox* m_popup;
};
