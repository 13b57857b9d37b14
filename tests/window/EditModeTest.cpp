// Design mode on the form window: the fields' boxes in place of their controls, how a box is
// drawn, selection with and without Ctrl, dragging at two zooms, and the arrow keys.
#include "tests/window/PageTestSupport.h"
#include "tests/window/WindowTestSupport.h"

#include "platform/widgets/ScriptedPresenter.h"
#include "window/ZPRFieldEditModeView.h"
#include "window/ZPRFormView.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPageControls.h"
#include "window/ZPRTextField.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPainter>
#include <QTest>

namespace {

using window_test::fieldNamed;
using window_test::pageText;
using window_test::textField;

// Every test starts from a page written to a temporary folder and opened in a real window, with
// its three fields already in design mode. The tests act through the boxes or the form view and
// read the result from the fields themselves, so the box, the field and its edit state must agree
// after an action.
class EditMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_test::startWindowTest();
        folder = testing_support::makeTempFolder(QStringLiteral("forms"));
        // The first two numbers are the vertical extent and the last two the horizontal one: A is
        // 100 wide and 20 high, B only 12 high, which the drag test relies on.
        window_test::writeForm(folder, "Page1.ydl",
                               pageText("Page1", textField("A", 100, 120, 50, 150) + "\n" + textField("B", 200, 212, 50, 150)
                                                     + "\n" + textField("C", 300, 320, 300, 400)));
        ASSERT_TRUE(window.openWindowWithPath(folder + "/Page1.ydl", QString(), true, 0));
        page = window.formView()->currentForm();
        a = fieldNamed(*page, "A");
        b = fieldNamed(*page, "B");
        c = fieldNamed(*page, "C");
        // The mode is set on the page and on its fields, as one without the other would be half a
        // switch. The arrow key test leaves the mode with a single changeEditMode(), so it depends
        // on starting inside it.
        page->editMode = true;
        for (const auto& field : page->formFields)
            field->setEditMode(true);
    }
    // Looked up afresh at each call, since the box exists only while its field is in edit mode;
    // null otherwise.
    ZPRFieldEditModeView* box(ZPRFormField* field) const { return window.pageControls()->editModeView(*field); }
    // The list runs in the order a, b, c whatever the order of the clicks, so expected lists must
    // be written that way.
    QList<ZPRFormField*> selected() const
    {
        QList<ZPRFormField*> fields;
        for (ZPRFormField* f : {a, b, c})
            if (f->isSelected())
                fields << f;
        return fields;
    }

    // Declared before the window and so destroyed after it.
    platform::ScriptedPresenter presenter;
    QString folder;
    ZPRFormWindowController window;
    ZPRForm* page = nullptr;
    ZPRFormField *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(EditMode, BoxesTakeThePlaceOfTheControlsAndGiveItBack)
{
    ASSERT_NE(box(a), nullptr);
    EXPECT_EQ(window.pageControls()->textField(*a), nullptr);
    EXPECT_EQ(box(a)->parentWidget(), window.formView());
    // The box reaches 5 points beyond the field on each side: A's 100 x 20 frame gives a box of
    // 110 x 30.
    EXPECT_EQ(box(a)->geometry(), window.pageControls()->viewRect(*a, a->frameRect.adjusted(-5, -5, 5, 5)));
    EXPECT_EQ(a->fieldInEditMode->contents, QStringLiteral("%1 (A)").arg(a->fieldCounter));
    // Only this field leaves edit mode; the page's own flag stays on.
    a->setEditMode(false);
    EXPECT_EQ(box(a), nullptr);
    EXPECT_NE(window.pageControls()->textField(*a), nullptr);
}

