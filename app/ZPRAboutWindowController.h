#pragma once
// The about window: the program's version, its build and the credits (a rich-text resource).
#include <QString>

#include <memory>

class QDialog;
class QLabel;
class QTextBrowser;

class ZPRAboutWindowController {
public:
    static inline const QString creditsResource = QStringLiteral("legal/en.lproj/Credits.rtf");

    // Made on first use with its window.
    static ZPRAboutWindowController& sharedInstance();
    static void resetSharedInstance();   // tests
    ~ZPRAboutWindowController();

    static QString getVersion();   // the program's version ("0.1.0")
    static QString getBuild();     // the build number the build was given

    // Centres the window and brings it to the front.
    void showAboutWindow();

    QDialog& aboutWindow() const { return *m_aboutWindow; }
    QLabel& aboutVersionLabel() const { return *m_aboutVersionLabel; }
    QLabel& aboutBuildLabel() const { return *m_aboutBuildLabel; }
    QTextBrowser& aboutScrollText() const { return *m_aboutScrollText; }

private:
    ZPRAboutWindowController();
    void awakeFromNib();

    std::unique_ptr<QDialog> m_aboutWindow;
    QLabel* m_aboutVersionLabel = nullptr;
    QLabel* m_aboutBuildLabel = nullptr;
    QTextBrowser* m_aboutScrollText = nullptr;
};
