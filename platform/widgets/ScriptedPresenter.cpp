/*
 * Stands in for the user: each request is written down as a Record and then answered from a queue
 * filled beforehand. Each kind of request has its own queue, read first in, first out, so the
 * order matters within a kind but not between kinds. Nothing here waits for input; dialogs and
 * windows are passed to handlers that run before the call returns. While it lives, the object is
 * the shared presenter.
 */
#include "platform/widgets/ScriptedPresenter.h"

#include "platform/widgets/WindowKeyboard.h"

#include <QDialog>
#include <QWidget>

namespace platform {

// The previous presenter is read in the initializer, before setShared() replaces it; read
// afterwards, it would be this object itself.
ScriptedPresenter::ScriptedPresenter() : m_previous(Presenter::installed()) { Presenter::setShared(this); }

// Nested instances must be destroyed in reverse order of creation, or this would put back a
// pointer to one already gone.
ScriptedPresenter::~ScriptedPresenter() { Presenter::setShared(m_previous); }

// The index counts in the order of alertButtons() and is checked only when the alert runs.
void ScriptedPresenter::answerAlert(int button, bool suppressed)
{
    m_alertAnswers.push_back(AlertScript{button, {}, suppressed});
}

// The title is looked up when the alert runs, since its buttons are not known before. The match is
// exact, letter case included.
void ScriptedPresenter::answerAlertWith(const QString& buttonTitle)
{
    m_alertAnswers.push_back(AlertScript{std::nullopt, buttonTitle, false});
}

void ScriptedPresenter::answerOpenPanel(const QStringList& paths) { m_openAnswers.push_back(paths); }
// A queued nullopt cancels one panel and keeps the later answers in step: after nullopt and "/a",
// the first panel is cancelled and the second gives "/a".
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
    // Value-initialised, so an empty queue gives an empty list, nullopt or an empty function,
    // depending on the type.
    T front{};
    if (!queue.empty()) {
        front = queue.front();
        queue.pop_front();
    }
    return front;
}

// Fills the fields common to all kinds; the rest keep their defaults until the caller sets them.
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
    // Checked here because takeFront would return a script with neither index nor title, which
    // would be taken for a mistaken one below.
    if (m_alertAnswers.empty())
        return AlertAnswer{};
    const AlertScript script = takeFront(m_alertAnswers);
    // With the buttons "Delete" and "Cancel", the title "Cancel" gives 1, while "Keep" gives -1
    // and ends in the warning.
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
    // An empty prompt leaves the list of buttons empty, not holding an empty title.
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
    // Recorded before the dialog is shown, so a title it sets only while being shown is not in the
    // record.
    m_records.push_back(makeRecord(Record::DialogKind, dialog.windowTitle(), {}, {}, dialog.parentWidget()));
    // Taken off the queue before it runs, so a handler that opens another dialog gets the next
    // answer for it, not itself again.
    const std::function<int(QDialog&)> handler = takeFront(m_dialogAnswers);
    // Shown as exec() would show it, so what the dialog sets up when shown is there for the handler,
    // and with the keyboard the program's presenter gives it.
    prepareWindowKeyboard(dialog);
    // show() returns at once, unlike exec(), so the handler can work on the visible dialog in this
    // same call.
    dialog.show();
    const int result = handler ? handler(dialog) : int(QDialog::Rejected);
    // A handler that pressed a button of the dialog has closed it already.
    if (dialog.isVisible())
        dialog.done(result);
    // The handler's own result is returned, even if the dialog closed itself with another code.
    return result;
}

void ScriptedPresenter::showWindow(QWidget& window)
{
    prepareWindowKeyboard(window);
    // The null window leaves the record's sheet flag false, whatever parent the window has.
    m_records.push_back(makeRecord(Record::WindowKind, window.windowTitle(), {}, {}, nullptr));
    if (m_windowHandlers.empty())
        return;
    // Moved out and popped before the call, so the handler may itself show a window or queue
    // another handler without disturbing its own entry.
    const auto handler = std::move(m_windowHandlers.front());
    m_windowHandlers.pop_front();
    handler(window);
}

// Each handler serves one window; with none queued, a window is only prepared and recorded.
void ScriptedPresenter::whenWindowShown(std::function<void(QWidget&)> handler)
{
    m_windowHandlers.push_back(std::move(handler));
}

} // namespace platform
