/*
 * Carries out the presenter's requests with real Qt widgets. Alerts, panels, prompts and dialogs
 * block in exec() until the user has answered, while showWindow returns at once. Alerts, panels
 * and prompts build their dialog on the stack and copy the answer out before it is destroyed, so
 * nothing is kept between calls. Alerts, prompts, dialogs and windows also pass through
 * prepareWindowKeyboard before they appear; the file panels do not.
 */
#include "platform/widgets/QtPresenter.h"

#include "platform/widgets/WindowKeyboard.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace platform {

namespace {

// A dialog over a window is modal to that window only (a sheet); otherwise to the application.
void setModality(QWidget& dialog, QWidget* window)
{
    // Qt ignores a change of modality while a window is visible, so this has to run before exec()
    // shows the dialog.
    dialog.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
}

// "ydl" becomes "*.ydl *.YDL": the file dialog matches patterns with case on Linux.
QString nameFilter(const QStringList& fileTypes)
{
    QStringList patterns;
    for (const QString& type : fileTypes)
        patterns << "*." + type.toLower() << "*." + type.toUpper();
    // A type without letters gives the same pattern twice, and "ydl" listed beside "YDL" gives
    // four patterns of which two remain.
    patterns.removeDuplicates();
    return patterns.join(' ');
}

void prepareFileDialog(QFileDialog& dialog, const QString& title, const QString& prompt, const QString& message,
                       const QStringList& fileTypes, QWidget* window)
{
    // The panel has no room for a message of its own; a panel without a title shows it as title.
    dialog.setWindowTitle(title.isEmpty() ? message : title);
    // An empty prompt keeps Qt's own label on the accepting button.
    if (!prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, prompt);
    if (!fileTypes.isEmpty())
        dialog.setNameFilter(nameFilter(fileTypes));
    setModality(dialog, window);
}

} // namespace

void installQtPresenter()
{
    // The presenter is handed on as a bare pointer, so it has to outlive this call; being static,
    // it is built once, on the first call.
    static QtPresenter qtPresenter;
    Presenter::setDefault(&qtPresenter);
}

AlertAnswer QtPresenter::runAlert(const Alert& alert)
{
    QMessageBox box(alert.window);
    box.setIcon(alert.style == AlertStyle::Informational ? QMessageBox::Information
                : alert.style == AlertStyle::Warning     ? QMessageBox::Warning
                                                         : QMessageBox::Critical);
    // Titles and texts carry names from data; they are never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.title);
    box.setInformativeText(alert.text);
    const QStringList titles = alertButtons(alert);
    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const bool cancel = titles[i] == QLatin1String("Cancel");
        // The first title accepts even if it reads "Cancel"; it is then the Escape button as well.
        buttons << box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole
                                            : cancel ? QMessageBox::RejectRole
                                                     : QMessageBox::ActionRole);
        if (cancel)
            box.setEscapeButton(buttons.back());
    }
    // front() needs at least one title from alertButtons().
    box.setDefaultButton(buttons.front());
    QCheckBox* suppression = nullptr;
    if (alert.showSuppression) {
        suppression = new QCheckBox(QStringLiteral("Do not show this message again"));
        // The box takes ownership of the check box, so its state must be read before the box goes
        // out of scope.
        box.setCheckBox(suppression);
    }
    setModality(box, alert.window);
    // Comes after the buttons are added, because it looks for the default button among them.
    prepareWindowKeyboard(box);
    box.exec();
    // Closed without a button (the window's close box): the last button, the one that does least.
    const qsizetype clicked = buttons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
    // The answer counts in the order of alertButtons(), not in the order on screen, which Qt
    // arranges by role. With three titles and no button clicked, indexOf gives -1 and the answer
    // is 2.
    return AlertAnswer{int(clicked >= 0 ? clicked : buttons.size() - 1), suppression && suppression->isChecked()};
}

QStringList QtPresenter::runOpenPanel(const OpenPanel& panel)
{
    QFileDialog dialog(panel.window);
    prepareFileDialog(dialog, panel.title, panel.prompt, panel.message, panel.fileTypes, panel.window);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Folders are offered only when files are not wanted; a panel that allows both becomes a file
    // panel.
    if (!panel.chooseFiles && panel.chooseDirectories) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(panel.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!panel.directory.isEmpty())
        dialog.setDirectory(panel.directory);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

std::optional<QString> QtPresenter::runSavePanel(const SavePanel& panel)
{
    QFileDialog dialog(panel.window);
    prepareFileDialog(dialog, panel.title, panel.prompt, panel.message, panel.fileTypes, panel.window);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets the first type: "report" becomes "report.ydl" when "ydl"
    // leads the list.
    if (!panel.fileTypes.isEmpty())
        dialog.setDefaultSuffix(panel.fileTypes.front());
    if (!panel.directory.isEmpty())
        dialog.setDirectory(panel.directory);
    // Selected after the directory is set, since a bare file name is looked up in the dialog's
    // current directory.
    if (!panel.fileName.isEmpty())
        dialog.selectFile(panel.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> QtPresenter::runTextPrompt(const TextPrompt& prompt)
{
    QInputDialog dialog(prompt.window);
    dialog.setWindowTitle(prompt.title);
    dialog.setLabelText(prompt.text.isEmpty() ? prompt.title : prompt.text);
    dialog.setTextValue(prompt.initial);
    dialog.setTextEchoMode(prompt.secret ? QLineEdit::Password : QLineEdit::Normal);
    const QStringList buttons = promptButtons(prompt);
    dialog.setOkButtonText(buttons[0]);
    dialog.setCancelButtonText(buttons[1]);
    setModality(dialog, prompt.window);
    prepareWindowKeyboard(dialog);
    // Cancelling gives nullopt, while accepting an empty field gives an empty string; callers can
    // tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

int QtPresenter::runDialog(QDialog& dialog)
{
    // The parent decides the modality here: a dialog without one blocks the whole application. The
    // dialog stays the caller's.
    setModality(dialog, dialog.parentWidget());
    prepareWindowKeyboard(dialog);
    return dialog.exec();
}

void QtPresenter::showWindow(QWidget& window)
{
    // Prepared before show(), so that the keyboard filter is in place to see the Show event.
    prepareWindowKeyboard(window);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace platform
