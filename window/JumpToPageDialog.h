#pragma once
// The jump-to-page sheet: the user types a page number from 1 to the set's visible page count.
// A number outside that range, or a text that is no number, turns the label red and keeps the
// sheet open; a good one closes it accepted.
#include <QDialog>

class QLabel;
class QLineEdit;

class JumpToPageDialog : public QDialog {
    Q_OBJECT
public:
    JumpToPageDialog(qint64 maxPages, QWidget* parent = nullptr);

    // The number the sheet was accepted with.
    qint64 pageNumber() const { return m_pageNumber; }
    QLabel* jumpToPageLabel() const { return m_label; }
    QLineEdit* jumpToPageTextField() const { return m_textField; }

    void handleJumpToPage();
    void handleCancelJump();

private:
    qint64 m_maxPages;
    qint64 m_pageNumber = 0;
    QLabel* m_label;
    QLineEdit* m_textField;
};
