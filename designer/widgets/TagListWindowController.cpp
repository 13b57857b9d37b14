/*
 * Shows the record tags in a table and edits one at a time in a modal panel. The TagListModel
 * holds the tags, the current item and the panel's values; the window tells it which row is
 * selected and refreshes the table when it calls listChanged. Adding and editing first let the
 * model prepare its panel values, then runTagPanel() shows them and copies them back on OK.
 */
#include "designer/widgets/TagListWindowController.h"

#include "designer/TagListModel.h"
#include "designer/widgets/DialogButtons.h"
#include "platform/Presenter.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Keeps no rows of its own: each cell is fetched from the TagListModel when the view asks, so
// reload() is needed after the tags change.
class TagTableModel : public QAbstractTableModel {
public:
    TagTableModel(TagListModel& model, QObject* parent) : QAbstractTableModel(parent), m_model(model) {}

    // The position is the column number, so the order has to match the titles in headerData().
    static inline const QStringList identifiers = {"TAG", "DESCRIPTION"};

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_model.numberOfRows(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_model.objectValue(identifiers.at(index.column()), index.row());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("Tag") : QStringLiteral("Description");
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // A reset makes the view read all rows again, and it also drops the selection.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TagListModel& m_model;
};

// The window is never deleted, so no widget is destroyed during static cleanup, after the
// QApplication has gone.
TagListWindowController& TagListWindowController::sharedInstance()
{
    static TagListWindowController* window = new TagListWindowController(TagListModel::sharedInstance());
    return *window;
}

TagListWindowController::TagListWindowController(TagListModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(model)
{
    setWindowTitle(QStringLiteral("WQD Record Tags"));
    m_table = new TagTableModel(model, this);
    m_list = new QTableView;
    m_list->setObjectName(QStringLiteral("tagsList"));
    m_list->setModel(m_table);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    auto* add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("addTagButton"));
    m_delete = new QPushButton(QStringLiteral("Delete"));
    m_delete->setObjectName(QStringLiteral("deleteTagButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(420, 420);

    connect(add, &QPushButton::clicked, this, &TagListWindowController::addTag);
    connect(m_delete, &QPushButton::clicked, this, &TagListWindowController::deleteTag);
    connect(m_list, &QTableView::doubleClicked, this, [this] { editTag(); });
    // The selection model is created by setModel(), so this connection has to come after it;
    // setting another model would need a new connection.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TagListWindowController::selectionChanged);
    // The selected rows are read before the reload, which clears them. The row is then looked up
    // from the current item, because its place may have changed: an item that moved from row 0 to
    // row 2 is selected at 2. An item no longer in the list gives -1, which selects nothing.
    m_model.listChanged = [this](bool deselect) {
        const QModelIndexList rows = m_list->selectionModel()->selectedRows();
        m_table->reload();
        if (!deselect && !rows.isEmpty() && m_model.currentItemInEdit)
            m_list->selectRow(int(m_model.wqdTags()->indexOf(m_model.currentItemInEdit)));
        // A model reset clears the selection without emitting selectionChanged, so the tag model
        // and the Delete button are brought up to date by hand.
        selectionChanged();
    };
    m_delete->setEnabled(false);
}

// The callback captures this window, so it must not remain in the model, which outlives the
// window.
TagListWindowController::~TagListWindowController() { m_model.listChanged = nullptr; }

void TagListWindowController::showWindow()
{
    m_table->reload();
    platform::Presenter::shared().showWindow(*this);
}

void TagListWindowController::selectionChanged()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // -1 stands for no selection. The model has to learn the row first, as the button's state is
    // asked of it right after.
    m_model.selectionDidChange(rows.isEmpty() ? -1 : rows.first().row());
    m_delete->setEnabled(m_model.deleteButtonEnabled());
}

void TagListWindowController::addTag()
{
    m_model.handleAddTagButton();
    runTagPanel();
}

// Without a current item there is nothing to load into the panel, so a double click then does
// nothing.
void TagListWindowController::editTag()
{
    if (!m_model.currentItemInEdit)
        return;
    m_model.editItem();
    runTagPanel();
}

void TagListWindowController::deleteTag() { m_model.handleDeleteTagButton(this); }

// The button handlers use the local controls by reference, so runDialog() must not return before
// the dialog is finished.
void TagListWindowController::runTagPanel()
{
    TagPanel& panel = m_model.panel;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("editWQDTagPanel"));
    dialog.setWindowTitle(QStringLiteral("Record Tag"));
    dialog.setWindowModality(Qt::WindowModal);
    auto* code = new QLineEdit(panel.code);
    code->setObjectName(QStringLiteral("tagField"));
    auto* count = new QLineEdit(panel.count);
    count->setObjectName(QStringLiteral("countField"));
    auto* parentID = new QLineEdit(panel.parentID);
    parentID->setObjectName(QStringLiteral("parentIDField"));
    auto* required = new QCheckBox(QStringLiteral("Required"));
    required->setObjectName(QStringLiteral("tagRequiredCB"));
    required->setChecked(panel.required);
    auto* desc = new QPlainTextEdit(panel.desc);
    desc->setObjectName(QStringLiteral("tagDescriptionField"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tag:"), code);
    form->addRow(QStringLiteral("Columns:"), count);
    form->addRow(QStringLiteral("Parent ID:"), parentID);
    form->addRow(QString(), required);
    form->addRow(QStringLiteral("Description:"), desc);
    // Only now do the controls belong to the dialog; until here they have no parent.
    const auto [cancel, ok] = layOutFormWithButtons(dialog, form, QStringLiteral("OK"), QStringLiteral("okButton"));
    code->setFocus();

    connect(cancel, &QPushButton::clicked, &dialog, [&] {
        m_model.handleEditTagCancelButton();
        dialog.reject();
    });
    // The model works on the panel values, so all the fields are copied there first. When it
    // returns false the dialog stays open with the typed text intact.
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        panel.code = code->text();
        panel.count = count->text();
        panel.parentID = parentID->text();
        panel.required = required->isChecked();
        panel.desc = desc->toPlainText();
        if (m_model.handleEditTagOKButton(&dialog))
            dialog.accept();
    });
    platform::Presenter::shared().runDialog(dialog);
    // Reached however the dialog ended, including Escape, which runs neither button handler.
    m_model.closeEditItemPanel();
}
