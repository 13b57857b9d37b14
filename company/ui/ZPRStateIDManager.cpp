/*
 * Feeds one column of account-ID texts to an item view and keeps the Edit and Remove buttons in
 * step with its selection. The constructor wires the view, and setAccountIDs replaces the texts in
 * one reset. Both paths end in validateButtons, as does each selection change.
 */
#include "company/ui/ZPRStateIDManager.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPushButton>

ZPRStateIDManager::ZPRStateIDManager(QAbstractItemView* table, QPushButton* editButton, QPushButton* removeButton,
                                     QObject* parent)
    : QAbstractListModel(parent), m_table(table), m_editButton(editButton), m_removeButton(removeButton)
{
    // setModel gives the view a new selection model, so it must run before the connect below.
    m_table->setModel(this);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZPRStateIDManager::validateButtons);
    validateButtons();
}

void ZPRStateIDManager::setAccountIDs(const QStringList& accountIDs)
{
    beginResetModel();
    m_accountIDs = accountIDs;
    endResetModel();
    // A model reset clears the selection without emitting selectionChanged, so the buttons are
    // refreshed here explicitly.
    validateButtons();
}

std::optional<int> ZPRStateIDManager::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? std::nullopt : std::optional<int>(rows.front().row());
}

void ZPRStateIDManager::validateButtons()
{
    const bool selected = selectedRow().has_value();
    m_editButton->setEnabled(selected);
    m_removeButton->setEnabled(selected);
}

int ZPRStateIDManager::rowCount(const QModelIndex& parent) const
{
    // A flat list: items have no children.
    return parent.isValid() ? 0 : int(m_accountIDs.size());
}

QVariant ZPRStateIDManager::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return m_accountIDs.isEmpty() ? QStringLiteral("???") : m_accountIDs.value(index.row());
}
