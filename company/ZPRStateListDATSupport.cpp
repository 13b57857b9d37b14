/*
 * Holds the state list and picks the form to add for a state. Either loader replaces the whole
 * list; addForm then walks it in row order and records its answer in the row itself. That record
 * decides whether the user is notified, so reloading the list or resetting the shared instance
 * makes the next one-form answer count as the first again.
 */
#include "company/ZPRStateListDATSupport.h"

#include "base/ZPRUtilities.h"
#include "company/CompanyWindowHooks.h"
#include "company/ZPRDBManager.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"
#include "platform/TextEncoding.h"

#include <memory>

namespace {

// The instance sits in a pointer rather than being a plain static, so that resetSharedInstance can
// destroy it. References taken before a reset must not be used afterwards.
std::unique_ptr<ZPRStateListDATSupport>& sharedSlot()
{
    static std::unique_ptr<ZPRStateListDATSupport> instance;
    return instance;
}

// Lines end in CR LF; a file that splits into three parts or fewer that way is split at LF,
// and then at CR, each time from the whole text.
QStringList splitIntoLines(const QString& text)
{
    // A file with bare LF and 50 lines comes out of this split as one part, so the LF split takes
    // over.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() <= 3)
        lines = text.split(u'\n');
    if (lines.size() <= 3)
        lines = text.split(u'\r');
    return lines;
}

// The text file carries more columns than the table; those beyond the table are not read.
constexpr qint64 kDATColumnCount = 34;

} // namespace

ZPRStateListDATSupport& ZPRStateListDATSupport::sharedInstance()
{
    std::unique_ptr<ZPRStateListDATSupport>& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<ZPRStateListDATSupport>();
    return *slot;
}

void ZPRStateListDATSupport::resetSharedInstance() { sharedSlot().reset(); }

void ZPRStateListDATSupport::loadStateListDB()
{
    QList<ZPRStateList> rows;
    for (const QStringList& columns : ZPRDBManager::sharedInstance().loadDataFromDB(QStringLiteral("select * from StateList")))
        rows.append(ZPRStateList::fromColumns(columns));
    // Row order is kept because addForm takes the first fitting row.
    m_stateList = std::move(rows);
}

bool ZPRStateListDATSupport::loadStateListDAT()
{
    m_stateList.clear();
    QString error;
    const std::optional<QByteArray> bytes = platform::readWholeFile(platform::bundleResource("StateList.dat"), &error);
    if (!bytes) {
        platform::systemLog(QStringLiteral("StateList.dat File Error:  %1").arg(error));
        return false;
    }
    const QStringList lines = splitIntoLines(platform::fromLatin1(*bytes));
    // Starts at 1 to pass over the header line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList columns = lines[i].split(u'\t');
        ZPRUtilities::validateArray(columns, kDATColumnCount);
        m_stateList.append(ZPRStateList::fromColumns(columns));
    }
    return true;
}

QString ZPRStateListDATSupport::addForm(const QString& state, bool* notify)
{
    bool unused = false;
    if (!notify)
        notify = &unused;
    *notify = false;
    for (ZPRStateList& row : m_stateList) {
        // A row without form A is passed over, not taken as the answer, so a later row of the same
        // state can still match.
        if (row.formState.compare(state, Qt::CaseInsensitive) != 0 || row.formA.isEmpty())
            continue;
        if (!row.formB.isEmpty()) {
            // Asked again at every call: the right form may differ from one set to the next.
            const qint64 choice = CompanyWindowHooks::selectStateListForm(row);
            // The row is written after the choice returns, so the list must not be replaced while
            // the choice is being made.
            row.formAdded = choice;
            row.added = true;
            // Any choice other than 1 or 2 adds no form.
            return choice == 1 ? row.formA : choice == 2 ? row.formB : QString("");
        }
        *notify = !row.added;
        // notify has to be worked out before added is set: the first call gives true, the second
        // false.
        row.formAdded = 1;
        row.added = true;
        return row.formA;
    }
    return QString("");
}

bool ZPRStateListDATSupport::namesNoForm(const QString& answer)
{
    return answer.isEmpty() || answer.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0;
}

void ZPRStateListDATSupport::showFormAddedNotice(const QString& form, QWidget* window)
{
    platform::Presenter::shared().alert(
        QStringLiteral("In order to eFile your state W2s, the form \"%1\" was added.  Please review it before eFiling.")
            .arg(form),
        QString(), {QStringLiteral("OK")}, window, platform::AlertStyle::Informational);
}
