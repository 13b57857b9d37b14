#pragma once
// The window of an attribute editor: a search field, the two-column table over the editor's
// model (pop-up rows edit in a combo box, check-box rows are check boxes), OK and Cancel. One
// window per editor for the whole run, hidden between openings.
#include "designer/AttributeTableModel.h"

#include <QDialog>
#include <QStyledItemDelegate>

class QLineEdit;
class QTableView;
class QVBoxLayout;

class AttributeValueDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

class AttributeWindow : public QDialog {
    Q_OBJECT
public:
    AttributeWindow(AttributeTableModel& model, const QString& title);

    QLineEdit* searchField() const { return m_searchField; }
    QTableView* attributesTable() const { return m_table; }
    // Fresh rows arrived: no selection, the table again, the window in front.
    void loadAttributesWindow();

signals:
    void okPressed();
    void cancelPressed();

protected:
    QVBoxLayout* m_layout = nullptr;

private:
    AttributeTableModel& m_model;
    QLineEdit* m_searchField = nullptr;
    QTableView* m_table = nullptr;
};
