// The keyboard ring of a page and the selection of its first field.
#include "tests/field/CalcTestSupport.h"
#include "tests/field/FieldTestSupport.h"

#include <gtest/gtest.h>

using namespace calc_test;

namespace {

// Writes one field record, 12 points high at the given top. The entries of more go in last and
// replace a default, as {15, "3"} does for Box below.
QString field(const char* name, int top, field_test::Columns more = {})
{
    field_test::Columns columns = {{1, QString::fromLatin1(name)}, {2, "1"}, {5, "10"}, {15, "1"}, {18, QString::number(top)},
                                   {19, QString::number(top + 12)}, {20, "50"}, {21, "150"}, {35, "Helvetica"}};
    for (const auto& [column, text] : more)
        columns[column] = text;
    return field_test::fld(columns);
}

// The ring from the first field that can take input, by name, until it closes.
QStringList ring(ZPRForm& page)
{
    bool looped = false;
    // The page must hold at least one field that can take input, since start is read on the next
    // line.
    ZPRFormField* start = page.returnNextValidField(page.formFields.front().get(), false, looped);
    QStringList names = {start->originalTitle};
    // Three things end the walk: a null link, the return to the start, and a count of ten names. A
    // chain that loops without passing the start again therefore cannot hang the test.
    for (ZPRFormField* f = start->nextTabField; f && f != start && names.size() < 10; f = f->nextTabField)
        names.append(f->originalTitle);
    return names;
}

class SelectionObserver : public FieldControlObserver {
public:
    void fieldControlsChanged(ZPRFormField&) override {}
    void beep(ZPRFormField&) override {}
    void highlightField(ZPRFormField& field) override { selected.append(field.originalTitle); }
    QStringList selected;
};

} // namespace

TEST(KeyOrder, RingSkipsFieldsThatCannotTakeInput)
{
    auto page = readyPage(QStringList{field("A", 100), field("B", 130), field("C", 160), field("D", 190)}.join('\n'));
    named(*page, "B").hideField();
    named(*page, "D").markAsReadOnly();
    page->refigureTabOrder(false);
    EXPECT_EQ(ring(*page), QStringList({"A", "C"}));
    // ring() stops before it would repeat the start, so a chain that simply ends at C would give
    // the same list. This line proves that C leads back to A.
    EXPECT_EQ(named(*page, "C").nextTabField, &named(*page, "A"));

    named(*page, "B").showField();
    page->refigureTabOrder(false);
    EXPECT_EQ(ring(*page), QStringList({"A", "B", "C"}));
}

TEST(KeyOrder, FirstFieldSelected)
{
    // Declared ahead of both pages, so it is destroyed after them; their fields hold its address.
    SelectionObserver observer;
    auto page = readyPage(QStringList{field("Box", 100, {{15, "3"}}), field("Hidden", 130), field("Open", 160)}.join('\n'));
    for (const auto& f : page->formFields)
        f->controlObserver = &observer;
    named(*page, "Hidden").hideField();
    page->refigureTabOrder(true);
    // Box stands first and is not hidden, but with 3 in column 15 it is passed over, just as
    // Hidden is.
    EXPECT_EQ(observer.selected, QStringList({"Open"}));

    // No field can take input: no links, and the first field's text control is selected.
    named(*page, "Open").markAsReadOnly();
    named(*page, "Open").nextTabField = nullptr;
    observer.selected.clear();
    auto textFirst = readyPage(QStringList{field("Only", 100), field("Other", 130)}.join('\n'));
    for (const auto& f : textFirst->formFields) {
        f->controlObserver = &observer;
        f->hideField();
    }
    textFirst->refigureTabOrder(true);
    for (const auto& f : textFirst->formFields)
        EXPECT_EQ(f->nextTabField, nullptr);
    EXPECT_EQ(observer.selected, QStringList({"Only"}));
}

// Hiding is an action, so the run that hides a field rebuilds the ring without it.
TEST(KeyOrder, AFieldHiddenByARuleLeavesTheRing)
{
    // The RLZ line follows B, so B owns the rule: A is tested with check 5, action 4 hides B and
    // action 5 shows it.
    auto page = readyPage(QStringList{field("A", 100), field("B", 130), field_test::record("RLZ", {"A", "5", "", "4", "", "5", ""}),
                                      field("C", 160)}
                              .join('\n'));
    named(*page, "A").setContents("1", false);
    page->runFormRules();
    // Nothing here calls refigureTabOrder: the rule run itself has to relink the fields, and the
    // later run with 0 has to bring B back.
    EXPECT_EQ(ring(*page), QStringList({"A", "C"}));
    named(*page, "A").setContents("0", false);
    page->runFormRules();
    EXPECT_EQ(ring(*page), QStringList({"A", "B", "C"}));
}
