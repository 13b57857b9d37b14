/*
 * Lists the archived filings held by the shared ZPRArchiveManager and lets the user view, edit,
 * duplicate or delete one. The table model keeps no rows of its own: it reads the manager's
 * history on each call, so a change there has to be followed by reload(). A button or a double
 * click passes a row number to an action, which checks it against the history, has the manager
 * unpack the archive and gives the result to open(). From there the form goes to the handler set
 * with setOpenHandler, which must be in place before a filing can be shown.
 */
#include "efile/ui/ZPRArchiveWindow.h"

#include "platform/Presenter.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Runs parallel to kColumnTitles by column index. Each identifier has to contain one of the parts
// valueFor looks for, as "formname" contains "form"; a column without such a part would show
// "fail".
const QStringList kColumnIdentifiers = {QStringLiteral("date"), QStringLiteral("company"), QStringLiteral("formname"),
                                        QStringLiteral("status")};
const QStringList kColumnTitles = {QStringLiteral("Date"), QStringLiteral("Company"), QStringLiteral("Form"),
                                   QStringLiteral("Status")};

// The handler sits in a function-local static and not in the window, so it can be set before the
// window is made and stays when the window is deleted.
ZPRArchiveWindow::OpenHandler& openHandler()
{
    static ZPRArchiveWindow::OpenHandler handler;
    return handler;
}

// One alert says why a filing did not open: the text, and the unpacking's own description unless
// there is none or it only says again what the text says.
void cannotRestore(QString text, const QString& failure = {}, const QString& alreadySaid = {})
{
    // The empty test on alreadySaid is needed because contains() is true for an empty string,
    // which would drop every description. With "password" given, a failure such as "Bad Password"
    // is left out, since case is ignored.
    if (!failure.isEmpty() && (alreadySaid.isEmpty() || !failure.contains(alreadySaid, Qt::CaseInsensitive)))
        text += QStringLiteral("\n\n") + failure;
    platform::Presenter::shared().alert(QStringLiteral("Error accessing archive."), text, {QStringLiteral("OK")});
}

ZPRArchiveManager& manager() { return ZPRArchiveManager::sharedInstance(); }

} // namespace

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no rows below them.
    return parent.isValid() ? 0 : int(manager().history().size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(kColumnIdentifiers.size()); }

// Takes the first field whose part occurs in the identifier and whose value is not empty. An entry
// with an empty company gives "fail" in that column, because "company" contains none of the other
// parts.
QString HistoryTableModel::valueFor(const QString& identifier, const HistoryEntry* entry, bool emptyHistory)
{
    if (emptyHistory)
        return QStringLiteral("???");
    if (!entry)
        return QStringLiteral("nil");
    const std::pair<const char*, const QString*> tests[] = {
        {"company", &entry->company}, {"date", &entry->date}, {"form", &entry->formname}, {"status", &entry->status}};
    for (const auto& [part, value] : tests)
        if (identifier.contains(QLatin1String(part), Qt::CaseInsensitive) && !value->isEmpty())
            return *value;
    return QStringLiteral("fail");
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const auto& history = manager().history();
    // The view may still ask for a row that the history has since lost. The null entry turns that
    // into the text "nil" instead of a read past the end.
    const HistoryEntry* entry = index.row() < history.size() ? &history[index.row()] : nullptr;
    return valueFor(kColumnIdentifiers.value(index.column()), entry, history.isEmpty());
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return kColumnTitles.value(section);
    // The same identifier that data() uses for the column, so a caller can find a column by key
    // instead of by position.
    if (role == Qt::UserRole)
        return kColumnIdentifiers.value(section);
    return {};
}

// The rows are read live, so there is nothing to copy; the reset only makes the views ask again.
// It also drops the table's selection.
void HistoryTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

void ZPRArchiveWindow::setOpenHandler(OpenHandler handler) { openHandler() = std::move(handler); }

ZPRArchiveWindow& ZPRArchiveWindow::sharedInstance()
{
    // A QPointer turns null when the widget is destroyed, so the next call makes a new window
    // instead of returning a dead one.
    static QPointer<ZPRArchiveWindow> window;
    if (!window)
        window = new ZPRArchiveWindow();
    return *window;
}

