#pragma once
// The dictionary editor's window: the searchable list of columns, the item panel and the publish
// panel, bound to the manager's model.
#include <QMainWindow>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;
class WQDManager;
class WQDItemTableModel;

class WQDEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit WQDEditorWindow(WQDManager& manager, QWidget* parent = nullptr);
    ~WQDEditorWindow() override;

    // Makes the editor (and the tag editor beside it) load when the dictionary is made with it.
    static void installAsEditor();

    QTableView* list() const { return m_list; }
    void createItem();
    void editItem();
    void deleteItem();
    void publish();

private:
    void runItemPanel();
    void selectionChanged();

    WQDManager& m_manager;
    WQDItemTableModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QCheckBox* m_extended = nullptr;
    QPushButton* m_delete = nullptr;
};
