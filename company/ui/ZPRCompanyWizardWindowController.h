#pragma once
// The company setup wizard: one window that steps through five stages (identification number,
// company, filer type, preparer, state and local account IDs) over the current company of the
// store and writes the store at Finish. The account-ID editors are sheets on it. One wizard for
// the whole program run; it keeps its stage and texts between openings until Finish or Cancel.
#include "company/ui/ZPRStateIDManager.h"

#include <QHash>
#include <QWidget>

#include <optional>

struct ZPRTaxTable;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class ZPRCompanyWizardWindowController : public QWidget {
    Q_OBJECT
public:
    enum TINButton { EINButton, SSNButton, ITINButton };

    // One account-ID table of the last page with its buttons.
    struct IDTable {
        QListView* table = nullptr;
        QPushButton* addButton = nullptr;
        QPushButton* editButton = nullptr;
        QPushButton* removeButton = nullptr;
        ZPRStateIDManager* manager = nullptr;
    };
    struct StateIDPanel {
        QDialog* panel = nullptr;
        QComboBox* stateMenu = nullptr;
        QComboBox* taxNameMenu = nullptr;
        QLineEdit* accountNumberField = nullptr;
        QLabel* descriptionText = nullptr;
        QPushButton* okButton = nullptr;
        QPushButton* cancelButton = nullptr;
    };
    struct LocalIDPanel {
        QDialog* panel = nullptr;
        QComboBox* stateMenu = nullptr;
        QComboBox* groupMenu = nullptr;
        QComboBox* taxNameMenu = nullptr;   // item 0 a predefined local tax, item 1 a name of one's own
        QComboBox* prefabMenu = nullptr;
        QLineEdit* customNameField = nullptr;
        QLineEdit* w2NameField = nullptr;
        QComboBox* taxTypeMenu = nullptr;   // City, County, School, Other
        QLineEdit* accountNumberField = nullptr;
        QPushButton* okButton = nullptr;
        QPushButton* cancelButton = nullptr;
    };

    // Made on first use, with Cancel enabled; making it loads the tax-type table if needed.
    static ZPRCompanyWizardWindowController& sharedInstance();
    explicit ZPRCompanyWizardWindowController(QWidget* parent = nullptr);

    // Kept for the whole program, so a page read before the wizard is made still counts.
    static void setIs1099(bool is1099);
    static bool is1099();
    // For the next opening; Finish enables it again.
    void setCanBeCancelled(bool canBeCancelled) { m_canBeCancelled = canBeCancelled; }
    bool canBeCancelled() const { return m_canBeCancelled; }

    // Fills the wizard from the current company and shows it, at the stage it was left at.
    // False, after an alert, when no company is current.
    bool openCompanyWizard();
    // Writes the fields into the current company and writes the store. False, with the reason,
    // when there is no current company or the store could not be written.
    bool saveCompanyData(QString* error = nullptr);

    void handleNextButton();
    void handleBackButton();
    void handleCancelButton();
    // A TIN-type button: the identification number in that type's layout.
    void handleNumberRadioButtons();
    // A filer button: the choice is read when Next or Finish acts, so the click itself does nothing.
    void handleRadioButtons() {}
    bool validateSubView2Fields() const;
    void validateSubView4Buttons();

    // State account-ID sheet (ZPRCompanyWizard_accountIDs.cpp).
    void handleStateIDAddButton();
    void handleStateIDEditButton();
    void handleStateIDRemoveButton();
    void handleStateIDOK();
    void handleStateIDCancel();
    void handleStateIDStateMenu();
    void handleStateIDTaxNameMenu();
    // Local account-ID sheet.
    void handleLocalIDAddButton();
    void handleLocalIDEditButton();
    void handleLocalIDRemoveButton();
    void handleLocalIDOK();
    void handleLocalIDCancel();
    void handleLocalIDStateMenu();
    void handleLocalIDTaxNameMenu();
    void handleLocalIDPrefabMenu();
    // The group menu: no group is ever listed, so a choice in it does nothing.
    void handleLocalIDGroupMenu() {}

