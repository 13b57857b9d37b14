/*
 * Shows a chosen subset of an attribute row list as an editable two-column table. The display list
 * holds positions in the full list, so a table row is translated through it before a row is read
 * or written. The display rule rebuilds that list whenever the rows, the search text or a pop-up
 * it depends on changes, inside a model reset so that views drop their old indexes. Edits go
 * straight into the full list, which the editor reads back.
 */
#include "designer/AttributeTableModel.h"

#include <QColor>
#include <QLocale>

std::shared_ptr<PopupValue> AttributeCells::createPopupCell(const QStringList& titles, int selected)
{
    auto popup = std::make_shared<PopupValue>();
    // A separator still takes up a position, so tags and positions agree for real items: "A", "-",
    // "B" get the tags 0, -1, 2.
    for (qsizetype i = 0; i < titles.size(); ++i)
        popup->addItem(titles.at(i), titles.at(i) == QLatin1String("-") ? -1 : int(i));
    popup->selected = selected >= 0 && selected < popup->count() ? selected : -1;
    return popup;
}

AttributeTableModel::AttributeTableModel(DisplayRule rule, QObject* parent)
    : QAbstractTableModel(parent), m_rule(std::move(rule))
{
}

void AttributeTableModel::setRows(AttributeRows rows)
{
    // Rows and display list change within one reset, because positions from the old list could
    // point outside the new rows.
    beginResetModel();
    m_rows = std::move(rows);
    m_displayList = m_rule(m_rows, m_searchString);
    endResetModel();
}

AttributeDictionary* AttributeTableModel::displayedRow(int tableRow)
{
    if (tableRow < 0 || tableRow >= m_displayList.size())
        return nullptr;
    // The pointer leads into the full list, so it must not be kept across setRows.
    return &m_rows[m_displayList.at(tableRow)];
}

int AttributeTableModel::tableRowOf(const QString& variable) const
{
    // Searches only the displayed rows and gives the first match, so a row hidden by the rule
    // counts as absent.
    for (int i = 0; i < m_displayList.size(); ++i)
        if (m_rows.at(m_displayList.at(i)).variable.compare(variable, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void AttributeTableModel::setSearchString(const QString& text)
{
    m_searchString = text;
    configurationChanged();
}

void AttributeTableModel::configurationChanged()
{
    // The number of rows can change here, so a reset is used rather than dataChanged.
    beginResetModel();
    m_displayList = m_rule(m_rows, m_searchString);
    endResetModel();
}

bool AttributeTableModel::matchesSearch(const QString& search, const QString& searchString)
{
    return searchString.isEmpty() || search.contains(searchString, Qt::CaseInsensitive);
}

int AttributeTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_displayList.size());
}

int AttributeTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant AttributeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Attribute") : QStringLiteral("Value");
}

QVariant AttributeTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_displayList.size())
        return {};
    const AttributeDictionary& row = m_rows.at(m_displayList.at(index.row()));
    // Answered before the columns are told apart, so either cell of a row gives its kind.
    if (role == RowTypeRole)
        return row.type;
    // An empty search text marks a heading here, not the row type; a row without one gets the
    // white-on-black label.
    const bool heading = row.search.isEmpty();
    if (index.column() == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return row.label;
        case Qt::BackgroundRole:
            return QColor(heading ? Qt::black : Qt::white);
        case Qt::ForegroundRole:
            return QColor(heading ? Qt::white : Qt::black);
        default:
            return {};
        }
    }
    switch (row.type) {
    case AttributeDictionary::Checkbox:
        if (role == Qt::CheckStateRole)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return row.checkboxTitle;
        if (role == Qt::EditRole)
            return row.checked;
        return {};
    // The same cell gives the title for display but the position for editing; setData takes that
    // position back.
    case AttributeDictionary::Choice:
        if (!row.popup)
            return {};
        if (role == Qt::DisplayRole)
            return row.popup->selectedTitle();
        if (role == Qt::EditRole)
            return row.popup->selected;
        if (role == PopupTitlesRole)
            return row.popup->titles;
        return {};
    case AttributeDictionary::Heading:
        if (role == Qt::BackgroundRole)
            return QColor(Qt::black);
        return {};
    default:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return row.value;
        return {};
    }
}

bool AttributeTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 1 || index.row() >= m_displayList.size())
        return false;
    AttributeDictionary& row = m_rows[m_displayList.at(index.row())];
    switch (row.type) {
    case AttributeDictionary::WholeNumber: {
        // A text that does not read as a number leaves the value as it was.
        bool ok = false;
        // An integer is tried first, then a fraction: " 12 " is stored as the whole number 12,
        // "12.5" as a double. The C locale keeps the point as decimal sign whatever the user's
        // settings.
        const QString text = value.toString().trimmed();
        const qint64 whole = QLocale::c().toLongLong(text, &ok);
        if (ok) {
            row.value = whole;
        } else {
            const double number = QLocale::c().toDouble(text, &ok);
            if (!ok)
                return false;
            row.value = number;
        }
        break;
    }
    case AttributeDictionary::Checkbox:
        // Qt::Checked is 2, so a partly checked state (1) counts as off here, while other roles
        // pass a plain boolean.
        if (role == Qt::CheckStateRole)
            row.checked = value.toInt() == Qt::Checked;
        else
            row.checked = value.toBool();
        break;
    case AttributeDictionary::Choice:
        if (!row.popup)
            return false;
        row.popup->choose(value.toInt());
        // The choice in this row can alter which rows are shown, so the display list is rebuilt.
        // The reset makes the caller's index stale, hence the return without dataChanged.
        if (row.variable.compare(QLatin1String("Allow"), Qt::CaseInsensitive) == 0) {
            configurationChanged();
            return true;
        }
        // A pop-up's choice can change other rows (a tag refills its column pop-up).
        emit dataChanged(this->index(0, 1), this->index(rowCount() - 1, 1));
        return true;
    case AttributeDictionary::Heading:
        return false;
    default:
        // Decimal numbers end up here too and become text once edited; the reader of the rows must
        // accept both forms.
        row.value = value.toString();
        break;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags AttributeTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_displayList.size())
        return Qt::NoItemFlags;
    const AttributeDictionary& row = m_rows.at(m_displayList.at(index.row()));
    if (row.type == AttributeDictionary::Heading)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A check box is toggled in place and gets no text editor; the label column is never editable.
    if (index.column() == 1)
        flags |= row.type == AttributeDictionary::Checkbox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}
