/*
 * Lists the dictionary's columns with a search field and edits them through two modal dialogs, one
 * for a single column and one for publishing. The WQDManager holds the data, the filter, the
 * current item and the values of both panels; the window only copies values between it and the
 * controls. Changes come back through listChanged, which reloads the table and clears the
 * selection. For each dialog the manager prepares its panel first, the dialog runs, and the
 * manager is told to close the panel afterwards.
 */
#include "designer/widgets/WQDEditorWindow.h"

#include "designer/TagListModel.h"
#include "designer/WQDManager.h"
#include "designer/widgets/DialogButtons.h"
#include "designer/widgets/TagListWindowController.h"
#include "platform/Presenter.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The visible items, one row each; the column identifiers name the cells.
class WQDItemTableModel : public QAbstractTableModel {
public:
    explicit WQDItemTableModel(WQDManager& manager, QObject* parent) : QAbstractTableModel(parent), m_manager(manager) {}

    // The two lists run in parallel: column 2 is asked for as TITLE and headed "Name (private)",
    // column 3 as PUBLISHED and headed "Published name". A new column needs an entry in both.
    static inline const QStringList identifiers = {"TAG", "COLUMN", "TITLE", "PUBLISHED", "TYPE", "DESCRIPTION"};
    static inline const QStringList headers = {"Tag", "Column", "Name (private)", "Published name", "Type", "Description"};

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_manager.numberOfRows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(identifiers.size()); }
    // The edit role gives the same value as the display role, so a cell editor opens with the text
    // that was shown.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_manager.objectValue(identifiers.at(index.column()), index.row());
    }
    // The value goes to the manager as text whatever the column, so turning it into a number is
    // not done here.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        m_manager.setObjectValue(identifiers.at(index.column()), index.row(), value.toString());
        return true;
    }
    // TYPE stays read-only in the table; the type decides which limit fields apply, and those are
    // found only in the item panel.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (identifiers.at(index.column()) != QLatin1String("TYPE"))
            f |= Qt::ItemIsEditable;
        return f;
    }
    // value() gives an empty string for a section beyond the list, where at() would stop the
    // program.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return headers.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The rows are not cached, so a reset is enough to show the manager's present list. It drops
    // the selection too.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    WQDManager& m_manager;
};

namespace {

// The item panel's controls, copied to and from the manager's panel values.
struct ItemPanelControls {
    // The controls are made without a parent. runItemPanel() lays out every one of them in the
    // dialog, which then owns and deletes them; a control added here but not laid out would leak.
    QComboBox* tag = new QComboBox;
    QLineEdit* column = new QLineEdit;
    QLineEdit* nameShort = new QLineEdit;
    QLineEdit* name = new QLineEdit;
    QComboBox* type = new QComboBox;
    QGroupBox* charView = new QGroupBox(QStringLiteral("Text"));
    QComboBox* charFormat = new QComboBox;
    QLabel* charMinLabel = new QLabel(QStringLiteral("Minimum length:"));
    QLineEdit* charMin = new QLineEdit;
    QLabel* charMaxLabel = new QLabel(QStringLiteral("Maximum length:"));
    QLineEdit* charMax = new QLineEdit;
    QGroupBox* intView = new QGroupBox(QStringLiteral("Integer"));
    QLineEdit* intMin = new QLineEdit;
    QLineEdit* intMax = new QLineEdit;
    QGroupBox* decView = new QGroupBox(QStringLiteral("Decimal"));
    QLineEdit* decPrecision = new QLineEdit;
    QLineEdit* decMin = new QLineEdit;
    QLineEdit* decMax = new QLineEdit;
    QCheckBox* required = new QCheckBox(QStringLiteral("Required"));
    QCheckBox* published = new QCheckBox(QStringLiteral("Published"));
    QCheckBox* unused = new QCheckBox(QStringLiteral("Unused"));
    QCheckBox* depracated = new QCheckBox(QStringLiteral("Deprecated"));
    QPlainTextEdit* desc = new QPlainTextEdit;
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"));
    QPushButton* saveAndNew = new QPushButton(QStringLiteral("Save and New"));
    QPushButton* save = new QPushButton(QStringLiteral("Save"));

