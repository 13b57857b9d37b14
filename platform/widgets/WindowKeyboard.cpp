#include "platform/widgets/WindowKeyboard.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

QList<QPushButton*> buttonsOf(QWidget& window)
{
    QList<QPushButton*> own;
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->window() == &window)
            own << button;
    return own;
}

QPushButton* boxButton(QWidget& window, std::initializer_list<QDialogButtonBox::ButtonRole> roles)
{
    for (QDialogButtonBox* box : window.findChildren<QDialogButtonBox*>()) {
        if (box->window() != &window)
            continue;
        for (QAbstractButton* button : box->buttons())
            if (auto* push = qobject_cast<QPushButton*>(button); push && std::count(roles.begin(), roles.end(), box->buttonRole(button)))
                return push;
    }
    return nullptr;
}

constexpr const char* kEscapeIsCancel = "escapeIsCancel";

bool usable(const QPushButton* button) { return button && button->isVisible() && button->isEnabled(); }

// A sheet or dialog: modal to its window or to the program, or a dialog of its own kind.
bool isSheetOrDialog(const QWidget& window)
{
    return window.windowModality() != Qt::NonModal || window.inherits("QDialog");
}

class WindowKeyboard : public QObject {
public:
    explicit WindowKeyboard(QWidget& window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
    }

    void prepare()
    {
        // A default set before the button was placed in its dialog is not the dialog's own
        // default, which the dialog would then take from the first button of its focus chain
        // (often Cancel): setting it again once the button is in place makes it the dialog's.
        if (!m_default)
            m_default = affirmativeButton(m_window);
        if (m_default) {
            m_default->setDefault(false);   // setting it again alone changes nothing
            m_default->setDefault(true);
        }
        QWidget* parent = m_window.parentWidget() ? m_window.parentWidget()->window() : nullptr;
        if (parent == m_blocked)
            return;
        if (m_blocked)
            m_blocked->removeEventFilter(this);
        m_blocked = parent;
        if (parent)
            parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window) {
            if (event->type() == QEvent::KeyPress)
                return pressKey(*static_cast<QKeyEvent*>(event));
            // The window appears once the show has gone through; it is made active then.
            if (event->type() == QEvent::Show && isSheetOrDialog(m_window))
                QMetaObject::invokeMethod(this, [this] { takeKeyboard(); }, Qt::QueuedConnection);
        } else if (watched == m_blocked && event->type() == QEvent::WindowActivate && m_window.isVisible()
                   && m_window.windowModality() != Qt::NonModal) {
            // The window manager activated the window under the sheet (the sheet came up before
            // it, or the window was clicked): the keyboard belongs to the sheet.
            QMetaObject::invokeMethod(this, [this] { takeKeyboard(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // Keys no control of the window used: Enter and Esc without modifiers.
    bool pressKey(const QKeyEvent& key)
    {
        if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            QPushButton* target = nullptr;
            // A button that has the keyboard is pressed itself, in a plain window as in a dialog.
            if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
                focused && focused->window() == &m_window && focused->isVisible())
                target = focused;
            for (QPushButton* button : buttonsOf(m_window))
                if (button->isDefault() && button->isVisible() && !target)
                    target = button;
            if (!target && m_default && m_default->isVisible())
                target = m_default;
            if (!target)
                return false;
            if (target->isEnabled())
                target->click();
            return true;
        }
        // A plain window's Cancel may throw away what was typed: Esc is Cancel only in sheets, dialogs
        // and the windows that ask for it.
        if (key.key() == Qt::Key_Escape && (isSheetOrDialog(m_window) || m_window.property(kEscapeIsCancel).toBool())) {
            QPushButton* cancel = cancelButton(m_window);
            if (!usable(cancel))
                return false;   // a dialog then rejects, as it would for its close box
            cancel->click();
            return true;
        }
        return false;
    }

    void takeKeyboard()
    {
        if (!m_window.isVisible())
            return;
        m_window.raise();
        m_window.activateWindow();
    }

    QWidget& m_window;
    QPointer<QPushButton> m_default;
    QPointer<QWidget> m_blocked;
};

} // namespace

QPushButton* affirmativeButton(QWidget& window)
{
    for (QPushButton* button : buttonsOf(window))
        if (button->isDefault())
            return button;
    return boxButton(window, {QDialogButtonBox::AcceptRole, QDialogButtonBox::YesRole});
}

QPushButton* cancelButton(QWidget& window)
{
    if (QPushButton* reject = boxButton(window, {QDialogButtonBox::RejectRole}))
        return reject;
    for (QPushButton* button : buttonsOf(window))
        if (button->text().remove(QLatin1Char('&')).compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0)
            return button;
    return nullptr;
}

void setEscapeIsCancel(QWidget& window) { window.setProperty(kEscapeIsCancel, true); }

void prepareWindowKeyboard(QWidget& window)
{
    WindowKeyboard* keyboard = nullptr;
    for (QObject* child : window.children())
        if (!keyboard)
            keyboard = dynamic_cast<WindowKeyboard*>(child);
    if (!keyboard)
        keyboard = new WindowKeyboard(window);
    keyboard->prepare();
}

} // namespace platform
