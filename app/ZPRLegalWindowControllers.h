#pragma once
// The licence agreement, shown modally at launch until the user has accepted it, and the beta
// notes (which nothing opens). Both texts are rich-text bundle resources (HTML).
#include <QString>

#include <memory>

class QDialog;
class QTextBrowser;
class QWidget;

// Shared by the shell's small windows.
namespace shell_windows {
// Loads the rich text of a bundle resource into the view; an unreadable file leaves it empty.
void loadBundleRichText(QTextBrowser& view, const QString& resource);
// Centres a window on the screen it is on (the primary screen for a window not shown yet).
void centreWindow(QWidget& window);
} // namespace shell_windows

class ZPRLegalWindowControllers {
public:
    // Bundle resources of the texts.
    static inline const QString eulaResource = QStringLiteral("legal/Kestrin_Software_EULA.txt");
    static inline const QString betaNotesResource = QStringLiteral("legal/Beta_Notes.txt");

    // Made on first use: builds both windows and reads the stored acceptances.
    static ZPRLegalWindowControllers& sharedInstance();
    // Tests: the next use builds the controller again from the stored acceptances.
    static void resetSharedInstance();
    ~ZPRLegalWindowControllers();

    // Runs the agreement modally. True when the user agreed ("eulaAccepted" is then stored as
    // "1"); false when declined, and the program is then to end.
    bool displayEULA();
    // Runs the beta notes modally and stores today as the day of the beta acceptance.
    void displayBeta();

    // The buttons: they end the modal run with 1 (agree, continue) or 0 (decline).
    void handleEULAAgreeButton();
    void handleEULACancelButton();
    void handleBetaContinueButton();

    bool eulaAccepted() const { return m_eulaAccepted; }
    void setEulaAccepted(bool accepted) { m_eulaAccepted = accepted; }
    bool betaAccepted() const { return m_betaAccepted; }
    void setBetaAccepted(bool accepted) { m_betaAccepted = accepted; }

    QDialog& eulaWindow() const { return *m_eulaWindow; }
    QDialog& betaWindow() const { return *m_betaWindow; }
    QTextBrowser& eulaTextField() const { return *m_eulaTextField; }
    QTextBrowser& betaTextField() const { return *m_betaTextField; }

private:
    ZPRLegalWindowControllers();
    void awakeFromNib();

    std::unique_ptr<QDialog> m_eulaWindow;
    std::unique_ptr<QDialog> m_betaWindow;
    QTextBrowser* m_eulaTextField = nullptr;
    QTextBrowser* m_betaTextField = nullptr;
    bool m_eulaAccepted = false;
    bool m_betaAccepted = false;
};