    // Overwrites every control with the panel's values, so anything typed since the last read() is
    // lost. Call read() first when the input has to survive.
    void show(const ItemPanel& p)
    {
        // show() runs repeatedly on the same controls, so the old titles have to go before the
        // list is filled again; otherwise each tag would appear twice.
        tag->clear();
        tag->addItems(p.tags.titles);
        tag->setCurrentIndex(p.tags.selected);
        column->setText(p.column);
        nameShort->setText(p.nameShort);
        name->setText(p.name);
        // The index is the type number itself, which is why the order of the combo box's entries
        // matters.
        type->setCurrentIndex(p.format.type);
        charView->setVisible(p.format.charViewShown);
        intView->setVisible(p.format.intViewShown);
        decView->setVisible(p.format.decViewShown);
        charFormat->setCurrentIndex(p.format.charFormat);
        // The labels are hidden together with their fields, so no caption is left without a field.
        for (QWidget* w : {static_cast<QWidget*>(charMinLabel), static_cast<QWidget*>(charMin),
                           static_cast<QWidget*>(charMaxLabel), static_cast<QWidget*>(charMax)})
            w->setVisible(p.format.charLimitsShown);
        charMin->setText(p.format.charMin);
        charMax->setText(p.format.charMax);
        intMin->setText(p.format.intMin);
        intMax->setText(p.format.intMax);
        decPrecision->setText(p.format.decPrecision);
        decMin->setText(p.format.decMin);
        decMax->setText(p.format.decMax);
        required->setChecked(p.required);
        published->setChecked(p.published);
        unused->setChecked(p.unused);
        depracated->setChecked(p.depracated);
        desc->setPlainText(p.desc);
        cancel->setText(p.cancelTitle);
        (p.focus == ItemPanel::Focus::Column ? column : nameShort)->setFocus();
    }

    // Takes over what the user can change, hidden fields included. Tag titles, visibility, the
    // Cancel title and the focus belong to the manager and are not read back.
    void read(ItemPanel& p) const
    {
        // This is -1 when the tag list is empty.
        p.tags.selected = tag->currentIndex();
        p.column = column->text();
        p.nameShort = nameShort->text();
        p.name = name->text();
        p.format.type = qint16(type->currentIndex());
        p.format.charFormat = qint16(charFormat->currentIndex());
        p.format.charMin = charMin->text();
        p.format.charMax = charMax->text();
        p.format.intMin = intMin->text();
        p.format.intMax = intMax->text();
        p.format.decPrecision = decPrecision->text();
        p.format.decMin = decMin->text();
        p.format.decMax = decMax->text();
        p.required = required->isChecked();
        p.published = published->isChecked();
        p.unused = unused->isChecked();
        p.depracated = depracated->isChecked();
        p.desc = desc->toPlainText();
    }
};

} // namespace

