/*
 * Shows an attribute editor's rows in a table and passes the user's input on to the model. The
 * delegate picks an editor for each cell in column 1 and moves values between it and the model;
 * the search field feeds the model's filter text. OK and Cancel only emit signals: the window does
 * not close itself, so whoever listens must do that.
 */
#include "designer/widgets/AttributeWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QWidget* AttributeValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    if (index.data(AttributeTableModel::RowTypeRole).toInt() != AttributeDictionary::Choice)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // Separators take up an index in the combo box, so its index equals the position in the title
    // list. With the titles "A", "-", "B", choosing B gives 2.
    auto* combo = new QComboBox(parent);
    for (const QString& title : index.data(AttributeTableModel::PopupTitlesRole).toStringList()) {
        if (title == QLatin1String("-"))
            combo->insertSeparator(combo->count());
        else
            combo->addItem(title);
    }
    // A choice goes to the model at once, so rows that depend on it follow.
    connect(combo, &QComboBox::activated, this, [this, combo] { emit const_cast<AttributeValueDelegate*>(this)->commitData(combo); });
    return combo;
}

// For a choice the model's edit value is that index, not the title.
void AttributeValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(index.data(Qt::EditRole).toInt());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

// Hands back the index in the same numbering that setEditorData() reads.
void AttributeValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        model->setData(index, combo->currentIndex(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

// The model is kept by reference and has to outlive the window.
AttributeWindow::AttributeWindow(AttributeTableModel& model, const QString& title) : m_model(model)
{
    setWindowTitle(title);
    setModal(false);
    m_layout = new QVBoxLayout(this);
    m_searchField = new QLineEdit(this);
    m_searchField->setPlaceholderText(QStringLiteral("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_layout->addWidget(m_searchField);
    m_table = new QTableView(this);
    m_table->setModel(&model);
    // A view does not take ownership of its delegate, so the table is made its parent.
    m_table->setItemDelegateForColumn(1, new AttributeValueDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 280);
    m_layout->addWidget(m_table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_layout->addWidget(buttons);
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) { m_model.setSearchString(text); });
    connect(buttons, &QDialogButtonBox::accepted, this, &AttributeWindow::okPressed);
    connect(buttons, &QDialogButtonBox::rejected, this, &AttributeWindow::cancelPressed);
    // Closing the window otherwise (Escape, the close box) leaves the edited object as it was.
    connect(this, &QDialog::rejected, this, &AttributeWindow::cancelPressed);
    resize(620, 640);
}

void AttributeWindow::loadAttributesWindow()
{
    m_table->clearSelection();
    show();
    raise();
    activateWindow();
}
