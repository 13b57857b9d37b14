/*
 * Shows how far a long job has come and carries the user's Cancel back to it. The job reports its
 * progress through stepDone(), which refreshes the text and bar, lets waiting events run and
 * answers whether to go on. A Cancel click handled among those events sets a flag, and the job
 * learns of it from the returned false. Printing, merging and filing share this path and differ in
 * their text functions, event flags and the moment they appear.
 */
#include "window/ProgressWindow.h"

#include "platform/Presenter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The newest window; each one remembers its predecessor in m_previous, so a nested job hands the
// place back when its window is destroyed.
ProgressWindow* g_current = nullptr;
// Steps of the bar: a job of more steps than an int holds still fills it evenly.
constexpr int kBarSteps = 1000;
// The events are handled this often while the job runs, so that the window repaints and Cancel
// is heard without slowing a long job down.
constexpr qint64 kEventsEveryMs = 50;

// The sheet after those done, never past the last.
qint64 sheetBeingPrinted(qint64 done, qint64 sheets) { return std::max<qint64>(std::min(done + 1, sheets), 1); }

// Rounds up, so a started kilobyte counts: 0 bytes give 0, 1 and 1024 give 1, 1025 gives 2.
QString kilobytes(qint64 bytes) { return QLocale().toString((bytes + 1023) / 1024); }

} // namespace

ProgressWindow::ProgressWindow(QWidget* window, const QString& what, qint64 sheets)
    : ProgressWindow(window, QStringLiteral("Printing"),
                     what.isEmpty() ? QStringLiteral("Printing") : QStringLiteral("Printing %1").arg(what), sheets,
                     Texts{[](qint64 done, qint64 of) {
                               const QLocale locale;
                               // Of 5 sheets, none done reads "Sheet 1 of 5", and all 5 done still
                               // reads "Sheet 5 of 5".
                               return QStringLiteral("Sheet %1 of %2")
                                   .arg(locale.toString(sheetBeingPrinted(done, of)), locale.toString(of));
                           },
                           [](qint64 painted, qint64) {
                               // Cancel is heard between sheets: the job ends with the sheet last
                               // painted, and no further sheet is begun.
                               return QStringLiteral("Stopping after sheet %1...")
                                   .arg(QLocale().toString(std::max<qint64>(painted, 1)));
                           }})
{
    setObjectName(QStringLiteral("printProgressWindow"));
}

std::unique_ptr<ProgressWindow> ProgressWindow::forMerge(QWidget* window, const QString& fileName)
{
    // The count of bytes starts at 0, so the bar stays empty until setSteps() or beginStage()
    // gives one. The caller still has to call start().
    std::unique_ptr<ProgressWindow> progress(new ProgressWindow(
        window, QStringLiteral("Merging"), QStringLiteral("Merging \"%1\"").arg(fileName), 0,
        Texts{[](qint64 done, qint64 of) { return QStringLiteral("%1 of %2 KB read").arg(kilobytes(done), kilobytes(of)); },
              [](qint64, qint64) { return QStringLiteral("Stopping the merge..."); }}));
    progress->setObjectName(QStringLiteral("mergeProgressWindow"));
    return progress;
}

std::unique_ptr<ProgressWindow> ProgressWindow::forFiling(QWidget* window)
{
    std::unique_ptr<ProgressWindow> progress(
        new ProgressWindow(window, QStringLiteral("E-Filing"), QStringLiteral("Preparing the filing..."), 0, Texts{}));
    progress->setObjectName(QStringLiteral("efileProgressWindow"));
    progress->m_stepLabel->hide();
    // Disabled as well as hidden: reject() checks the enabled state, so Esc and the close box do
    // nothing and the empty stopping text function is never called.
    progress->m_cancel->setEnabled(false);
    progress->m_cancel->hide();
    // Set before start(), which already handles events. Excluding user input also makes answers()
    // true when the window is not visible.
    progress->m_events = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    progress->beginStage(progress->m_whatLabel->text(), 0);
    progress->start();
    return progress;
}

