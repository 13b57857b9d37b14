#pragma once
// A progress window for reading a payroll-data file. Nothing opens it yet.
#include <memory>

class QDialog;
class QProgressBar;

class ZPRReadWQDStatusWindowController {
public:
    // Made on first use with its window.
    static ZPRReadWQDStatusWindowController& sharedInstance();
    static void resetSharedInstance();   // tests
    ~ZPRReadWQDStatusWindowController();

    // Centres the window and brings it to the front.
    void showProgressWindow();
    void closeProgressWindow();
    void updateProgressWindow() {}

    QDialog& progressWindow() const { return *m_progressWindow; }
    QProgressBar* readFileProcess() const { return m_readFileProcess; }
    void setReadFileProcess(QProgressBar* indicator) { m_readFileProcess = indicator; }

private:
    ZPRReadWQDStatusWindowController();

    std::unique_ptr<QDialog> m_progressWindow;
    QProgressBar* m_readFileProcess = nullptr;
};
