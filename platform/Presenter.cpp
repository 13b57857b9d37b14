#include "platform/Presenter.h"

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

Presenter* g_installed = nullptr;  // nullptr: the Qt presenter

QStringList alertButtons(const Alert& alert)
{
    return alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
}

QStringList promptButtons(const TextPrompt& prompt)
{
    return QStringList{prompt.buttons.value(0, QStringLiteral("OK")), prompt.buttons.value(1, QStringLiteral("Cancel"))};
}

// A dialog over a window is modal to that window only (a sheet); otherwise to the application.
void setModality(QWidget& dialog, QWidget* window)
{
    dialog.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
}

// "ydl" becomes "*.ydl *.YDL": the file dialog matches patterns with case on Linux.
QString nameFilter(const QStringList& fileTypes)
{
    QStringList patterns;
    for (const QString& type : fileTypes)
        patterns << "*." + type.toLower() << "*." + type.toUpper();
    patterns.removeDuplicates();
    return patterns.join(' ');
}

void prepareFileDialog(QFileDialog& dialog, const QString& title, const QString& prompt, const QString& message,
                       const QStringList& fileTypes, QWidget* window)
{
    // The panel has no room for a message of its own; a panel without a title shows it as title.
    dialog.setWindowTitle(title.isEmpty() ? message : title);
    if (!prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, prompt);
    if (!fileTypes.isEmpty())
        dialog.setNameFilter(nameFilter(fileTypes));
    setModality(dialog, window);
}

} // namespace

int Presenter::alert(const QString& title, const QString& text, const QStringList& buttons, QWidget* window,
                     AlertStyle style)
{
    Alert request;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.window = window;
    request.style = style;
    return runAlert(request).button;
}

Presenter& Presenter::shared()
{
    static QtPresenter qtPresenter;
    return g_installed ? *g_installed : qtPresenter;
}

void Presenter::setShared(Presenter* presenter) { g_installed = presenter; }

// ---- Qt dialogs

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
        buttons << box.addButton(titles[i], i == 0 ? QMessageBox::AcceptRole
                                            : cancel ? QMessageBox::RejectRole
                                                     : QMessageBox::ActionRole);
        if (cancel)
            box.setEscapeButton(buttons.back());
    }
    box.setDefaultButton(buttons.front());
    QCheckBox* suppression = nullptr;
    if (alert.showSuppression) {
        suppression = new QCheckBox(QStringLiteral("Do not show this message again"));
        box.setCheckBox(suppression);
    }
    setModality(box, alert.window);
    box.exec();
    // Closed without a button (the window's close box): the last button, the one that does least.
    const qsizetype clicked = buttons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
    return AlertAnswer{int(clicked >= 0 ? clicked : buttons.size() - 1), suppression && suppression->isChecked()};
}

