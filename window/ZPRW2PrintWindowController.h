#pragma once
// The print wizard of W-2 and 1099 sets: six steps, each printing one kind of paper copy from its
// copy-layout file (records, federal, state, employee or recipient copies, the notice, the W-3 or
// 1096). The run's e-file option decides which steps it shows. One shared wizard; each run gives
// it its settings again and starts at step 0.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class ZPRFormWindowController;

class ZPRW2PrintWindowController {
public:
    static ZPRW2PrintWindowController& sharedInstance();

    static constexpr qint32 kLastStage = 5;
    static constexpr qint32 kFederalStage = 1;   // the federal copies, the set's own pages

    // Runs the wizard as a sheet over the parent's form window; false when it was cancelled:
    // with Cancel, Esc or the close button, or by the closing of the form window.
    bool openW2PrintWindow();

    // The wizard's buttons.
    void handleNextDoneButton();
    void handleCancelButton();
    void handlePageSetupButton() {}
    void handlePageAlignButton();
    void handlePrintButton();

    // The title and description of a step in the mode; the federal step's names the statements
    // a sheet of the set holds.
    static QString stageTitle(qint32 stage, bool ten99);
    static QString stageDescription(qint32 stage, bool ten99, qint64 federalPerSheet);

    qint64 efilerOption() const { return m_efilerOption; }
    void setEfilerOption(qint64 option) { m_efilerOption = option; }
    const QStringList& w2Forms() const { return m_w2Forms; }
    void setW2Forms(const QStringList& files) { m_w2Forms = files; }
    ZPRFormWindowController* parentWindowController() const { return m_parent.data(); }
    void setParentWindowController(ZPRFormWindowController* parent) { m_parent = parent; }
    bool ten99Mode() const { return m_ten99Mode; }
    void setTen99Mode(bool ten99) { m_ten99Mode = ten99; }
    qint32 maskingOptionSelected() const { return m_maskingOptionSelected; }
    qint32 printStage() const { return m_printStage; }
    bool cancelled() const { return m_cancelled; }
    // The wizard while it runs; null otherwise.
    QDialog* printW2Window() const { return m_printW2Window; }

private:
    ZPRW2PrintWindowController() = default;
    void buildWindow(QDialog& dialog);
    void configure();
    void closeWizard();
    bool stageIncluded(qint32 stage) const;

    QPointer<QDialog> m_printW2Window;
    QLabel* m_stageLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QPushButton* m_nextDoneButton = nullptr;
    QLabel* m_maskingLabel = nullptr;
    QComboBox* m_maskingOption = nullptr;
    qint32 m_printStage = 0;
    qint32 m_maskingOptionSelected = 0;
    bool m_cancelled = false;
    bool m_ten99Mode = false;
    qint64 m_efilerOption = 0;
    QStringList m_w2Forms;
    QPointer<ZPRFormWindowController> m_parent;
};
