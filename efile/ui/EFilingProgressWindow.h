#pragma once
// The progress of an e-file run's long steps, over the form window: the program's progress window
// for a filing, which tells each step with a bar and keeps the program drawing and answering
// (no user input, nothing to cancel).
#include "efile/EFilingProgress.h"

#include <memory>

class ProgressWindow;
class QWidget;

class EFilingProgressWindow : public EFilingProgress {
public:
    explicit EFilingProgressWindow(QWidget* window);
    ~EFilingProgressWindow() override;

    void step(const QString& what, qint64 units) override;
    void advance(qint64 done) override;

private:
    std::unique_ptr<ProgressWindow> m_window;
};