    // The texts the wizard shows (ZPRCompanyWizard_texts.cpp).
    // The example account number of a format, its digits and letters taken from the sample and
    // the alphabet in turn; positions beyond either add nothing.
    static QString FormatAccountNumber(const QString& format, const QString& numberToFormat);
    // The digits of the text laid out for the TIN type: 12-3456789 or 123-45-6789.
    static QString formatTIN(const QString& text, TINButton button);
    // The state sheet's description of a tax row's account-number formats (none: no row).
    static QString stateIDDescription(const ZPRTaxTable* row);
    // The local tax-type item of a tax subcategory: City, County, School, else Other.
    static int taxTypePosition(int subCategory);
    // The label of a stage, 1 to 5.
    static QString stageTitle(qint64 stage);

    qint64 stage() const { return m_stage; }
    QLabel* stageLabel() const { return m_stageLabel; }
    QStackedWidget* stageView() const { return m_stageView; }
    QPushButton* backButton() const { return m_backButton; }
    QPushButton* nextButton() const { return m_nextButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLineEdit* einField() const { return m_einField; }
    QRadioButton* tinTypeButton(TINButton button) const { return m_tinButtons[button]; }
    // A page-2 field by its company key, a page-4 field by its preparer key.
    QLineEdit* companyField(const QString& key) const { return m_companyFields.value(key); }
    QLineEdit* preparerField(const QString& key) const { return m_preparerFields.value(key); }
    QRadioButton* selfFilerButton() const { return m_selfFilerButton; }
    QRadioButton* thirdPartyFilerButton() const { return m_thirdPartyFilerButton; }
    const IDTable& stateIDs() const { return m_stateIDs; }
    const IDTable& localIDs() const { return m_localIDs; }
    const StateIDPanel& stateIDPanel() const { return m_stateIDPanel; }
    const LocalIDPanel& localIDPanel() const { return m_localIDPanel; }

protected:
    // The close box is Cancel, and does nothing while Cancel is disabled.
    void closeEvent(QCloseEvent* event) override;

private:
    struct FieldSpec;
    QWidget* buildPage1();
    QWidget* buildFieldPage(const QString& introduction, const FieldSpec* specs, int count,
                            QHash<QString, QLineEdit*>& fields);
    QWidget* buildPage3();
    QWidget* buildPage5();
    void buildStateIDPanel();
    void buildLocalIDPanel();
    IDTable buildIDTable(const QString& title, QWidget* page);

    void showStage(qint64 stage);
    void enterStateAndLocalPage();
    void loadTaxTableMenus();
    void selectPreparerEIN();
    void refreshTables();
    void runSheet(QDialog& panel);
    // The selected row of a table, after asking whether to delete it; nothing on "No".
    std::optional<int> confirmedRemoval(const IDTable& table);

    QLabel* m_stageLabel;
    QStackedWidget* m_stageView;
    QPushButton* m_backButton;
    QPushButton* m_nextButton;
    QPushButton* m_cancelButton;
    QLineEdit* m_einField = nullptr;
    QWidget* m_tinTypeBox = nullptr;
    QRadioButton* m_tinButtons[3] = {};
    QHash<QString, QLineEdit*> m_companyFields;
    QRadioButton* m_selfFilerButton = nullptr;
    QRadioButton* m_thirdPartyFilerButton = nullptr;
    QHash<QString, QLineEdit*> m_preparerFields;
    IDTable m_stateIDs;
    IDTable m_localIDs;
    StateIDPanel m_stateIDPanel;
    LocalIDPanel m_localIDPanel;

    // The entry an open sheet edits (its index in the current company's list); none when adding.
    std::optional<qsizetype> m_currentStateID;
    qint64 m_stage = 1;
    bool m_canBeCancelled = true;
    bool m_loadedTaxTables = false;
};
