/*
 * Edits the tag list in place through a pointer to the owner's list. A selection or the Add button
 * sets currentItemInEdit, openEditItemPanel copies that tag into the panel, and saveWQDTag checks
 * the panel and writes it back. Changes raise dirty, which nothing in this model lowers again, and
 * then the list is sorted where needed and listChanged tells the view to redraw.
 */
#include "designer/TagListModel.h"

#include "base/LeadingNumber.h"
#include "platform/Presenter.h"

#include <algorithm>

namespace {

std::unique_ptr<TagListModel>& instance()
{
    static std::unique_ptr<TagListModel> model = std::make_unique<TagListModel>();
    return model;
}

} // namespace

TagListModel& TagListModel::sharedInstance() { return *instance(); }

// Replaces the whole object: references from sharedInstance become invalid, and listChanged and
// the tag list must be set again.
void TagListModel::resetSharedInstance() { instance() = std::make_unique<TagListModel>(); }

void TagListModel::setWQDTags(WQDLineList* tags)
{
    m_tags = tags;
    sortTags();
    reloadList(false);
}

void TagListModel::sortTags()
{
    // Reorders the owner's list itself. Row numbers can shift, so the tag being edited is held by
    // pointer and not by row.
    if (m_tags)
        std::stable_sort(m_tags->begin(), m_tags->end(), [](const WQDLinePtr& a, const WQDLinePtr& b) {
            return a->code.compare(b->code, Qt::CaseInsensitive) < 0;
        });
}

void TagListModel::reloadList(bool deselect)
{
    if (listChanged)
        listChanged(deselect);
}

QString TagListModel::objectValue(const QString& columnIdentifier, int row) const
{
    if (numberOfRows() == 0)
        return QStringLiteral("????");
    if (row < 0 || row >= numberOfRows())
        return QStringLiteral("???");
    const WQDLine& line = *m_tags->at(row);
    const QString* value = nullptr;
    if (columnIdentifier.contains(QLatin1String("TAG"), Qt::CaseInsensitive))
        value = &line.code;
    else if (columnIdentifier.contains(QLatin1String("DESCRIPTION"), Qt::CaseInsensitive))
        value = &line.desc;
    return value && !value->isNull() ? *value : QStringLiteral("???");
}

void TagListModel::selectionDidChange(int row)
{
    currentItemInEdit = row >= 0 && row < numberOfRows() ? m_tags->at(row) : nullptr;
}

void TagListModel::handleAddTagButton()
{
    // No current item is the mark of a new tag, both for the panel, which opens blank, and for
    // saveWQDTag, which then appends.
    currentItemInEdit.reset();
    openEditItemPanel();
}

void TagListModel::openEditItemPanel()
{
    if (currentItemInEdit) {
        panel.code = currentItemInEdit->code;
        panel.count = QString::number(currentItemInEdit->count);
        panel.parentID = QString::number(currentItemInEdit->parentID);
        panel.required = currentItemInEdit->required;
        panel.desc = currentItemInEdit->desc;
    } else {
        panel = TagPanel();
    }
    panel.open = true;
}

bool TagListModel::handleEditTagOKButton(QWidget* window)
{
    // A refused save leaves the panel open with its inputs, so the user can correct them.
    if (!saveWQDTag(window))
        return false;
    closeEditItemPanel();
    return true;
}

bool TagListModel::saveWQDTag(QWidget* window)
{
    auto& presenter = platform::Presenter::shared();
    if (panel.code.isEmpty()) {
        presenter.alert(QStringLiteral("Field 'Tag' missing!"),
                        QStringLiteral("Please fill in all required fields on this window."), {QStringLiteral("OK")}, window);
        return false;
    }
    if (!m_tags)
        return false;
    const bool isNew = !currentItemInEdit;
    if (isNew) {
        // The comparison ignores case: with "abc" in the list, a new "ABC" is refused.
        const bool duplicate = std::any_of(m_tags->begin(), m_tags->end(), [this](const WQDLinePtr& line) {
            return line->code.compare(panel.code, Qt::CaseInsensitive) == 0;
        });
        if (duplicate) {
            presenter.alert(QStringLiteral("Field 'Tag' is a duplicate!"),
                            QStringLiteral("This tag is already in use, please enter a different one."),
                            {QStringLiteral("OK")}, window);
            return false;
        }
        // The new number is one above the largest in use: 3 and 7 give 8, an empty list gives 1.
        qint32 largest = 0;
        for (const WQDLinePtr& line : *m_tags)
            largest = std::max(largest, line->lineID);
        auto line = std::make_shared<WQDLine>();
        line->lineID = largest + 1;
        // Appended while still blank and filled through the same shared object below. The refusals
        // all come earlier, so none of them leaves a blank tag in the list.
        m_tags->append(line);
        currentItemInEdit = line;
        dirty = true;
    }
    WQDLine& line = *currentItemInEdit;
    if (averDifferenceInTags(line.code, panel.code))
        line.code = panel.code;
    // Compared as numbers, so a different spelling of the same number does not raise dirty.
    const qint32 count = LeadingNumber::whole32(panel.count);
    const qint32 parentID = LeadingNumber::whole32(panel.parentID);
    if (line.count != count || line.parentID != parentID || line.required != panel.required)
        dirty = true;
    line.count = count;
    line.parentID = parentID;
    line.required = panel.required;
    if (averDifferenceInTags(line.desc, panel.desc))
        line.desc = panel.desc;

    // The code may have changed, so the order is restored before the view redraws. After an
    // addition the selection is cleared too, and the next save without a selection starts another
    // new tag.
    sortTags();
    if (isNew)
        currentItemInEdit.reset();
    reloadList(isNew);
    return true;
}

bool TagListModel::averDifferenceInTags(const QString& oldText, const QString& newText)
{
    // Null and empty texts count as equal here, so a description that was never set does not raise
    // dirty when the panel returns it empty.
    if (oldText == newText)
        return false;
    dirty = true;
    return true;
}

void TagListModel::handleDeleteTagButton(QWidget* window)
{
    if (!currentItemInEdit || !m_tags)
        return;
    const int answer = platform::Presenter::shared().alert(
        QStringLiteral("Really delete?"),
        QStringLiteral("Are you sure that you want to delete the tag '%1'?").arg(currentItemInEdit->code),
        {QStringLiteral("No"), QStringLiteral("Yes")}, window);
    // The answer is an index into the buttons: 1 is "Yes", and everything else keeps the tag.
    if (answer != 1)
        return;
    // Compares pointers and so removes this very object, not another tag with the same code. It
    // must run before the reset, which clears the pointer searched for.
    m_tags->removeAll(currentItemInEdit);
    currentItemInEdit.reset();
    // The store keeps exactly the list, so a deleted tag must reach the next save.
    dirty = true;
    reloadList(true);
}