TEST_F(EditMode, ABoxIsDrawnGrayWithADashedOutlineOfItsTypeAndHandlesWhenSelected)
{
    // The state paints without a widget, so its pixels can be read from an image of exactly the
    // frame's size. Inside the 5-point margin the field covers x 5 to 105 and y 5 to 35.
    EditModeState state;
    state.frame = QRectF(0, 0, 110, 40);   // a 100 x 30 field
    state.fieldType = 5;
    const auto draw = [&state] {
        QImage image(110, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        state.paint(painter);
        return image;
    };
    QImage image = draw();
    EXPECT_EQ(image.pixelColor(55, 30), QColor(170, 170, 170));
    EXPECT_EQ(image.pixelColor(7, 5), QColor(0, 0, 255));     // on the top edge, inside the first dash
    EXPECT_NE(image.pixelColor(5, 5), QColor(Qt::red));
    state.setSelected(true, false);
    image = draw();
    for (int handle = 1; handle <= 8; ++handle) {
        const QPoint centre = state.handleRect(handle).center().toPoint();
        EXPECT_EQ(image.pixelColor(centre), QColor(Qt::red)) << handle;
    }
    EXPECT_EQ(EditModeState::outlineColour(2), QColor::fromRgbF(145 / 255.0f, 242 / 255.0f, 69 / 255.0f));
    EXPECT_EQ(EditModeState::outlineColour(1), QColor::fromRgbF(1 / 3.0f, 1 / 3.0f, 1 / 3.0f));
    // The inset depends on the width: at 20 the text starts 2 points in, at 21 already 6 points
    // in.
    EXPECT_EQ(EditModeState::textRect(QRectF(5, 5, 20, 10)).x(), 7);
    EXPECT_EQ(EditModeState::textRect(QRectF(5, 5, 21, 10)).x(), 11);
}

TEST_F(EditMode, ClicksSelectOneBoxAndCtrlClicksAddOrRemoveOne)
{
    QTest::mouseClick(box(a), Qt::LeftButton);
    EXPECT_EQ(selected(), (QList<ZPRFormField*>{a}));
    QTest::mouseClick(box(b), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<ZPRFormField*>{a, b}));
    QTest::mouseClick(box(a), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<ZPRFormField*>{b}));
    // B is still selected here, so this shows that a plain click drops the earlier selection.
    QTest::mouseClick(box(c), Qt::LeftButton);
    EXPECT_EQ(selected(), (QList<ZPRFormField*>{c}));

    bool opened = false;
    // Comparing addresses shows that the double click hands over A itself and not a copy.
    FormWindowServices::shared().editFieldAttributes = [&](ZPRFormField& field) { opened = &field == a; };
    QTest::mouseDClick(box(a), Qt::LeftButton);
    EXPECT_TRUE(opened);
}

TEST_F(EditMode, ADragMovesEverySelectedFieldByTheWholePointDistance)
{
    a->setSelected(true);
    b->setSelected(true);
    // B is 12 points high: its drag frame is twice that.
    const QList<QRectF> frames = box(a)->beginDrag();
    ASSERT_EQ(frames.size(), 2);
    // A keeps its size and is only shifted by the 5-point margin; the doubling applies to the low
    // B.
    EXPECT_EQ(frames.at(0), a->frameRect.translated(-5, -5));
    EXPECT_EQ(frames.at(1).height(), 2 * b->frameRect.height());
    EXPECT_EQ(a->fieldInEditMode->dragImages.size(), 2);

    for (const double zoom : {1.0, 2.0}) {
        window.formView()->setScale(zoom);
        window.pageControls()->setScale(zoom);
        // Read again in each pass, because the pass before has moved A and B.
        const QRectF aBefore = a->frameRect, bBefore = b->frameRect, cBefore = c->frameRect;
        box(a)->dragEnded(QPoint(100, 100), QPoint(100, 100));
        EXPECT_EQ(a->frameRect, aBefore);
        // Right 10 and up 5 points on the page, at the zoom; a fraction of a point is dropped.
        const int fraction = zoom > 1 ? 1 : 0;
        // At zoom 2 the pointer goes from (100, 100) to (121, 89): 21 / 2 and 11 / 2 are cut to 10
        // and 5 points. The view's y runs down and the page's up, hence the minus for a move
        // upwards.
        box(a)->dragEnded(QPoint(100, 100), QPoint(100 + int(10 * zoom) + fraction, 100 - int(5 * zoom) - fraction));
        EXPECT_EQ(a->frameRect, aBefore.translated(10, 5)) << zoom;
        EXPECT_EQ(b->frameRect, bBefore.translated(10, 5));
        EXPECT_EQ(c->frameRect, cBefore);
        EXPECT_EQ(box(a)->geometry(), window.pageControls()->viewRect(*a, a->fieldInEditMode->frame));
    }
}

TEST_F(EditMode, ArrowKeysNudgeSelectedFieldsOnlyInEditMode)
{
    c->setSelected(true);
    const QRectF aBefore = a->frameRect, cBefore = c->frameRect;
    const auto press = [this](int key) {
        // Sent straight to the form view, so the test needs no keyboard focus.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window.formView(), &event);
    };
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    // Two steps up and one left, a point each, with y growing upwards.
    EXPECT_EQ(c->frameRect, cBefore.translated(-1, 2));
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(c->frameRect, cBefore.translated(0, 1));
    EXPECT_EQ(a->frameRect, aBefore);
    // The edit frame must move along with the field, or the box would be left behind.
    EXPECT_EQ(c->fieldInEditMode->frame, c->frameRect.adjusted(-5, -5, 5, 5));

    window.changeEditMode();
    EXPECT_FALSE(window.inEditMode());
    press(Qt::Key_Up);
    EXPECT_EQ(c->frameRect, cBefore.translated(0, 1));
}

} // namespace
