#pragma once
// The progress of an e-file run's long steps, over the form window: what is being done and a bar.
// While it is up the program answers: its windows are drawn and their events handled a few
// times a second, except the user's clicks and keys, which the run drops when it ends. Nothing
// else can be touched meanwhile (the window blocks all others), and there is nothing to cancel:
// a filing is either written whole or not at all.
#include "efile/EFilingProgress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

class EFilingProgressWindow : public QDialog, public EFilingProgress {
public:
    explicit EFilingProgressWindow(QWidget* window);
    ~EFilingProgressWindow() override;

    // The window of the run that works now; null when none does.
    static EFilingProgressWindow* current();

    void step(const QString& what, qint64 units) override;
    void advance(qint64 done) override;

    QString text() const;   // the step, as shown

public:
    // Esc and the close box do nothing: the step ends by itself.
    void reject() override {}

private:
    void handleEvents();

    QLabel* m_what = nullptr;
    QProgressBar* m_bar = nullptr;
    qint64 m_units = 0;
    QElapsedTimer m_sinceEvents;
    EFilingProgressWindow* m_previous = nullptr;
};
