#pragma once
// The modal prompt that asks for a valid account ID of a payroll item while payroll data is
// read; it stays open until the entry passes the item's formats or the user cancels.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class ZPRAccountIDWindowController : public QDialog {
    Q_OBJECT
public:
    static ZPRAccountIDWindowController& sharedInstance();
    explicit ZPRAccountIDWindowController(QWidget* parent = nullptr);

    // Shows the description and the current ID and runs the prompt modally. Answers the ID the
    // user confirmed, or "" when the prompt ended any other way (Cancel, closing it). The
    // parent window is not used.
    QString openAccountIDEditor(const QString& description, const QString& pimID, const QString& accountID,
                                QWidget* parentWindow = nullptr);
    // OK: validates the entry against the kept PIM ID; a failure is an alert over the prompt.
    void okButton();
    void cancelButton();

    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    QLineEdit* accountIDField() const { return m_accountIDField; }

    // The result code of Cancel.
    static constexpr int kCancelCode = -60006;

private:
    QString m_pimID;
    QLabel* m_descriptionLabel;
    QLineEdit* m_accountIDField;
};
