/*
 * Passes the steps of an e-file run on to a progress window it owns.
 */
#include "efile/ui/EFilingProgressWindow.h"

#include "window/ProgressWindow.h"

EFilingProgressWindow::EFilingProgressWindow(QWidget* window) : m_window(ProgressWindow::forFiling(window)) {}

// Stands here because ProgressWindow is an incomplete type in the header.
EFilingProgressWindow::~EFilingProgressWindow() = default;

void EFilingProgressWindow::step(const QString& what, qint64 units) { m_window->beginStage(what, units); }

void EFilingProgressWindow::advance(qint64 done) { m_window->stepDone(done); }
