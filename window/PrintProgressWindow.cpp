#include "window/PrintProgressWindow.h"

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

PrintProgressWindow* g_current = nullptr;
// Steps of the bar: a job of more sheets than an int holds still fills it evenly.
constexpr int kBarSteps = 1000;
// The events are handled this often while the sheets are painted, so that the window repaints
// and Cancel is heard without slowing a long job down.
constexpr qint64 kEventsEveryMs = 50;

} // namespace

PrintProgressWindow::PrintProgressWindow(QWidget* window, const QString& what, qint64 sheets)
    : QDialog(window), m_what(what), m_sheets(std::max<qint64>(sheets, 0)), m_previous(g_current)
{
    setObjectName(QStringLiteral("printProgressWindow"));
    setWindowTitle(QStringLiteral("Printing"));
    // Nothing else is touched while the job paints: the pages it prints belong to the windows.
    setWindowModality(Qt::ApplicationModal);
    m_whatLabel = new QLabel(what.isEmpty() ? QStringLiteral("Printing") : QStringLiteral("Printing %1").arg(what));
    m_whatLabel->setObjectName(QStringLiteral("printProgressWhat"));
    m_sheetLabel = new QLabel;
    m_sheetLabel->setObjectName(QStringLiteral("printProgressSheet"));
    m_bar = new QProgressBar;
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_bar->setMinimumWidth(320);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("printProgressCancelButton"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &PrintProgressWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_whatLabel);
    layout->addWidget(m_sheetLabel);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    showSheet();
    g_current = this;
}

PrintProgressWindow::~PrintProgressWindow()
{
    if (g_current == this)
        g_current = m_previous;
}

PrintProgressWindow* PrintProgressWindow::current() { return g_current; }

void PrintProgressWindow::reject()
{
    m_cancelled = true;
    m_cancel->setEnabled(false);
    // Cancel is heard between sheets: the job ends with the sheet last painted (the first, when
    // it comes before any), and no further sheet is begun.
    m_sheetLabel->setText(QStringLiteral("Stopping after sheet %1...").arg(QLocale().toString(std::max<qint64>(m_painted, 1))));
}

void PrintProgressWindow::start()
{
    adjustSize();
    platform::Presenter::shared().showWindow(*this);
    m_sinceEvents.start();
    if (isVisible())
        QCoreApplication::processEvents();
}

bool PrintProgressWindow::sheetPrinted(qint64 n)
{
    m_sheet = n;
    m_painted = std::max(m_painted, n);
    if (!m_cancelled)
        showSheet();
    if (isVisible() && m_sinceEvents.elapsed() >= kEventsEveryMs) {
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
    return !m_cancelled;
}

void PrintProgressWindow::showSheet()
{
    const QLocale locale;
    m_sheetLabel->setText(QStringLiteral("Sheet %1 of %2").arg(locale.toString(sheetBeingPrinted()), locale.toString(m_sheets)));
    m_bar->setValue(m_sheets > 0 ? int(m_sheet * kBarSteps / m_sheets) : 0);
}

// The one after those done, never past the last.
qint64 PrintProgressWindow::sheetBeingPrinted() const { return std::max<qint64>(std::min(m_sheet + 1, m_sheets), 1); }

QString PrintProgressWindow::text() const { return m_whatLabel->text() + QLatin1Char('\n') + m_sheetLabel->text(); }
