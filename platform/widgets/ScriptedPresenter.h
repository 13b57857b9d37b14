#pragma once
// The presenter of the tests.
#include "platform/Presenter.h"

#include <deque>
#include <functional>
#include <vector>

namespace platform {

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
    // The handler gets the next window shown, while it is shown.
    void whenWindowShown(std::function<void(QWidget&)> handler);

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
    std::deque<std::function<void(QWidget&)>> m_windowHandlers;
};

} // namespace platform
