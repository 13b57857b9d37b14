// The live controls of a shown page: placed at the field's frame times the zoom, bound both ways
// to the field's control state (typing, check boxes, hiding, read-only variants, colours, fonts),
// the keyboard ring, and their removal with the page.
#include "tests/window/PageTestSupport.h"
#include "platform/UserDefaults.h"
#include "window/ZPRFieldControl.h"
#include "window/ZPRPageControls.h"
#include "window/ZPRTextField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

namespace {

using window_test::fieldNamed;
using window_test::readPage;
using window_test::textField;

void typeInto(QWidget& widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&widget, &press);
    }
}

void pressKey(QWidget& widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

QString box(const QString& name, int top, const QString& type = "3", std::map<int, QString> more = {})
{
    std::map<int, QString> columns{{1, name},          {2, "1"},   {3, "2"},     {5, "10"},        {15, type},
                                   {18, QString::number(top)}, {19, QString::number(top + 10)}, {20, "400"},
                                   {21, "410"},        {35, "Courier"}};
    for (const auto& [column, text] : more)
        columns[column] = text;
    return window_test::fld(columns);
}

class PageControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UserDefaults::standard().remove(QStringLiteral("AppleInterfaceStyle"));
        view.resize(612, 792);
        view.show();
        QApplication::setActiveWindow(&view);
    }
    void show(ZPRForm& page) { controls.addToView(page); }
    QList<QWidget*> shownControls() const
    {
        QList<QWidget*> shown;
        for (QWidget* child : view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                shown << child;
        return shown;
    }

    QWidget view;
    // The page outlives its controls, as in the form window: they let go of its fields at the end.
    std::unique_ptr<ZPRForm> page;
    ZPRPageControls controls{&view};
};

TEST_F(PageControls, ControlsLieAtTheFieldsFrameTimesTheZoom)
{
    page = readPage(textField("Name", 100, 114, 100, 200) + "\n" + box("Box", 200));
    show(*page);
    ZPRFormField& name = *fieldNamed(*page, "Name");
    ZPRTextField* text = controls.textField(name);
    ASSERT_TRUE(text);
    // The record's box less the field's offsets (2 left and 2 more for left justification, 4 down
    // less 2), y down from the page's top.
    EXPECT_EQ(text->geometry(), QRect(94, 102, 102, 14));
    // A centred box moves 2 right and grows 4, and is raised to a line of its font.
    ZPRFieldControl* check = controls.fieldControl(*fieldNamed(*page, "Box"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->geometry(), QRect(400, 203, 12, 11));

    const int fontSize = name.textField->font.pixelSize();
    controls.setScale(2);
    EXPECT_EQ(text->geometry(), QRect(188, 204, 204, 28));
    EXPECT_EQ(check->geometry(), QRect(800, 405, 24, 23));
    EXPECT_EQ(text->font().pixelSize(), 2 * fontSize);
    // The fitted font: Arial of the largest size at which "0.00" is lower than the control, plus 1.
    EXPECT_EQ(text->font().family(), ZPRFormField::fieldFont("Arial", 10).family());
}

TEST_F(PageControls, TypingReachesTheFieldWhichTakesItWhenTheUserLeaves)
{
    page = readPage(textField("Amount", 100, 114, 100, 200, {{2, "2"}, {3, "3"}, {36, "2"}}) + "\n"
                         + textField("Next", 130, 144, 100, 200));
    show(*page);
    ZPRFormField& amount = *fieldNamed(*page, "Amount");
    ZPRTextField& text = *controls.textField(amount);
    ZPRTextField& next = *controls.textField(*fieldNamed(*page, "Next"));
    text.setFocus();
    ASSERT_TRUE(text.hasFocus());
    typeInto(text, "12$5");
    // A dollar field refuses the sign and keeps what it had.
    EXPECT_EQ(amount.textField->text, "125");
    EXPECT_EQ(text.text(), "125");
    pressKey(text, Qt::Key_Tab);
    EXPECT_TRUE(next.hasFocus());
    EXPECT_EQ(amount.returnContents(), "125.00");
    EXPECT_EQ(text.text(), "125.00");
    EXPECT_EQ(text.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // The field's own changes show in the control.
    amount.setContents("7", false);
    EXPECT_EQ(text.text(), "7.00");
}

TEST_F(PageControls, CheckBoxesFollowClicksAndTheirGroup)
{
    page = readPage(box("A", 100, "4") + "\nAFS\tB\n" + box("B", 120, "4") + "\nAFS\tA\n" + box("Plain", 140));
    show(*page);
    ZPRFormField& a = *fieldNamed(*page, "A");
    ZPRFormField& b = *fieldNamed(*page, "B");
    ZPRFieldControl& boxA = *controls.fieldControl(a);
    ZPRFieldControl& boxB = *controls.fieldControl(b);
    boxA.click();
    EXPECT_EQ(a.fieldControl->state, 1);
    EXPECT_EQ(a.contents, "1");
    boxB.click();
    EXPECT_TRUE(boxB.isChecked());
    EXPECT_EQ(a.fieldControl->state, 0);
    EXPECT_FALSE(boxA.isChecked());
    b.changeControlSetting(false);
    EXPECT_FALSE(boxB.isChecked());

    a.fieldControl->redBackground = true;
    a.forceControlUpdate();
    EXPECT_TRUE(boxA.redBackground());
}

TEST_F(PageControls, AnEmptyBoxIsWhiteWithAGreyBorderOrRedWhileRequired)
{
    ZPRFieldControl control;
    control.resize(20, 20);
    QImage image = control.grab().toImage();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 10), QColor(Qt::gray));
    control.setRedBackground(true);
    image = control.grab().toImage();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(1, 10), QColor(Qt::red));
    // A checked or disabled box is the style's own.
    control.setChecked(true);
    EXPECT_NE(control.grab().toImage().pixelColor(1, 10), QColor(Qt::red));
    control.setChecked(false);
    control.setEnabled(false);
    EXPECT_NE(control.grab().toImage().pixelColor(1, 10), QColor(Qt::red));
}