QStringList QtPresenter::runOpenPanel(const OpenPanel& panel)
{
    QFileDialog dialog(panel.window);
    prepareFileDialog(dialog, panel.title, panel.prompt, panel.message, panel.fileTypes, panel.window);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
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
    if (!panel.fileTypes.isEmpty())
        dialog.setDefaultSuffix(panel.fileTypes.front());
    if (!panel.directory.isEmpty())
        dialog.setDirectory(panel.directory);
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
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

int QtPresenter::runDialog(QDialog& dialog)
{
    setModality(dialog, dialog.parentWidget());
    return dialog.exec();
}

void QtPresenter::showWindow(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

// ---- The scripted presenter of the tests

ScriptedPresenter::ScriptedPresenter() : m_previous(g_installed) { Presenter::setShared(this); }

ScriptedPresenter::~ScriptedPresenter() { Presenter::setShared(m_previous); }

void ScriptedPresenter::answerAlert(int button, bool suppressed)
{
    m_alertAnswers.push_back(AlertScript{button, {}, suppressed});
}

void ScriptedPresenter::answerAlertWith(const QString& buttonTitle)
{
    m_alertAnswers.push_back(AlertScript{std::nullopt, buttonTitle, false});
}

void ScriptedPresenter::answerOpenPanel(const QStringList& paths) { m_openAnswers.push_back(paths); }
void ScriptedPresenter::answerSavePanel(std::optional<QString> path) { m_saveAnswers.push_back(std::move(path)); }
void ScriptedPresenter::answerPrompt(std::optional<QString> text) { m_promptAnswers.push_back(std::move(text)); }

void ScriptedPresenter::answerDialog(std::function<int(QDialog&)> handler)
{
    m_dialogAnswers.push_back(std::move(handler));
}

std::vector<ScriptedPresenter::Record> ScriptedPresenter::alerts() const
{
    std::vector<Record> result;
    for (const Record& record : m_records) {
        if (record.kind == Record::AlertKind)
            result.push_back(record);
    }
    return result;
}

QStringList ScriptedPresenter::alertTitles() const
{
    QStringList titles;
    for (const Record& record : alerts())
        titles << record.title;
    return titles;
}

void ScriptedPresenter::clear() { m_records.clear(); }

namespace {

// The next queued answer, or the empty one (no paths, cancelled, no handler).
template <typename T> T takeFront(std::deque<T>& queue)
{
    T front{};
    if (!queue.empty()) {
        front = queue.front();
        queue.pop_front();
    }
    return front;
}

ScriptedPresenter::Record makeRecord(ScriptedPresenter::Record::Kind kind, const QString& title, const QString& text,
                                     const QStringList& buttons, const QWidget* window)
{
    ScriptedPresenter::Record record;
    record.kind = kind;
    record.title = title;
    record.text = text;
    record.buttons = buttons;
    record.sheet = window != nullptr;
    return record;
}

} // namespace

AlertAnswer ScriptedPresenter::runAlert(const Alert& alert)
{
    const QStringList buttons = alertButtons(alert);
    Record record = makeRecord(Record::AlertKind, alert.title, alert.text, buttons, alert.window);
    record.style = alert.style;
    record.showSuppression = alert.showSuppression;
    m_records.push_back(record);
    if (m_alertAnswers.empty())
        return AlertAnswer{};
    const AlertScript script = takeFront(m_alertAnswers);
    const int button = script.index ? *script.index : int(buttons.indexOf(script.title));
    // A script that names no button of this alert is a mistake of the test: say so loudly.
    if (button < 0 || button >= buttons.size()) {
        qWarning("ScriptedPresenter: alert \"%s\" has no button %s; answering its first button",
                 qUtf8Printable(alert.title),
                 qUtf8Printable(script.index ? QString::number(*script.index) : "\"" + script.title + "\""));
        return AlertAnswer{0, script.suppressed};
    }
    return AlertAnswer{button, script.suppressed};
}

QStringList ScriptedPresenter::runOpenPanel(const OpenPanel& panel)
{
    Record record = makeRecord(Record::OpenPanelKind, panel.title, panel.message, {}, panel.window);
    if (!panel.prompt.isEmpty())
        record.buttons << panel.prompt;
    record.directory = panel.directory;
    record.fileTypes = panel.fileTypes;
    m_records.push_back(record);
    return takeFront(m_openAnswers);
}

std::optional<QString> ScriptedPresenter::runSavePanel(const SavePanel& panel)
{
    Record record = makeRecord(Record::SavePanelKind, panel.title, panel.message, {}, panel.window);
    if (!panel.prompt.isEmpty())
        record.buttons << panel.prompt;
    record.directory = panel.directory;
    record.fileName = panel.fileName;
    record.fileTypes = panel.fileTypes;
    m_records.push_back(record);
    return takeFront(m_saveAnswers);
}

std::optional<QString> ScriptedPresenter::runTextPrompt(const TextPrompt& prompt)
{
    Record record = makeRecord(Record::PromptKind, prompt.title, prompt.text, promptButtons(prompt), prompt.window);
    record.initial = prompt.initial;
    record.secret = prompt.secret;
    m_records.push_back(record);
    return takeFront(m_promptAnswers);
}

int ScriptedPresenter::runDialog(QDialog& dialog)
{
    m_records.push_back(makeRecord(Record::DialogKind, dialog.windowTitle(), {}, {}, dialog.parentWidget()));
    const std::function<int(QDialog&)> handler = takeFront(m_dialogAnswers);
    // Shown as exec() would show it, so what the dialog sets up when shown is there for the handler.
    dialog.show();
    const int result = handler ? handler(dialog) : int(QDialog::Rejected);
    // A handler that pressed a button of the dialog has closed it already.
    if (dialog.isVisible())
        dialog.done(result);
    return result;
}

void ScriptedPresenter::showWindow(QWidget& window)
{
    m_records.push_back(makeRecord(Record::WindowKind, window.windowTitle(), {}, {}, nullptr));
}

} // namespace platform
