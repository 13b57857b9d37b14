#pragma once
// The source of one account-ID table of the company wizard: the display texts of the current
// company's state or local account IDs, with the table's Edit and Remove buttons enabled
// exactly while a row is selected.
#include <QAbstractListModel>
#include <QStringList>

#include <optional>

class QAbstractItemView;
class QPushButton;

class ZPRStateIDManager : public QAbstractListModel {
    Q_OBJECT
public:
    // Becomes the table's model and follows its selection.
    ZPRStateIDManager(QAbstractItemView* table, QPushButton* editButton, QPushButton* removeButton,
                      QObject* parent = nullptr);

    const QStringList& accountIDs() const { return m_accountIDs; }
    // Reloads the table; the selection goes with the old rows.
    void setAccountIDs(const QStringList& accountIDs);

    std::optional<int> selectedRow() const;
    void validateButtons();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_accountIDs;
    QAbstractItemView* m_table;
    QPushButton* m_editButton;
    QPushButton* m_removeButton;
};
