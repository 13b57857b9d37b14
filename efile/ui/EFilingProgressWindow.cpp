#include "efile/ui/EFilingProgressWindow.h"

#include "platform/Presenter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

EFilingProgressWindow* g_current = nullptr;
constexpr int kBarSteps = 1000;
// How often the events are handled while a step works: the window repaints and answers without
// slowing the work down.
constexpr qint64 kEventsEveryMs = 50;
// A quit signal waits for the window's own loop, as it does while the client runs.
constexpr auto kEvents = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;

} // namespace

EFilingProgressWindow::EFilingProgressWindow(QWidget* window)
    : QDialog(window), m_previous(g_current)
{
    setObjectName(QStringLiteral("efileProgressWindow"));
    setWindowTitle(QStringLiteral("E-Filing"));
    setWindowModality(Qt::ApplicationModal);
    m_what = new QLabel(QStringLiteral("Preparing the filing..."));
    m_what->setObjectName(QStringLiteral("efileProgressStep"));
    m_bar = new QProgressBar;
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_what);
    layout->addWidget(m_bar);
    g_current = this;
    adjustSize();
    platform::Presenter::shared().showWindow(*this);
    handleEvents();
}

EFilingProgressWindow::~EFilingProgressWindow()
{
    if (g_current == this)
        g_current = m_previous;
}

EFilingProgressWindow* EFilingProgressWindow::current() { return g_current; }

void EFilingProgressWindow::step(const QString& what, qint64 units)
{
    m_what->setText(what);
    m_units = std::max<qint64>(units, 0);
    // A step of no known length shows a busy bar.
    m_bar->setRange(0, m_units > 0 ? kBarSteps : 0);
    m_bar->setValue(0);
    handleEvents();
}

void EFilingProgressWindow::advance(qint64 done)
{
    if (m_units > 0)
        m_bar->setValue(int(std::clamp<qint64>(done, 0, m_units) * kBarSteps / m_units));
    if (m_sinceEvents.elapsed() >= kEventsEveryMs)
        handleEvents();
}

void EFilingProgressWindow::handleEvents()
{
    QCoreApplication::processEvents(kEvents);
    m_sinceEvents.restart();
}

QString EFilingProgressWindow::text() const { return m_what->text(); }
