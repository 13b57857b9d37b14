#pragma once
// The sheet a form window shows when it opens: how the review stages take the set to print and
// e-file, or, for a filing reopened from the filing history for editing (which has no review
// stages), what that window is for. Its box "don't show again" is kept in the user defaults by OK; while that holds, no
// window shows the sheet.
#include <QDialog>

class QCheckBox;

class StartupSheet : public QDialog {
    Q_OBJECT
public:
    enum class Text { Review, ReopenedFiling };
    explicit StartupSheet(QWidget* window, Text text = Text::Review);

    // False once the user asked not to see the sheet again.
    static bool shownAtOpening();
    // Begins the sheet on the window without waiting for it (a window-modal sheet).
    static StartupSheet* beginOn(QWidget* window, Text text = Text::Review);

    QCheckBox* dontShowAgainBox() const { return m_dontShowAgain; }

private:
    QCheckBox* m_dontShowAgain = nullptr;
};
