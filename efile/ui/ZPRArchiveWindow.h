#pragma once
// The filing-history window: the list of archived filings with View, Edit and Delete, and the
// panels that open a portable file. A restored filing opens through the handler the program
// sets (the window manager).
#include "efile/ZPRArchiveManager.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;
class QTableView;

// The history as table rows; each column's identifier (Qt::UserRole of its header) names the key.
class HistoryTableModel : public QAbstractTableModel {
public:
    explicit HistoryTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The text of a cell as the column's identifier picks it.
    static QString valueFor(const QString& identifier, const HistoryEntry* entry, bool emptyHistory);
    void reload();
};

class ZPRArchiveWindow : public QWidget {
    Q_OBJECT
public:
    // path of the restored first form, read-only, archive name (empty for a portable file).
    using OpenHandler = std::function<void(const QString& path, bool readOnly, const QString& archiveName)>;
    static void setOpenHandler(OpenHandler handler);

    struct PortableChoice { QString path; QString password; };

    static ZPRArchiveWindow& sharedInstance();
    // Centres the window and brings it to the front.
    void showArchiveWindow();

    // The actions on a row of the history.
    void archiveDoubleClick(int row);
    void handleViewHistoryButton(int row);
    void handleEditHistoryButton(int row);
    void handleDeleteHistoryButton(int row);
    int selectedRow() const;
    void selectRow(int row);
    QTableView* table() const { return m_table; }
    QPushButton* editButton() const { return m_edit; }

    // The open panel, then the password panel; nothing when either was cancelled.
    static std::optional<PortableChoice> selectPortableFile();
    // Unpacks and opens the portable file for editing.
    static void openPortableFile(const QString& path, const QString& password);

private:
    ZPRArchiveWindow();
    void selectionChanged();
    // The table follows the history's changes.
    void followHistory();
    static void open(const RestoredFiling& restored, bool readOnly, const QString& archiveName);

    HistoryTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_view = nullptr;
    QPushButton* m_delete = nullptr;
};