TEST_F(PageControls, HiddenFieldsAndTheBarcodeView)
{
    auto& barcode = ZPRPageControls::extensions().barcode;
    const auto installed = barcode;
    barcode = {[](ZPRFormField&, QWidget* pageView) { return new QWidget(pageView); }, {}};
    page = readPage(textField("Never", 100, 114, 100, 200, {{6, "1"}}) + "\n"
                         + textField("Shown", 130, 144, 100, 200) + "\n"
                         + textField("Code", 160, 200, 100, 200, {{2, "9"}}));
    show(*page);
    barcode = installed;
    ZPRFormField& never = *fieldNamed(*page, "Never");
    EXPECT_FALSE(controls.textField(never));
    EXPECT_TRUE(never.isHidden());

    ZPRFormField& shown = *fieldNamed(*page, "Shown");
    shown.hideField();
    EXPECT_FALSE(controls.textField(shown)->isVisible());
    shown.showField();
    EXPECT_TRUE(controls.textField(shown)->isVisible());

    // A barcode shows in its barcode view; its text control stays hidden.
    ZPRFormField& code = *fieldNamed(*page, "Code");
    QWidget* codeView = controls.barcodeView(code);
    ASSERT_TRUE(codeView);
    EXPECT_TRUE(codeView->isVisible());
    EXPECT_FALSE(controls.textField(code)->isVisible());
    EXPECT_EQ(codeView->geometry(), controls.viewRect(code, code.barcodeView->frame));
    code.hideField();
    EXPECT_FALSE(codeView->isVisible());
    code.showField();
    EXPECT_TRUE(codeView->isVisible());
    EXPECT_FALSE(controls.textField(code)->isVisible());
}

TEST_F(PageControls, ReadOnlyAndReadWriteVariants)
{
    page = readPage(textField("Open", 100, 114, 100, 200) + "\n" + textField("Fixed", 130, 144, 100, 200, {{12, "1"}})
                         + "\n" + box("Box", 160));
    show(*page);
    ZPRTextField& open = *controls.textField(*fieldNamed(*page, "Open"));
    ZPRTextField& fixed = *controls.textField(*fieldNamed(*page, "Fixed"));
    ZPRFieldControl& check = *controls.fieldControl(*fieldNamed(*page, "Box"));
    EXPECT_TRUE(fixed.isReadOnly());
    EXPECT_EQ(fixed.focusPolicy(), Qt::ClickFocus);

    for (const auto& field : page->formFields)
        field->markAsReadOnly();
    EXPECT_TRUE(open.isReadOnly());
    EXPECT_FALSE(check.isEnabled());

    for (const auto& field : page->formFields)
        field->markAsReadWrite();
    EXPECT_FALSE(open.isReadOnly());
    EXPECT_TRUE(fixed.isReadOnly());
    EXPECT_TRUE(check.isEnabled());

    fieldNamed(*page, "Fixed")->markAsReadWriteFromMenu();
    EXPECT_FALSE(fixed.isReadOnly());
    EXPECT_EQ(fixed.focusPolicy(), Qt::StrongFocus);
}