// The manager is kept by reference and given a callback into this window, so it has to outlive the
// window.
WQDEditorWindow::WQDEditorWindow(WQDManager& manager, QWidget* parent)
    : QMainWindow(parent), m_manager(manager)
{
    setWindowTitle(QStringLiteral("WQD Data Dictionary"));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    auto* top = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_extended = new QCheckBox(QStringLiteral("Search names and description"));
    top->addWidget(m_search, 1);
    top->addWidget(m_extended);
    layout->addLayout(top);

    m_model = new WQDItemTableModel(manager, this);
    m_list = new QTableView;
    m_list->setObjectName(QStringLiteral("WQDList"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("addItemButton"));
    m_delete = new QPushButton(QStringLiteral("Delete"));
    m_delete->setObjectName(QStringLiteral("deleteItemButton"));
    auto* publishButton = new QPushButton(QStringLiteral("Publish..."));
    publishButton->setObjectName(QStringLiteral("publishButton"));
    buttons->addWidget(add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(publishButton);
    layout->addLayout(buttons);
    setCentralWidget(body);
    resize(820, 520);

    // The filter follows each keystroke; the table changes when the manager answers through
    // listChanged.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_manager.updateFilter(text); });
    connect(m_extended, &QCheckBox::toggled, this, [this](bool on) { m_manager.extendedSearch(on); });
    connect(add, &QPushButton::clicked, this, &WQDEditorWindow::createItem);
    connect(m_delete, &QPushButton::clicked, this, &WQDEditorWindow::deleteItem);
    connect(publishButton, &QPushButton::clicked, this, &WQDEditorWindow::publish);
    connect(m_list, &QTableView::doubleClicked, this, [this] { editItem(); });
    // Valid only after setModel(), which creates the selection model connected here.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &WQDEditorWindow::selectionChanged);

    // The reset clears the selection without a signal, so selectionChanged() is called directly.
    // Otherwise the manager would keep a row number from the former list and Delete could stay
    // enabled.
    m_manager.listChanged = [this] {
        m_model->reload();
        m_list->clearSelection();
        selectionChanged();
    };
    // Nothing is selected at first, and no signal has come yet to say so.
    m_delete->setEnabled(false);
}

// Takes back the callback, which captures this window and would otherwise be called after its end.
WQDEditorWindow::~WQDEditorWindow() { m_manager.listChanged = nullptr; }

// Registers the function by which the manager opens its editor; no window is made until it is
// called.
void WQDEditorWindow::installAsEditor()
{
    WQDManager::setEditorLoader([](WQDManager& manager) {
        // Made at the first call and kept for later ones, so the window stays bound to the manager
        // passed that first time.
        static WQDEditorWindow* editor = nullptr;
        if (!editor)
            editor = new WQDEditorWindow(manager);
        platform::Presenter::shared().showWindow(*editor);
        TagListWindowController::sharedInstance().showWindow();
        return true;
    });
}

// Passes on the selected row, or -1 for none, and only then asks about the Delete button, so that
// the answer fits the new row.
void WQDEditorWindow::selectionChanged()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    const int row = rows.isEmpty() ? -1 : rows.first().row();
    m_manager.selectionDidChange(row);
    m_delete->setEnabled(m_manager.deleteButtonEnabled());
}

// The manager sets up the panel values before the dialog opens, because runItemPanel() displays
// them as they stand.
void WQDEditorWindow::createItem()
{
    m_manager.createItem();
    runItemPanel();
}

// A double click with no current item is ignored, as there would be nothing to edit.
void WQDEditorWindow::editItem()
{
    if (!m_manager.currentItemInEdit)
        return;
    m_manager.editItem();
    runItemPanel();
}

void WQDEditorWindow::deleteItem() { m_manager.deleteItem(this); }

// Builds the dialog anew for each run. Its handlers hold the local controls and the panel by
// reference, so runDialog() must not return before the dialog is finished.
void WQDEditorWindow::runItemPanel()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("editWQDItemPanel"));
    dialog.setWindowTitle(QStringLiteral("Column"));
    dialog.setWindowModality(Qt::WindowModal);
    ItemPanelControls c;
    // The order is the stored type number: blank is 0, CHAR 1, DATE 2, INTEGER 3, DECIMAL 4 and
    // N/A 5, the same numbers WQDSeed::typeFromWord() gives. Inserting or moving an entry would
    // change the meaning of saved items.
    c.type->addItems({QString(), QStringLiteral("CHAR"), QStringLiteral("DATE"), QStringLiteral("INTEGER"),
                      QStringLiteral("DECIMAL"), QStringLiteral("N/A")});
    // Here too the index is the value kept in the panel, from 0 for Free to 4 for ZIP, so the
    // order is fixed.
    c.charFormat->addItems({QStringLiteral("Free"), QStringLiteral("FEIN"), QStringLiteral("PHONE"),
                            QStringLiteral("SSN"), QStringLiteral("ZIP")});
    // Object names let the controls be found by name. The private name's field, nameShort, is
    // called fieldNameField, and name is publishedNameField.
    const std::pair<QWidget*, const char*> names[] = {
        {c.tag, "tagPopupButton"}, {c.column, "columnField"}, {c.nameShort, "fieldNameField"},
        {c.name, "publishedNameField"}, {c.type, "fieldType"}, {c.charFormat, "charFormatButton"},
        {c.charMin, "charMinField"}, {c.charMax, "charMaxField"}, {c.intMin, "intMinField"}, {c.intMax, "intMaxField"},
        {c.decPrecision, "decPrecisionField"}, {c.decMin, "decMinField"}, {c.decMax, "decMaxField"},
        {c.required, "requiredCB"}, {c.published, "publishedCB"}, {c.unused, "unusedCB"}, {c.depracated, "depracatedCB"},
        {c.desc, "descriptionField"}, {c.cancel, "cancelButton"}, {c.saveAndNew, "saveAndNewButton"}, {c.save, "saveButton"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tag:"), c.tag);
    form->addRow(QStringLiteral("Column:"), c.column);
    form->addRow(QStringLiteral("Name (private):"), c.nameShort);
    form->addRow(QStringLiteral("Published name:"), c.name);
    form->addRow(QStringLiteral("Type:"), c.type);
    // Each type's fields sit in a layout of their own group box, so show() hides them all by
    // hiding the box.
    auto* charForm = new QFormLayout(c.charView);
    charForm->addRow(QStringLiteral("Format:"), c.charFormat);
    // The labels are passed as widgets, not as text, so that show() can reach them and hide them
    // with their fields.
    charForm->addRow(c.charMinLabel, c.charMin);
    charForm->addRow(c.charMaxLabel, c.charMax);
    auto* intForm = new QFormLayout(c.intView);
    intForm->addRow(QStringLiteral("Minimum:"), c.intMin);
    intForm->addRow(QStringLiteral("Maximum:"), c.intMax);
    auto* decForm = new QFormLayout(c.decView);
    decForm->addRow(QStringLiteral("Precision:"), c.decPrecision);
    decForm->addRow(QStringLiteral("Minimum:"), c.decMin);
    decForm->addRow(QStringLiteral("Maximum:"), c.decMax);
    auto* flags = new QHBoxLayout;
    for (QCheckBox* box : {c.required, c.published, c.unused, c.depracated})
        flags->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(c.cancel);
    buttons->addWidget(c.saveAndNew);
    buttons->addWidget(c.save);
    c.save->setDefault(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(c.charView);
    layout->addWidget(c.intView);
    layout->addWidget(c.decView);
    layout->addLayout(flags);
    layout->addWidget(new QLabel(QStringLiteral("Description:")));
    layout->addWidget(c.desc);
    layout->addLayout(buttons);

    // A reference to the manager's own values: what its handlers change is what the next show()
    // displays.
    ItemPanel& panel = m_manager.itemPanel;
    // Has to follow the layout work. A group box made visible while it has no parent would open as
    // a window of its own.
    c.show(panel);
    // Reading first keeps what was typed. With "12" in Column and a switch from CHAR to DECIMAL,
    // read() stores "12" and type 4, handleTypeMenu(4) adjusts the panel, and show() displays the
    // result. The activated signal comes only from the user, so the setCurrentIndex() in show()
    // does not start this again.
    connect(c.type, &QComboBox::activated, &dialog, [&](int index) {
        c.read(panel);
        m_manager.handleTypeMenu(qint16(index));
        c.show(panel);
    });
    // The same three steps as for the type; the chosen format can change whether the length limits
    // are shown.
    connect(c.charFormat, &QComboBox::activated, &dialog, [&](int index) {
        c.read(panel);
        m_manager.handleCharFormatMenu(qint16(index));
        c.show(panel);
    });
    // The dialog closes only when the manager accepts the values; otherwise it stays open with the
    // input as typed.
    connect(c.save, &QPushButton::clicked, &dialog, [&] {
        c.read(panel);
        if (m_manager.saveEditItem(&dialog))
            dialog.accept();
    });
    // The dialog stays open either way. After a successful save the controls are filled from the
    // panel again for the next item; after a refusal they are left alone, so the input can be
    // corrected.
    connect(c.saveAndNew, &QPushButton::clicked, &dialog, [&] {
        c.read(panel);
        if (m_manager.handleSaveAndNew(&dialog))
            c.show(panel);
    });
    // Nothing is read from the controls, so the edits in them are dropped.
    connect(c.cancel, &QPushButton::clicked, &dialog, [&] {
        m_manager.cancelEditItem();
        dialog.reject();
    });
    platform::Presenter::shared().runDialog(dialog);
    // Comes after every ending, also when the dialog was closed with Escape and no button handler
    // ran.
    m_manager.closeEditItemPanel();
}

// The manager fills publishPanel first; the fields below take their starting values from it.
void WQDEditorWindow::publish()
{
    m_manager.handlePublishButton();
    PublishPanel& panel = m_manager.publishPanel;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("publishPanel"));
    dialog.setWindowTitle(QStringLiteral("Publish"));
    dialog.setWindowModality(Qt::WindowModal);
    auto* version = new QLineEdit(panel.version);
    version->setObjectName(QStringLiteral("versionField"));
    // A date edit cannot show an invalid date, so an unset creation date starts as today.
    auto* created = new QDateEdit(panel.created.isValid() ? panel.created : QDate::currentDate());
    created->setObjectName(QStringLiteral("createdDate"));
    auto* modified = new QDateEdit(panel.modified);
    modified->setObjectName(QStringLiteral("modifiedDate"));
    // Month first, as in the store's own dates: January 15, 2020 shows as 01/15/2020.
    for (QDateEdit* date : {created, modified}) {
        date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        date->setCalendarPopup(true);
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Version number:"), version);
    form->addRow(QStringLiteral("Created:"), created);
    form->addRow(QStringLiteral("Modified:"), modified);
    const auto [cancel, ok] =
        layOutFormWithButtons(dialog, form, QStringLiteral("Publish"), QStringLiteral("publishFinalizeButton"));
    version->setFocus();

    connect(cancel, &QPushButton::clicked, &dialog, [&] {
        m_manager.handlePublishCancel();
        dialog.reject();
    });
    // The fields go into the panel before the manager is called, since it receives only the
    // dialog. It reports the outcome through panel.open: while that is still true the dialog stays
    // up for another try.
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        panel.version = version->text();
        panel.created = created->date();
        panel.modified = modified->date();
        m_manager.handlePublishFinalize(&dialog);
        if (!panel.open)
            dialog.accept();
    });
    platform::Presenter::shared().runDialog(dialog);
    // Called for every way out of the dialog, so the panel does not remain open after Escape.
    m_manager.closePublishPanel();
}
