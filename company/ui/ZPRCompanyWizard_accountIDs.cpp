// The last page of the company wizard: the current company's state and local account IDs in two
// tables, and the two sheets that add and edit them.
#include "company/ui/ZPRCompanyWizardWindowController.h"

#include "company/ZPRCompanyData.h"
#include "company/ZPRTaxTableSupport.h"
#include "platform/Presenter.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

ZPRCompanyData& store() { return ZPRCompanyData::sharedInstance(); }
ZPRTaxTableSupport& taxTables() { return ZPRTaxTableSupport::sharedInstance(); }

// Selects the item of that title; a title the menu lacks leaves it with no selection.
void selectTitle(QComboBox* menu, const QString& title) { menu->setCurrentIndex(menu->findText(title)); }

// A state listed more than once is offered once.
void fillMenu(QComboBox* menu, QStringList titles)
{
    // The list is a copy, so the caller's own keeps its duplicates. Of equal titles the first
    // stays and the order is kept: A, B, A becomes A, B. Filling an emptied menu makes Qt select
    // its first item, which the handlers called after a fill then read.
    titles.removeDuplicates();
    menu->clear();
    menu->addItems(titles);
}

void setItemEnabled(QComboBox* menu, int index, bool enabled)
{
    // QComboBox can't disable a single item itself, but its default model is a QStandardItemModel,
    // whose items can be. With another model nothing happens. The index must be that of an
    // existing item, since item() answers null otherwise.
    if (auto* model = qobject_cast<QStandardItemModel*>(menu->model()))
        model->item(index)->setEnabled(enabled);
}

// The value of a menu for a stored entry: its selected title, or none.
void storeMenu(QMap<QString, QString>& entry, const QString& key, const QComboBox* menu)
{
    // With no selection the key is removed instead of stored as an empty text, so an edited entry
    // doesn't keep the value of an earlier save. The group menu stays empty and so leaves an entry
    // without a "group" key.
    if (menu->currentIndex() >= 0)
        entry.insert(key, menu->currentText());
    else
        entry.remove(key);
}

// Hands back the form and both buttons through the reference parameters. The buttons are not
// connected here: the callers wire them to their own handlers, so that OK can refuse an account
// number and keep the sheet open.
QDialog* makeSheet(QWidget* parent, const QString& title, QFormLayout*& form, QPushButton*& ok, QPushButton*& cancel)
{
    auto* sheet = new QDialog(parent);
    sheet->setWindowTitle(title);
    form = new QFormLayout;
    auto* buttons = new QDialogButtonBox;
    cancel = buttons->addButton(QDialogButtonBox::Cancel);
    ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(sheet);
    layout->addLayout(form);
    layout->addWidget(buttons);
    sheet->setMinimumWidth(480);
    return sheet;
}

} // namespace

// ---- Page 5 and its tables

