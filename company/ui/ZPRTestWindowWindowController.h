#pragma once
// The testing window: tries an account ID against the formats of a PIM ID's tax type.
#include <QDialog>

class QLineEdit;
class QPushButton;

class ZPRTestWindowWindowController : public QDialog {
    Q_OBJECT
public:
    static ZPRTestWindowWindowController& sharedInstance();
    explicit ZPRTestWindowWindowController(QWidget* parent = nullptr);

    // Brings the window to the front (modeless).
    void openWindow();
    // Validate: every answer is an alert over this window.
    void handleValidateButton();

    QLineEdit* pimIDField() const { return m_pimIDField; }
    QLineEdit* accountIDField() const { return m_accountIDField; }
    QPushButton* validateButton() const { return m_validateButton; }

private:
    QLineEdit* m_pimIDField;
    QLineEdit* m_accountIDField;
    QPushButton* m_validateButton;
};