ProgressWindow::ProgressWindow(QWidget* window, const QString& title, const QString& what, qint64 steps, Texts texts)
    : QDialog(window), m_steps(std::max<qint64>(steps, 0)), m_texts(std::move(texts)), m_previous(g_current)
{
    setWindowTitle(title);
    // Nothing else is touched while the job runs: what it works on belongs to the windows.
    setWindowModality(Qt::ApplicationModal);
    m_whatLabel = new QLabel(what);
    m_whatLabel->setObjectName(QStringLiteral("progressWhat"));
    m_stepLabel = new QLabel;
    m_stepLabel->setObjectName(QStringLiteral("progressStep"));
    m_bar = new QProgressBar;
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(320);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("progressCancelButton"));
    // Keeps Enter from pressing Cancel as the dialog's default button.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_whatLabel);
    layout->addWidget(m_stepLabel);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Needs the labels, the bar and m_texts in place.
    showStep();
    g_current = this;
}

ProgressWindow::~ProgressWindow()
{
    if (g_current == this)
        g_current = m_previous;
}

ProgressWindow* ProgressWindow::current() { return g_current; }

void ProgressWindow::reject()
{
    if (!m_cancel->isEnabled())
        return;   // the job can no longer be stopped
    // QDialog::reject() is not called, so the window stays up until its owner closes or destroys
    // it.
    m_cancelled = true;
    m_cancel->setEnabled(false);
    // A sheet can be painted before stepDone() hears of it: with 3 painted and 2 reported, the
    // text names sheet 3.
    m_stepLabel->setText(m_texts.stopping(std::max(m_painted, m_step), m_steps));
}

void ProgressWindow::start(qint64 shownAfterMs)
{
    m_shownAfterMs = shownAfterMs;
    m_sinceStart.start();
    if (shownAfterMs <= 0)
        showNow();
}

void ProgressWindow::showNow()
{
    m_shown = true;
    adjustSize();
    platform::Presenter::shared().showWindow(*this);
    if (answers())
        handleEvents();
    // Started even when no events were handled, since stepDone() measures the next pause from
    // here.
    m_sinceEvents.start();
}

bool ProgressWindow::answers() const
{
    // Only a window that is up keeps the user's input from the windows under it.
    return isVisible() || m_events.testFlag(QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::handleEvents()
{
    QCoreApplication::processEvents(m_events);
    m_sinceEvents.restart();
}

void ProgressWindow::setSteps(qint64 steps)
{
    // Neither text nor bar changes until the next stepDone().
    m_steps = std::max<qint64>(steps, 0);
}

void ProgressWindow::beginStage(const QString& what, qint64 steps)
{
    m_whatLabel->setText(what);
    m_steps = std::max<qint64>(steps, 0);
    m_step = 0;
    // A range of 0 to 0 is how QProgressBar shows a busy bar.
    m_bar->setRange(0, m_steps > 0 ? kBarSteps : 0);
    showStep();
    // Handled without waiting for the 50 ms pause, so the new stage is on screen before its first
    // step.
    if (m_shown && answers())
        handleEvents();
}

bool ProgressWindow::stepDone(qint64 n)
{
    m_step = n;
    // After Cancel the "Stopping" text has to stay, so it is not overwritten.
    if (!m_cancelled)
        showStep();
    if (!m_shown) {
        if (m_sinceStart.elapsed() >= m_shownAfterMs)
            showNow();
    } else if (answers() && m_sinceEvents.elapsed() >= kEventsEveryMs) {
        handleEvents();
    }
    // Read after the events, so a Cancel handled in this very call already stops the job.
    return !m_cancelled;
}

void ProgressWindow::finishing(const QString& text)
{
    // Comes before the events below, so a late Cancel is ignored by reject().
    m_cancel->setEnabled(false);
    m_stepLabel->setText(text);
    m_bar->setValue(kBarSteps);
    if (m_shown && answers())
        handleEvents();
}

void ProgressWindow::showStep()
{
    if (m_texts.step)
        m_stepLabel->setText(m_texts.step(m_step, m_steps));
    // Multiplied before dividing to keep the fraction: 3 of 8 gives 375, where 3 / 8 alone would
    // give 0. The min holds a step past the count at a full bar.
    m_bar->setValue(m_steps > 0 ? int(std::min(m_step, m_steps) * kBarSteps / m_steps) : 0);
}

QString ProgressWindow::text() const
{
    // The steps of a filing tell all in their one line.
    return m_texts.step ? m_whatLabel->text() + QLatin1Char('\n') + m_stepLabel->text() : m_whatLabel->text();
}