ZPRCompanyWizardWindowController::IDTable ZPRCompanyWizardWindowController::buildIDTable(const QString& title,
                                                                                        QWidget* page)
{
    // The page must have a layout before this is called, because the finished box is added to it
    // at the end; buildPage5 sets one first. The returned struct holds plain pointers, and the
    // widgets belong to the page.
    auto* box = new QGroupBox(title, page);
    IDTable table;
    table.table = new QListView;
    table.addButton = new QPushButton(tr("Add..."));
    table.editButton = new QPushButton(tr("Edit..."));
    table.removeButton = new QPushButton(tr("Remove"));
    table.manager = new ZPRStateIDManager(table.table, table.editButton, table.removeButton, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(table.addButton);
    buttons->addWidget(table.editButton);
    buttons->addWidget(table.removeButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(table.table);
    layout->addLayout(buttons);
    page->layout()->addWidget(box);
    return table;
}

QWidget* ZPRCompanyWizardWindowController::buildPage5()
{
    auto* page = new QWidget;
    new QVBoxLayout(page);
    m_stateIDs = buildIDTable(tr("State account IDs"), page);
    m_localIDs = buildIDTable(tr("Local account IDs"), page);
    connect(m_stateIDs.addButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleStateIDAddButton);
    connect(m_stateIDs.editButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleStateIDEditButton);
    connect(m_stateIDs.removeButton, &QPushButton::clicked, this,
            &ZPRCompanyWizardWindowController::handleStateIDRemoveButton);
    // A double click acts as Edit. The handler takes no index: it asks the manager for the
    // selected row and does nothing when there is none.
    connect(m_stateIDs.table, &QListView::doubleClicked, this, &ZPRCompanyWizardWindowController::handleStateIDEditButton);
    connect(m_localIDs.addButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleLocalIDAddButton);
    connect(m_localIDs.editButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleLocalIDEditButton);
    connect(m_localIDs.removeButton, &QPushButton::clicked, this,
            &ZPRCompanyWizardWindowController::handleLocalIDRemoveButton);
    connect(m_localIDs.table, &QListView::doubleClicked, this, &ZPRCompanyWizardWindowController::handleLocalIDEditButton);
    return page;
}

void ZPRCompanyWizardWindowController::enterStateAndLocalPage()
{
    showStage(5);
    validateSubView4Buttons();
    // loadTaxTableMenus sets this flag. While it is set, coming back to the page leaves the menus
    // of both sheets and their selections as they are.
    if (!m_loadedTaxTables)
        loadTaxTableMenus();
}

// Each state menu is filled before its handler runs, because the handler reads the selected state
// to fill the menus that depend on it. The handlers are called by hand, as activated is emitted
// only for a choice the user makes. Both sheets must have been built by then.
void ZPRCompanyWizardWindowController::loadTaxTableMenus()
{
    fillMenu(m_stateIDPanel.stateMenu, taxTables().taxTableStates());
    handleStateIDStateMenu();
    fillMenu(m_localIDPanel.stateMenu, taxTables().taxTableLocalStates());
    handleLocalIDStateMenu();
    m_loadedTaxTables = true;
}

// The edit and remove handlers use a table row as the index into the company's list. A table
// therefore has to be reloaded after a change to its list and must show the IDs in the order of
// the entries.
void ZPRCompanyWizardWindowController::refreshTables()
{
    m_stateIDs.manager->setAccountIDs(store().getStateIDs());
    m_localIDs.manager->setAccountIDs(store().getLocalIDs());
}

void ZPRCompanyWizardWindowController::validateSubView4Buttons()
{
    m_stateIDs.manager->validateButtons();
    m_localIDs.manager->validateButtons();
}

void ZPRCompanyWizardWindowController::runSheet(QDialog& panel) { platform::Presenter::shared().runDialog(panel); }

std::optional<int> ZPRCompanyWizardWindowController::confirmedRemoval(const IDTable& table)
{
    const std::optional<int> row = table.manager->selectedRow();
    if (!row)
        return std::nullopt;
    const int answer = platform::Presenter::shared().alert(
        QStringLiteral("Really delete?"),
        QStringLiteral("Are you sure that you want to delete the accountID '%1'?").arg(table.manager->accountIDs().value(*row)),
        {QStringLiteral("No"), QStringLiteral("Yes")}, this);
    // The answer is the position of a button in the list above, 0 for No and 1 for Yes. A result
    // other than 1 keeps the entry.
    return answer == 1 ? row : std::nullopt;
}

// ---- The state account-ID sheet

void ZPRCompanyWizardWindowController::buildStateIDPanel()
{
    StateIDPanel& p = m_stateIDPanel;
    QFormLayout* form = nullptr;
    p.panel = makeSheet(this, tr("State Account ID"), form, p.okButton, p.cancelButton);
    p.stateMenu = new QComboBox;
    p.taxNameMenu = new QComboBox;
    p.accountNumberField = new QLineEdit;
    p.descriptionText = new QLabel;
    p.descriptionText->setWordWrap(true);
    p.descriptionText->setMinimumHeight(60);
    p.descriptionText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->addRow(tr("State:"), p.stateMenu);
    form->addRow(tr("Tax:"), p.taxNameMenu);
    form->addRow(tr("Account number:"), p.accountNumberField);
    form->addRow(p.descriptionText);
    connect(p.stateMenu, &QComboBox::activated, this, &ZPRCompanyWizardWindowController::handleStateIDStateMenu);
    connect(p.taxNameMenu, &QComboBox::activated, this, &ZPRCompanyWizardWindowController::handleStateIDTaxNameMenu);
    connect(p.okButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleStateIDOK);
    connect(p.cancelButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleStateIDCancel);
}

void ZPRCompanyWizardWindowController::handleStateIDAddButton()
{
    // Without an index, OK adds a new entry. The local sheet uses the same member, so each opening
    // has to set or reset it; a leftover index would make OK overwrite an existing entry.
    m_currentStateID.reset();
    m_stateIDPanel.accountNumberField->setFocus();
    runSheet(*m_stateIDPanel.panel);
}

// Fills the sheet from the top down. The state's handler refills the tax menu, so the tax can be
// selected only after it, and the tax's handler then sets the description. A stored title that a
// menu lacks leaves that menu blank, and its handler runs with an empty text.
void ZPRCompanyWizardWindowController::handleStateIDEditButton()
{
    const std::optional<int> row = m_stateIDs.manager->selectedRow();
    const QList<StateAccountIDEntry>* entries = store().getStateIDsRaw();
    if (!row || !entries || *row >= entries->size())
        return;
    const StateAccountIDEntry entry = entries->at(*row);
    m_currentStateID = *row;
    selectTitle(m_stateIDPanel.stateMenu, entry.value("state"));
    handleStateIDStateMenu();
    selectTitle(m_stateIDPanel.taxNameMenu, entry.value("taxname"));
    handleStateIDTaxNameMenu();
    m_stateIDPanel.accountNumberField->setText(entry.value("accountID"));
    runSheet(*m_stateIDPanel.panel);
}

void ZPRCompanyWizardWindowController::handleStateIDRemoveButton()
{
    // After "No", or with no row selected, nothing is touched. After a removal the table is
    // reloaded at once, so that its rows and the list's indexes agree again.
    if (const std::optional<int> row = confirmedRemoval(m_stateIDs)) {
        store().removeStateID(*row);
        m_stateIDs.manager->setAccountIDs(store().getStateIDs());
    }
}

void ZPRCompanyWizardWindowController::handleStateIDStateMenu()
{
    // The refilled menu starts at its first tax, or blank for a state without taxes. The
    // description has to be set by hand, since a refill does not emit activated.
    fillMenu(m_stateIDPanel.taxNameMenu, taxTables().taxTypesForState(m_stateIDPanel.stateMenu->currentText()));
    handleStateIDTaxNameMenu();
}

void ZPRCompanyWizardWindowController::handleStateIDTaxNameMenu()
{
    m_stateIDPanel.descriptionText->setText(stateIDDescription(taxTables().tableForState(
        m_stateIDPanel.stateMenu->currentText(), m_stateIDPanel.taxNameMenu->currentText())));
}

void ZPRCompanyWizardWindowController::handleStateIDOK()
{
    ZPRTaxTableSupport& support = taxTables();
    const QString state = m_stateIDPanel.stateMenu->currentText();
    const QString taxName = m_stateIDPanel.taxNameMenu->currentText();
    const QString accountID = m_stateIDPanel.accountNumberField->text();
    // The check takes the tax as a subcategory, so the menu title is translated first. On failure
    // the reason is fetched from the same support object, and the return leaves the sheet open
    // with the typed text and the list unchanged.
    if (!support.validateAccountID(accountID, state, support.returnSubCategoryFromDescription(taxName))) {
        QString message;
        support.returnLastError(&message);
        platform::Presenter::shared().alert(
            QStringLiteral("Account ID failure!"),
            QStringLiteral("The entered account ID doesn't meet the state's criteria. Please refer to the "
                           "informational text of the window for help.\n\nError=%1").arg(message),
            {QStringLiteral("OK")}, m_stateIDPanel.panel);
        return;
    }
    const StateAccountIDEntry values{{"state", state}, {"taxname", taxName}, {"accountID", accountID}};
    QList<StateAccountIDEntry>* entries = store().getStateIDsRaw();
    // An index inside the list means an edit; otherwise the values are added as a new entry. With
    // 3 entries, index 2 edits the last one, while index 3 would add. insert(values) replaces the
    // three keys and keeps any others the entry has.
    if (m_currentStateID && entries && *m_currentStateID < entries->size())
        (*entries)[*m_currentStateID].insert(values);
    else
        store().addStateAccountID(values);
    m_stateIDs.manager->setAccountIDs(store().getStateIDs());
    m_stateIDPanel.panel->accept();
}

// There is nothing to undo, as the fields reach the store only in handleStateIDOK.
void ZPRCompanyWizardWindowController::handleStateIDCancel() { m_stateIDPanel.panel->reject(); }

// ---- The local account-ID sheet

void ZPRCompanyWizardWindowController::buildLocalIDPanel()
{
    LocalIDPanel& p = m_localIDPanel;
    QFormLayout* form = nullptr;
    p.panel = makeSheet(this, tr("Local Account ID"), form, p.okButton, p.cancelButton);
    p.stateMenu = new QComboBox;
    p.groupMenu = new QComboBox;
    p.taxNameMenu = new QComboBox;
    // The order counts: handleLocalIDTaxNameMenu takes index 0 as the predefined choice, and
    // handleLocalIDStateMenu selects 0 or 1. The titles are also what storeMenu writes and an edit
    // looks up, so a changed wording would no longer match entries stored with the old one.
    p.taxNameMenu->addItems({tr("Predefined local tax"), tr("A tax name of my own")});
    p.prefabMenu = new QComboBox;
    p.customNameField = new QLineEdit;
    p.w2NameField = new QLineEdit;
    p.taxTypeMenu = new QComboBox;
    // The order must match taxTypePosition, which answers an index into this list: subcategory 10
    // gives 1, County. These titles are stored in entries too.
    p.taxTypeMenu->addItems({tr("City"), tr("County"), tr("School"), tr("Other")});
    p.accountNumberField = new QLineEdit;
    form->addRow(tr("State:"), p.stateMenu);
    form->addRow(tr("Group:"), p.groupMenu);
    form->addRow(tr("Tax name:"), p.taxNameMenu);
    form->addRow(tr("Predefined tax:"), p.prefabMenu);
    form->addRow(tr("Custom name:"), p.customNameField);
    form->addRow(tr("W-2 name:"), p.w2NameField);
    form->addRow(tr("Tax type:"), p.taxTypeMenu);
    form->addRow(tr("Account number:"), p.accountNumberField);
    connect(p.stateMenu, &QComboBox::activated, this, &ZPRCompanyWizardWindowController::handleLocalIDStateMenu);
    connect(p.groupMenu, &QComboBox::activated, this, &ZPRCompanyWizardWindowController::handleLocalIDGroupMenu);
    connect(p.taxNameMenu, &QComboBox::activated, this, &ZPRCompanyWizardWindowController::handleLocalIDTaxNameMenu);
    connect(p.prefabMenu, &QComboBox::activated, this, &ZPRCompanyWizardWindowController::handleLocalIDPrefabMenu);
    connect(p.okButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleLocalIDOK);
    connect(p.cancelButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleLocalIDCancel);
}

void ZPRCompanyWizardWindowController::handleLocalIDAddButton()
{
    m_currentStateID.reset();
    // Puts the tax choices back to the defaults of the selected state, so that those of an entry
    // edited before don't carry over.
    handleLocalIDStateMenu();
    runSheet(*m_localIDPanel.panel);
}

void ZPRCompanyWizardWindowController::handleLocalIDEditButton()
{
    const std::optional<int> row = m_localIDs.manager->selectedRow();
    const QList<LocalAccountIDEntry>* entries = store().getLocalIDsRaw();
    if (!row || !entries || *row >= entries->size())
        return;
    const LocalAccountIDEntry entry = entries->at(*row);
    LocalIDPanel& p = m_localIDPanel;
    m_currentStateID = *row;
    selectTitle(p.stateMenu, entry.value("state"));
    // Has to run before the other menus are set: it clears the group and predefined menus, refills
    // the second for this state and picks a tax-name item.
    handleLocalIDStateMenu();
    selectTitle(p.groupMenu, entry.value("group"));
    // Entries made while payroll data is read carry no tax name or type: the state's own
    // choices stand for them.
    if (entry.contains("taxName")) {
        selectTitle(p.taxNameMenu, entry.value("taxName"));
        handleLocalIDTaxNameMenu();
    }
    selectTitle(p.prefabMenu, entry.value("prefabTaxName"));
    // Takes the W-2 name and tax type from the tax table. The entry's own values are written after
    // it so that they win; in the reverse order the table's W-2 name would replace the stored one.
    handleLocalIDPrefabMenu();
    p.customNameField->setText(entry.value("customName"));
    p.w2NameField->setText(entry.value("w2Name"));
    if (entry.contains("taxType"))
        selectTitle(p.taxTypeMenu, entry.value("taxType"));
    p.accountNumberField->setText(entry.value("accountID"));
    runSheet(*p.panel);
}

void ZPRCompanyWizardWindowController::handleLocalIDRemoveButton()
{
    if (const std::optional<int> row = confirmedRemoval(m_localIDs)) {
        store().removeLocalID(*row);
        m_localIDs.manager->setAccountIDs(store().getLocalIDs());
    }
}

void ZPRCompanyWizardWindowController::handleLocalIDStateMenu()
{
    LocalIDPanel& p = m_localIDPanel;
    p.groupMenu->clear();
    p.groupMenu->setEnabled(false);
    p.prefabMenu->clear();
    const QStringList taxes = taxTables().taxTypesForLocalState(p.stateMenu->currentText());
    // A state without listed taxes can't use the predefined choice, so item 0 is disabled and item
    // 1, a name of one's own, is selected. With taxes, item 0 is enabled and selected.
    setItemEnabled(p.taxNameMenu, 0, !taxes.isEmpty());
    p.taxNameMenu->setCurrentIndex(taxes.isEmpty() ? 1 : 0);
    handleLocalIDTaxNameMenu();
    if (!taxes.isEmpty()) {
        // handleLocalIDTaxNameMenu ran while this menu was still empty, so its lookup had no tax
        // title. Adding the items selects the first one, and the lookup after it brings in that
        // tax's W-2 name and type.
        p.prefabMenu->addItems(taxes);
        handleLocalIDPrefabMenu();
    }
}

void ZPRCompanyWizardWindowController::handleLocalIDTaxNameMenu()
{
    LocalIDPanel& p = m_localIDPanel;
    const bool predefined = p.taxNameMenu->currentIndex() == 0;
    p.prefabMenu->setEnabled(predefined);
    // Going back to the predefined choice takes the W-2 name and type from the table again, over
    // what was typed, if the tax has a row.
    if (predefined)
        handleLocalIDPrefabMenu();
    // The enabling comes before setFocus, because a disabled widget does not take the focus.
    p.taxTypeMenu->setEnabled(!predefined);
    p.customNameField->setEnabled(!predefined);
    p.w2NameField->setEnabled(!predefined);
    (predefined ? p.accountNumberField : p.customNameField)->setFocus();
}

void ZPRCompanyWizardWindowController::handleLocalIDPrefabMenu()
{
    LocalIDPanel& p = m_localIDPanel;
    const ZPRTaxTable* row = taxTables().tableForLocalState(p.stateMenu->currentText(), p.prefabMenu->currentText());
    // With no row for this state and tax, the W-2 name and type stay as they were.
    if (!row)
        return;
    p.w2NameField->setText(row->w2Name);
    p.taxTypeMenu->setCurrentIndex(taxTypePosition(row->subCategory));
}

void ZPRCompanyWizardWindowController::handleLocalIDOK()
{
    const LocalIDPanel& p = m_localIDPanel;
    // Local account IDs are not checked against formats.
    LocalAccountIDEntry values;
    QList<LocalAccountIDEntry>* entries = store().getLocalIDsRaw();
    const bool editing = m_currentStateID && entries && *m_currentStateID < entries->size();
    // While editing, this is the stored entry itself, so the lines below change the list directly.
    // Otherwise it is values, which is added at the end. Nothing may add to or remove from the
    // list while the reference is in use.
    LocalAccountIDEntry& entry = editing ? (*entries)[*m_currentStateID] : values;
    storeMenu(entry, QStringLiteral("state"), p.stateMenu);
    storeMenu(entry, QStringLiteral("group"), p.groupMenu);
    storeMenu(entry, QStringLiteral("taxName"), p.taxNameMenu);
    storeMenu(entry, QStringLiteral("prefabTaxName"), p.prefabMenu);
    // Both names are stored whatever the tax-name choice is, so the text of a disabled field is
    // kept too.
    entry.insert(QStringLiteral("customName"), p.customNameField->text());
    entry.insert(QStringLiteral("w2Name"), p.w2NameField->text());
    storeMenu(entry, QStringLiteral("taxType"), p.taxTypeMenu);
    entry.insert(QStringLiteral("accountID"), p.accountNumberField->text());
    if (!editing)
        store().addLocalAccountID(values);
    m_localIDs.manager->setAccountIDs(store().getLocalIDs());
    p.panel->accept();
}

void ZPRCompanyWizardWindowController::handleLocalIDCancel() { m_localIDPanel.panel->reject(); }
