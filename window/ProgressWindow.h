#pragma once
// The progress of a long job over the window it was asked from: what it does, how far it is and a
// bar, with a Cancel that stops the job at its next step. A print job shows "Sheet n of m" and
// stops once the sheet being painted is done; the read of a merge shows the bytes read of its file
// and appears only once it has run a while. The end of an E-File shows each of its steps and has
// no Cancel: a filing is written whole or not at all. The program stays responsive to it: the
// events waiting are handled after a step (a few times a second at most), the window blocking all
// others meanwhile.
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    // A print job: `what` names its sheets ("Employee copies"); `sheets` is how many it prints.
    ProgressWindow(QWidget* window, const QString& what, qint64 sheets);
    // The read of the data file of that name for a merge, in bytes; shown once it has read a
    // second.
    static constexpr qint64 kMergeShownAfterMs = 1000;
    static std::unique_ptr<ProgressWindow> forMerge(QWidget* window, const QString& fileName);
    // The steps of an E-File once its questions are answered, shown at once. The user's clicks
    // and keys wait until the steps have ended, and so does a quit signal.
    static std::unique_ptr<ProgressWindow> forFiling(QWidget* window);
    ~ProgressWindow() override;

    // The window of the job that runs now; null between jobs.
    static ProgressWindow* current();

    // Before the first step: the window is shown now, or at the first step once the job has run
    // that long.
    void start(qint64 shownAfterMs = 0);
    // Step n is done (a sheet from 1, or the bytes read); false once Cancel was pressed: the job
    // stops there.
    bool stepDone(qint64 n);
    // A sheet has been painted, before the job is told so.
    void sheetPainted() { ++m_painted; }
    bool sheetPrinted(qint64 n)
    {
        m_painted = std::max(m_painted, n);
        return stepDone(n);
    }
    // The job's count of steps, when it is known only as it runs.
    void setSteps(qint64 steps);
    // A new stage of the job: what it does now, and its count of steps (0: not known, a busy bar).
    void beginStage(const QString& what, qint64 steps);
    // The job can no longer be stopped: the text says what it still does, without Cancel.
    void finishing(const QString& text);
    bool cancelled() const { return m_cancelled; }

    QString text() const;   // the job and how far it is, as shown
    qint64 sheet() const { return m_step; }
    qint64 sheetsPainted() const { return m_painted; }
    qint64 sheets() const { return m_steps; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    // Cancel, Esc and the close box: the job stops at its next step (a print after the sheet last
    // painted, the first when none is yet), and the window goes when the job has ended.
    void reject() override;

private:
    // How far the job is ("Sheet 2 of 5") and what Cancel shows until it has stopped.
    struct Texts {
        std::function<QString(qint64 step, qint64 steps)> step;
        std::function<QString(qint64 step, qint64 steps)> stopping;
    };
    ProgressWindow(QWidget* window, const QString& title, const QString& what, qint64 steps, Texts texts);
    void showStep();
    void showNow();
    bool answers() const;   // whether the events waiting are handled now
    void handleEvents();

    qint64 m_steps = 0;
    qint64 m_step = 0;
    qint64 m_painted = 0;
    bool m_cancelled = false;
    bool m_shown = false;
    qint64 m_shownAfterMs = 0;
    Texts m_texts;
    QEventLoop::ProcessEventsFlags m_events = QEventLoop::AllEvents;
    QLabel* m_whatLabel = nullptr;
    QLabel* m_stepLabel = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceEvents;
    ProgressWindow* m_previous = nullptr;
};