ZPRArchiveWindow::ZPRArchiveWindow()
{
    setWindowTitle(QStringLiteral("Filing History"));
    // Qt leaves this window out when it decides whether the last window was closed, so the history
    // alone does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_model = new HistoryTableModel(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 150);
    m_table->setColumnWidth(1, 200);
    m_table->setColumnWidth(2, 160);
    m_edit = new QPushButton(QStringLiteral("Edit"), this);
    m_view = new QPushButton(QStringLiteral("View"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(m_view);
    buttons->addWidget(m_edit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(680, 400);
    // Nothing is selected yet, so this starts the three buttons disabled.
    selectionChanged();

    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { archiveDoubleClick(index.row()); });
    connect(m_edit, &QPushButton::clicked, this, [this] { handleEditHistoryButton(selectedRow()); });
    connect(m_view, &QPushButton::clicked, this, [this] { handleViewHistoryButton(selectedRow()); });
    connect(m_delete, &QPushButton::clicked, this, [this] { handleDeleteHistoryButton(selectedRow()); });
    followHistory();
}

void ZPRArchiveWindow::followHistory()
{
    // The order matters: the reload clears the selection, then the row the manager names is
    // selected, and a negative row selects nothing. The buttons are updated by hand at the end
    // because a model reset clears the selection without sending selectionChanged.
    manager().setHistoryChanged([this](int row) {
        m_model->reload();
        if (row >= 0)
            selectRow(row);
        selectionChanged();
    });
}

void ZPRArchiveWindow::showArchiveWindow()
{
    followHistory();
    // Moves the top left corner so that the two centres meet: a 680 by 400 window on a screen area
    // centred at (960, 540) goes to (621, 341). Without a screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_model->reload();
    platform::Presenter::shared().showWindow(*this);
}

int ZPRArchiveWindow::selectedRow() const
{
    // Single selection allows at most one row, so the first is the selected one; -1 stands for
    // none and is turned away by the actions.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ZPRArchiveWindow::selectRow(int row)
{
    m_table->selectRow(row);
    m_table->scrollTo(m_model->index(row, 0));
}

void ZPRArchiveWindow::selectionChanged()
{
    const bool selected = selectedRow() >= 0;
    m_edit->setEnabled(selected);
    m_view->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void ZPRArchiveWindow::open(const RestoredFiling& restored, bool readOnly, const QString& archiveName)
{
    // Without a handler no form will use the unpacked files, so their folder is handed back to the
    // manager for removal. With one, the folder has to stay, as the form is opened from it.
    if (openHandler())
        openHandler()(restored.firstForm, readOnly, archiveName);
    else
        manager().removeTemporaryArchive(restored.folder);
}

void ZPRArchiveWindow::archiveDoubleClick(int row)
{
    if (row < 0 || row >= manager().history().size())
        return;
    // The same test as in handleEditHistoryButton, so a double click never leads to the question
    // about duplicating; a filing with another status opens read-only.
    if (manager().history()[row].status.compare(QStringLiteral("Not processed"), Qt::CaseInsensitive) == 0)
        handleEditHistoryButton(row);
    else
        handleViewHistoryButton(row);
}

void ZPRArchiveWindow::handleViewHistoryButton(int row)
{
    if (row < 0 || row >= manager().history().size())
        return;
    // A copy, so the entry stays valid even if the history changes while the archive is unpacked
    // and opened.
    const HistoryEntry entry = manager().history()[row];
    QString failure;
    if (const auto restored = manager().unpackArchive(entry, &failure))
        open(*restored, true, ZPRArchiveManager::archiveNameOf(entry.zipfile));
    else
        cannotRestore(QStringLiteral("The selected archive cannot be restored."), failure);
}

void ZPRArchiveWindow::handleEditHistoryButton(int row)
{
    if (row < 0 || row >= manager().history().size())
        return;
    if (manager().history()[row].status.compare(QStringLiteral("Not processed"), Qt::CaseInsensitive) != 0) {
        // The answer is the position of the button: 0 is Duplicate, and anything else leaves the
        // filing as it is.
        const int answer = platform::Presenter::shared().alert(
            QStringLiteral("Error: Cannot edit"),
            QStringLiteral("A form which has been printed or efiled cannot be edited. Do you want to duplicate this "
                           "filing and edit the copy?"),
            {QStringLiteral("Duplicate"), QStringLiteral("Cancel")}, this);
        if (answer != 0)
            return;
        const std::optional<int> copy = manager().duplicateEntry(row);
        if (!copy)
            return;
        // From here on the copy is edited. The entry is looked up again below because the row now
        // points to the duplicate, and the processed original stays untouched.
        row = *copy;
    }
    const HistoryEntry entry = manager().history()[row];
    QString failure;
    if (const auto restored = manager().unpackArchive(entry, &failure))
        open(*restored, false, ZPRArchiveManager::archiveNameOf(entry.zipfile));
    else
        cannotRestore(QStringLiteral("The selected archive cannot be restored."), failure);
}

void ZPRArchiveWindow::handleDeleteHistoryButton(int row)
{
    if (row < 0 || row >= manager().history().size())
        return;
    const HistoryEntry& entry = manager().history()[row];
    const int answer = platform::Presenter::shared().alert(
        QStringLiteral("Delete archive?"),
        QStringLiteral("Are you sure that you want to delete the form \"%1\" dated %2? This cannot be undone!")
            .arg(entry.formname, entry.date),
        {QStringLiteral("Don't Delete"), QStringLiteral("Delete")}, this);
    // Here position 1 is Delete, so position 0, "Don't Delete", changes nothing. The table is
    // refreshed through the callback set in followHistory.
    if (answer == 1)
        manager().deleteEntry(row);
}

std::optional<ZPRArchiveWindow::PortableChoice> ZPRArchiveWindow::selectPortableFile()
{
    platform::OpenPanel panel;
    panel.title = QStringLiteral("Select the portable file to open");
    panel.prompt = QStringLiteral("Select");
    panel.message = QStringLiteral("Select the portable file to open.");
    panel.fileTypes = {QStringLiteral("zip"), QStringLiteral("Zip"), QStringLiteral("ZIP")};
    const QStringList chosen = platform::Presenter::shared().runOpenPanel(panel);
    if (chosen.size() != 1)
        return std::nullopt;
    platform::TextPrompt prompt;
    prompt.title = QStringLiteral("Password");
    prompt.text = QStringLiteral("The password of the portable file:");
    prompt.secret = true;
    std::optional<QString> password = platform::Presenter::shared().runTextPrompt(prompt);
    // Only a cancelled prompt ends here. An empty password is still a value and is passed on to
    // the unpacking.
    if (!password)
        return std::nullopt;
    return PortableChoice{chosen.first(), *password};
}

void ZPRArchiveWindow::openPortableFile(const QString& path, const QString& password)
{
    QString failure;
    // Opened for editing with an empty archive name, because the file does not come from the
    // history.
    if (const auto restored = manager().unpackPortableFile(path, password, &failure))
        open(*restored, false, QString());
    else
        cannotRestore(QStringLiteral("The selected archive cannot be restored. You may have used the wrong password."),
                      failure, QStringLiteral("password"));
}
