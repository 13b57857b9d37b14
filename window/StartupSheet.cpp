/*
 * Builds the window-modal introduction to a form window, with one of two texts, and passes the
 * "don't show again" choice on when OK is pressed. shownAtOpening() reads that choice back, but
 * beginOn() does not consult it, so the caller has to ask first.
 */
#include "window/StartupSheet.h"

#include "platform/Presenter.h"
#include "platform/UserDefaults.h"
#include "window/ZPRStatusWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StartupSheet::StartupSheet(QWidget* window, Text kind) : QDialog(window)
{
    setObjectName(QStringLiteral("startupPanel"));
    setWindowTitle(tr("Getting started"));
    setWindowModality(Qt::WindowModal);
    // The sheet deletes itself once closed, so a pointer from beginOn() must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    const bool reopened = kind == Text::ReopenedFiling;
    auto* heading = new QLabel(reopened ? tr("<b>This filing is open for editing.</b>") : tr("<b>Your form is ready for review.</b>"));
    auto* text = new QLabel(reopened ? tr(
        "<ol>"
        "<li>Look over the pages with Next Page and Previous Page, and change any field that needs it.</li>"
        "<li>Choose Save to Archive in the File menu to keep your changes in the filing history.</li>"
        "<li>Print prints the pages as they are shown.</li>"
        "</ol>"
        "A filing reopened from the history has no review stages: Next Stage, Previous Stage and E-File are "
        "not offered in its window.") : tr(
        "<ol>"
        "<li>Look over every page: use Next Page and Previous Page, and fill in any field shown in red.</li>"
        "<li>Press Next Stage when a page is done. The status window beside the form tells you what each stage "
        "checks; a check that finds a problem tells you on which page it is.</li>"
        "<li>At the last stage you confirm that the forms are correct. The fields are then locked, and you can "
        "print the forms or file them.</li>"
        "</ol>"
        "Previous Stage takes you back a stage to change a field."));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    // Created without a parent, like the labels and buttons; adding it to the sheet's layout below
    // makes the sheet its owner.
    m_dontShowAgain = new QCheckBox(tr("Don't show this again"));
    m_dontShowAgain->setObjectName(QStringLiteral("startupPanelDontShowAgain"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // Only OK comes here. Escape or the window's close button rejects the dialog, and a tick made
    // in the box is then not passed on.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        ZPRStatusWindow::handleStartupPanelOK(m_dontShowAgain->isChecked());
        accept();
    });
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addWidget(m_dontShowAgain);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

bool StartupSheet::shownAtOpening()
{
    const auto stored = platform::UserDefaults::standard().integer(QString::fromLatin1(ZPRStatusWindow::kStartupDontShowAgainKey));
    // A key that was never stored counts as 0, so a new user sees the sheet; any other number
    // keeps it away.
    return stored.value_or(0) == 0;
}

StartupSheet* StartupSheet::beginOn(QWidget* window, Text text)
{
    auto* sheet = new StartupSheet(window, text);
    platform::Presenter::shared().showWindow(*sheet);
    return sheet;
}
