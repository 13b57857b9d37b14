#pragma once
// The modal choice between the two W-2 e-file forms of a state. It closes only by Continue,
// so a run always ends with a form chosen.
#include <QDialog>

struct ZPRStateList;
class QLabel;
class QPushButton;
class QRadioButton;

class ZPRSelectStateListWindowController : public QDialog {
    Q_OBJECT
public:
    static ZPRSelectStateListWindowController& sharedInstance();
    explicit ZPRSelectStateListWindowController(QWidget* parent = nullptr);

    // Offers the row's forms A and B, with A selected, and answers the choice: 1 A, 2 B
    // (0 only when the run was ended other than by Continue).
    qint64 selectForm(const ZPRStateList& row);
    void handleContinueButton();
    qint64 returnValue() const { return m_returnValue; }

    QLabel* introductionLabel() const { return m_introductionLabel; }
    QRadioButton* formAButton() const { return m_formAButton; }
    QRadioButton* formBButton() const { return m_formBButton; }
    QLabel* formALabel() const { return m_formALabel; }
    QLabel* formBLabel() const { return m_formBLabel; }
    QPushButton* continueButton() const { return m_continueButton; }

    // Escape and the window's close box do not end the choice.
    void reject() override {}

private:
    QLabel* m_introductionLabel;
    QRadioButton* m_formAButton;
    QRadioButton* m_formBButton;
    QLabel* m_formALabel;
    QLabel* m_formBLabel;
    QPushButton* m_continueButton;
    qint64 m_returnValue = 0;
};
