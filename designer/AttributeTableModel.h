#pragma once
// The two-column table of an attribute editor over its row list: the label column ("variable")
// and the value column ("value"). Only the rows of the display list are shown; the editor
// decides which through its display rule. No widgets: a view shows pop-up rows as combo boxes
// and check-box rows as check boxes.
#include "designer/AttributeRow.h"

#include <QAbstractTableModel>
#include <functional>

class AttributeTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The rows to show, by their positions in the full list, for the current search text.
    using DisplayRule = std::function<QList<int>(const AttributeRows& rows, const QString& searchString)>;
    // Roles of the value column: the row kind and, for pop-up rows, the item titles.
    enum Roles { RowTypeRole = Qt::UserRole + 1, PopupTitlesRole };

    explicit AttributeTableModel(DisplayRule rule, QObject* parent = nullptr);

    void setRows(AttributeRows rows);
    AttributeRows& rows() { return m_rows; }
    const AttributeRows& rows() const { return m_rows; }
    const QList<int>& displayList() const { return m_displayList; }
    // The row of the full list shown at a table row; null outside the display list.
    AttributeDictionary* displayedRow(int tableRow);
    int tableRowOf(const QString& variable) const;   // -1 when not shown

    void setSearchString(const QString& text);
    QString searchString() const { return m_searchString; }
    // The display list again (a pop-up that the rule reads changed, the search changed).
    void configurationChanged();

    // Whether `search` contains the search text without regard to case (an empty search matches).
    static bool matchesSearch(const QString& search, const QString& searchString);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    DisplayRule m_rule;
    AttributeRows m_rows;
    QList<int> m_displayList;
    QString m_searchString;
};
