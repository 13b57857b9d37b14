#pragma once
// The floating status window of a form window: the label of the review stage and a progress
// bar, on the stage machine. It answers Next Stage, Previous Stage and the agreement sheet for
// its form window, runs the set-wide checks and locks the fields as the stages ask.
#include "window/ReviewChecks.h"
#include "window/ReviewStages.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class ZPRFormWindowController;

class ZPRStatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit ZPRStatusWindow(ZPRFormWindowController& controller);

    ReviewStages& stages() { return m_stages; }
    int stage() const { return m_stages.stage(); }
    QString labelText() const;
    int progressValue() const;

    // A new reading of the set: stage 0 of the set's kind, Print on, e-file and Previous Stage off.
    void reset();
    void setStatusLabel();
    // Sizes, fills and places the window beside its form window, top edges level, and shows it.
    void positionAndOpenStatusWindow();

    void handleAccept();          // Next Stage
    void handlePreviousStage();
    // The e-file road added state forms that must be reviewed and agreed to again.
    void returnToAgreementStage();

    void lockFields();
    void unlockFields();
    void unlockFieldsFromMenu();

    // The start-up sheet's OK: its "don't show again" box is kept in the user defaults.
    static void handleStartupPanelOK(bool dontShowAgain);
    static constexpr const char* kStartupDontShowAgainKey = "startupWindowontShowAgain";

private:
    ReviewChecks checks() const;
    bool run(ReviewStages::Check check) const;
    void apply(const ReviewStages::Step& step);
    void runAgreementSheet();
    bool formisa941() const;
    void fitToLabel();

    ZPRFormWindowController& m_controller;
    ReviewStages m_stages;
    QLabel* m_label = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_placed = false;   // sized and placed beside the form window once
};
