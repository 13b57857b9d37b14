#pragma once
// Every alert, sheet, dialog and open/save panel goes through one presenter, so that tests can
// read the system's own texts and answer its questions from a script.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class QDialog;

namespace platform {

enum class AlertStyle { Informational, Warning, Critical };

struct Alert {
    QString title;          // the message text ("Missing form!")
    QString text;           // the informative text
    QStringList buttons;    // in order, affirmative first; empty means one "OK"
    AlertStyle style = AlertStyle::Warning;
    QWidget* window = nullptr;  // sheet over this window when set, else application-modal
    bool showSuppression = false;  // "Do not show this message again" check box
};

struct AlertAnswer {
    int button = 0;          // index into Alert::buttons (0 = first)
    bool suppressed = false; // state of the suppression check box
};

struct OpenPanel {
    QString title;
    QString prompt;          // the OK button's title
    QString message;
    QStringList fileTypes;   // extensions without dot; empty = any
    QString directory;
    bool chooseFiles = true;
    bool chooseDirectories = false;
    bool allowMultiple = false;
    QWidget* window = nullptr;
};

struct SavePanel {
    QString title;
    QString prompt;
    QString message;
    QString directory;
    QString fileName;        // suggested name
    QStringList fileTypes;
    QWidget* window = nullptr;
};

struct TextPrompt {
    QString title;
    QString text;
    QString initial;
    bool secret = false;     // password entry
    QStringList buttons;     // OK first; empty means "OK", "Cancel"
    QWidget* window = nullptr;
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual AlertAnswer runAlert(const Alert& alert) = 0;
    int alert(const QString& title, const QString& text, const QStringList& buttons = {},
              QWidget* window = nullptr, AlertStyle style = AlertStyle::Warning);
    // Chosen paths; empty when cancelled.
    virtual QStringList runOpenPanel(const OpenPanel& panel) = 0;
    virtual std::optional<QString> runSavePanel(const SavePanel& panel) = 0;
    // Entered text; nothing when cancelled.
    virtual std::optional<QString> runTextPrompt(const TextPrompt& prompt) = 0;
    // Runs a dialog of the program modally (over its parent: a sheet) and answers its result code.
    virtual int runDialog(QDialog& dialog) = 0;
    // Shows a window modelessly (tests record it, the Qt presenter shows and raises it).
    virtual void showWindow(QWidget& window) = 0;

    // The installed presenter, else the default one, else one that answers the first button,
    // chooses nothing and rejects every dialog.
    static Presenter& shared();
    // Installs a presenter (not owned); nullptr restores the default one.
    static void setShared(Presenter* presenter);
    static Presenter* installed();
    // The presenter when none is installed (not owned): the program's, the Qt presenter of
    // platform/widgets (installQtPresenter).
    static void setDefault(Presenter* presenter);

    // The buttons an alert or prompt shows: "OK" for none; a prompt's OK and Cancel titles.
    static QStringList alertButtons(const Alert& alert);
    static QStringList promptButtons(const TextPrompt& prompt);
};

} // namespace platform
