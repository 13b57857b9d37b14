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

    static Presenter& shared();
    // Installs a presenter (not owned); nullptr restores the Qt presenter.
    static void setShared(Presenter* presenter);
};

// The real one: Qt message boxes, file dialogs and input dialogs.
class QtPresenter : public Presenter {
public:
    AlertAnswer runAlert(const Alert& alert) override;
    QStringList runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;
    std::optional<QString> runTextPrompt(const TextPrompt& prompt) override;
    int runDialog(QDialog& dialog) override;
    void showWindow(QWidget& window) override;
};

// The test double: records every request and answers from queued answers. With no queued
// answer an alert answers its first button, a panel or prompt is cancelled and a dialog is
// rejected.
class ScriptedPresenter : public Presenter {
public:
    struct Record {
        enum Kind { AlertKind, OpenPanelKind, SavePanelKind, PromptKind, DialogKind, WindowKind } kind;
        QString title;
        QString text;
        QStringList buttons;    // a panel's prompt; a prompt's OK and Cancel titles
        bool sheet = false;
        AlertStyle style = AlertStyle::Warning;   // alerts
        bool showSuppression = false;             // alerts
        QString directory;                        // panels
        QString fileName;                         // the save panel's suggested name
        QStringList fileTypes;                    // panels
        QString initial;                          // a prompt's initial text
        bool secret = false;                      // a password prompt
    };

    ScriptedPresenter();                 // installs itself as the shared presenter
    ~ScriptedPresenter() override;       // and restores the previous one

    void answerAlert(int button, bool suppressed = false);
    void answerAlertWith(const QString& buttonTitle);
    void answerOpenPanel(const QStringList& paths);
    void answerSavePanel(std::optional<QString> path);
    void answerPrompt(std::optional<QString> text);
    // The handler gets the dialog while it would be shown and answers its result code.
    void answerDialog(std::function<int(QDialog&)> handler);

    const std::vector<Record>& records() const { return m_records; }
    std::vector<Record> alerts() const;
    QStringList alertTitles() const;
    // Forgets the records; answers still queued stay.
    void clear();

    AlertAnswer runAlert(const Alert& alert) override;
    QStringList runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;
    std::optional<QString> runTextPrompt(const TextPrompt& prompt) override;
    int runDialog(QDialog& dialog) override;
    void showWindow(QWidget& window) override;

private:
    struct AlertScript { std::optional<int> index; QString title; bool suppressed = false; };
    Presenter* m_previous = nullptr;
    std::vector<Record> m_records;
    std::deque<AlertScript> m_alertAnswers;
    std::deque<QStringList> m_openAnswers;
    std::deque<std::optional<QString>> m_saveAnswers;
    std::deque<std::optional<QString>> m_promptAnswers;
    std::deque<std::function<int(QDialog&)>> m_dialogAnswers;
};

} // namespace platform
