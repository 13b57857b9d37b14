#pragma once
// The record-tag editor's window: the tags with their descriptions and the tag panel, bound to
// the tag list model.
#include <QWidget>

class QPushButton;
class QTableView;
class TagTableModel;
class TagListModel;

class TagListWindowController : public QWidget {
    Q_OBJECT
public:
    static TagListWindowController& sharedInstance();

    explicit TagListWindowController(TagListModel& model, QWidget* parent = nullptr);
    ~TagListWindowController() override;

    void showWindow();
    QTableView* list() const { return m_list; }
    void addTag();
    void editTag();
    void deleteTag();

private:
    void runTagPanel();
    void selectionChanged();

    TagListModel& m_model;
    TagTableModel* m_table = nullptr;
    QTableView* m_list = nullptr;
    QPushButton* m_delete = nullptr;
};