TEST_F(PageControls, TextColourAndBackground)
{
    page = readPage(textField("EIN", 100, 114, 100, 200) + "\nSPC\t1\t0\t2\t0\t6\t0\n"
                         + textField("Name", 130, 144, 100, 200));
    show(*page);
    ZPRFormField& name = *fieldNamed(*page, "Name");
    // A filled EIN of spaced boxes lies on white.
    ZPRFormField& ein = *fieldNamed(*page, "EIN");
    ein.setContents("12-3456789", true);
    ein.checkRequired();
    EXPECT_EQ(controls.textField(ein)->background(), QColor(Qt::white));
    EXPECT_EQ(controls.textField(name)->background(), QColor(Qt::transparent));
    name.checkRequired();
    EXPECT_EQ(controls.textField(name)->background(), name.textField->background);
    EXPECT_EQ(controls.textField(name)->background().red(), 255);

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_TRUE(ZPRPageControls::darkMode(dark));
    EXPECT_FALSE(ZPRPageControls::darkMode(light));
    defaults.setString("AppleInterfaceStyle", "dark");
    EXPECT_TRUE(ZPRPageControls::darkMode(light));
    defaults.setString("AppleInterfaceStyle", "Light");
    EXPECT_FALSE(ZPRPageControls::darkMode(dark));
    defaults.remove("AppleInterfaceStyle");

    // On a dark desktop the field's text stays black on the white page.
    dark.setColor(QPalette::Text, Qt::white);
    view.setPalette(dark);
    name.forceControlUpdate();
    EXPECT_EQ(controls.textField(name)->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(PageControls, APageThatOrdersItsRingItselfTabsAlongIt)
{
    // B lies between A and C in page order but is hidden: the ring is A, C, A.
    page = readPage(textField("A", 100, 114, 100, 200) + "\n" + textField("B", 130, 144, 100, 200, {{6, "0"}})
                             + "\n" + textField("C", 160, 174, 100, 200),
                         true);
    ZPRFormField& b = *fieldNamed(*page, "B");
    b.hideField();
    show(*page);
    QApplication::processEvents();
    ZPRTextField& a = *controls.textField(*fieldNamed(*page, "A"));
    ZPRTextField& c = *controls.textField(*fieldNamed(*page, "C"));
    EXPECT_TRUE(a.hasFocus());
    pressKey(a, Qt::Key_Tab);
    EXPECT_TRUE(c.hasFocus());
    pressKey(c, Qt::Key_Tab);
    EXPECT_TRUE(a.hasFocus());
}

TEST_F(PageControls, ClearingThePageTakesItsControlsAwayAndEndsTheEditing)
{
    page = readPage(textField("Amount", 100, 114, 100, 200, {{2, "2"}, {36, "2"}}) + "\n" + box("Box", 160));
    show(*page);
    ZPRFormField& amount = *fieldNamed(*page, "Amount");
    EXPECT_EQ(shownControls().size(), 2);
    EXPECT_EQ(amount.controlObserver, &controls);
    ZPRTextField& text = *controls.textField(amount);
    text.setFocus();
    typeInto(text, "3");
    controls.clearView();
    EXPECT_EQ(amount.returnContents(), "3.00");
    EXPECT_TRUE(shownControls().isEmpty());
    EXPECT_FALSE(controls.textField(amount));
    EXPECT_EQ(amount.controlObserver, nullptr);
    EXPECT_EQ(controls.page(), nullptr);
    EXPECT_TRUE(page->viewed);
}

} // namespace

// A text wider than its field is drawn smaller, inside the field's box, though the control
// widens for typing it; a short one keeps its size.
TEST_F(PageControls, ALongTextIsDrawnSmallerInsideItsBox)
{
    page = readPage(textField("Name", 100, 114, 100, 200));
    show(*page);
    ZPRFormField& name = *fieldNamed(*page, "Name");
    ZPRTextField& text = *controls.textField(name);
    // The rightmost column of ink, in page points, and the height of the ink.
    const auto ink = [&] {
        const QImage image = text.grab().toImage();
        int right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < 128) {
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return std::pair(text.x() + right, bottom - top + 1);
    };
    name.setContents("Harrow", true);
    const auto [shortRight, shortHeight] = ink();
    ASSERT_GT(shortHeight, 0);
    name.setContents("Harrow and Pine Woodworks LLC", true);
    name.validateFieldSize();
    ASSERT_GT(text.width(), 110) << "the control widened for the text";
    const auto [longRight, longHeight] = ink();
    EXPECT_LE(longRight, name.frameRect.right());
    EXPECT_GT(longRight, shortRight);
    EXPECT_LT(longHeight, shortHeight);
}
