// Stored signatures and the signing step: the PIN hash, the signatures file, the pad's strokes,
// and the four windows with an e-filer that only records what it is told.
#include "efile/SignatureStore.h"
#include "efile/ZPREFiling.h"
#include "efile/ui/SignatureView.h"
#include "efile/ui/SigningWindows.h"
#include "platform/Files.h"
#include "platform/Plist.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Both calls append, so a test can check how often the run was started or aborted as well as with
// what. The lists started and images grow together: images[0] is the picture that came with
// started[0].
class RecordingEFiler : public ZPREFiling {
public:
    void startEFileProcess(qint64 result, const QByteArray& image) override
    {
        started.append(result);
        images.append(image);
    }
    void abortEFileProcess(const QString& reason) override { aborted.append(reason); }
    QList<qint64> started;
    QList<QByteArray> images;
    QStringList aborted;
};

QImage padImage()
{
    QImage image(SignatureView::kWidth, SignatureView::kHeight, QImage::Format_ARGB32);
    // QImage's constructor leaves the pixels uninitialised, so without the fill the encoded
    // picture would differ from run to run.
    image.fill(Qt::white);
    return image;
}

// A stroke of n points across the pad.
void drag(SignatureView& pad, int points)
{
    pad.mouseDown(QPointF(40, 50));
    // The points go right in steps of 30 and swing between y 70 and y 50: with 3 points the stroke
    // runs (40,50), (70,70), (100,50), (130,70). With 0 points the loop is skipped, and the press
    // and release alone make a click.
    for (int i = 1; i <= points; ++i)
        pad.mouseDragged(QPointF(40 + 30 * i, 50 + (i % 2) * 20));
    pad.mouseUp();
}

TEST(SignatureStore, APinMatchesOnlyItselfWhateverItsCharacters)
{
    // The second PIN has four characters but nine bytes in UTF-8, and its euro sign is outside
    // Latin-1. The case that differs from it in the last character alone fails if hashing drops or
    // merges such characters.
    StoredSignature ascii, wide;
    SignatureStore::setPin(ascii, QStringLiteral("1234"));
    SignatureStore::setPin(wide, QStringLiteral("\u00E4\u00F6\u00FC\u20AC"));
    const struct {
        const StoredSignature& entry;
        QString pin;
        bool matches;
    } cases[] = {
        {ascii, "1234", true},
        {ascii, "1999", false},   // the same first character
        {ascii, "", false},
        {ascii, "12345", false},
        {wide, "\u00E4\u00F6\u00FC\u20AC", true},
        {wide, "\u00E4\u00F6\u00FCe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignatureStore::pinMatches(c.entry, c.pin), c.matches) << c.pin.toStdString();

    // Each entry has a salt of its own: the same PIN hashes differently.
    StoredSignature again;
    SignatureStore::setPin(again, QStringLiteral("1234"));
    EXPECT_NE(again.pinSalt, ascii.pinSalt);
    EXPECT_NE(again.pinHash, ascii.pinHash);
    // An entry that was never given a PIN has no hash, and an empty PIN must not count as a match
    // for it.
    EXPECT_FALSE(SignatureStore::pinMatches(StoredSignature{}, QString()));
}

TEST(SignatureStore, TheFileIsMadeWithItsFolderOwnerOnlyAndReadBack)
{
    testing_support::resetUserFolders();
    // The folder does not exist yet, so the later save has to create it before it can write.
    const QString path = testing_support::tempHome() + "/new folder/TalliskSignatures.plist";
    QString error;
    EXPECT_TRUE(SignatureStore::saveSignatures(path, {}, &error));
    EXPECT_FALSE(QFileInfo::exists(path));   // an empty list is never written

    // The two empty braces are the PIN's hash and salt, which setPin fills in on the next line.
    // The picture is held as encoded text, not as raw PNG bytes.
    StoredSignature entry{"Ann Lee", "Owner", {}, {}, SignatureStore::encodeSignature(padImage())};
    SignatureStore::setPin(entry, QStringLiteral("4321"));
    ASSERT_TRUE(SignatureStore::saveSignatures(path, {entry}, &error)) << error.toStdString();
    // Qt reports the current user's rights beside the owner's, so the User bits are masked out
    // first. What remains must be exactly owner read and write; a bit for the group or for others
    // fails the comparison.
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(SignatureStore::loadSignatures(path), QList<StoredSignature>{entry});
    // The file is read here as a bare plist, past loadSignatures, to fix the key names on disk:
    // renaming one would leave files already stored unreadable even if saving and loading still
    // agreed. QVariantMap sorts its keys, hence the alphabetical list.
    const QVariantMap stored = platform::plistFromXml(*platform::readWholeFile(path))->toList().value(0).toMap();
    EXPECT_EQ(stored.keys(), (QStringList{"name", "pinHash", "pinSalt", "signature", "title"}));

    // The signature's base64 breaks after every 64 characters and decodes to the PNG.
    const QStringList lines = entry.signature.split("\r\n");
    // With a single line the loop below would check nothing, so at least one break is required
    // first. The last line may be shorter and is left out of the loop.
    ASSERT_GT(lines.size(), 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 64);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(*SignatureStore::decodeSignature(entry.signature), "PNG"));
    EXPECT_EQ(decoded.size(), QSize(SignatureView::kWidth, SignatureView::kHeight));
    EXPECT_FALSE(SignatureStore::decodeSignature(QStringLiteral("bm90IGEgcG5n")));
    EXPECT_FALSE(SignatureStore::decodeSignature(QString()));

    // A file that is no list of signatures is kept aside and told (see the history store's tests).
    platform::ScriptedPresenter presenter;
    // Two ways to be wrong: bytes that are no plist at all, and a valid plist whose root is a
    // dictionary instead of a list.
    for (const QByteArray& bytes : {QByteArray("not a list"), platform::plistToXml(QVariantMap{{"name", "x"}})}) {
        // Titles pile up in the presenter and the whole list is compared, so it is emptied before
        // each case.
        presenter.clear();
        ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
        EXPECT_TRUE(SignatureStore::loadSignatures(path).isEmpty());
        EXPECT_EQ(presenter.alertTitles(), QStringList{"Stored signatures not read!"});
    }
    EXPECT_TRUE(SignatureStore::loadSignatures(path + ".missing").isEmpty());
}

// The dark pixels of the pad's image.
int darkPixels(const QImage& image)
{
    // Below 60 counts near-black ink alone: white has a red of 255 and Qt::gray, the colour of the
    // baseline, has 160. The comparison adds 1 for a dark pixel and 0 otherwise.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += image.pixelColor(x, y).red() < 60;
    return dark;
}

TEST(SignaturePad, EveryStrokeDrawsOnTheWhitePadAboveItsGrayBaseline)
{
    SignatureView pad;
    const QImage blank = pad.incrementalImage();
    // The line lies a fifth of the height above the bottom edge; a pad 100 high would have it at
    // 80.
    const int baseline = SignatureView::kHeight - SignatureView::kHeight / 5;
    EXPECT_EQ(blank.pixelColor(SignatureView::kWidth / 2, 5), QColor(Qt::white));
    EXPECT_EQ(blank.pixelColor(5, baseline), QColor(Qt::white));   // the line stops 10 points short
    EXPECT_EQ(blank.pixelColor(SignatureView::kWidth / 2, baseline), QColor(Qt::gray));
    EXPECT_FALSE(pad.drewSomething());
    // The sign button answers 1 while nothing is drawn and 0 once there is a stroke, as the loop
    // below checks.
    EXPECT_EQ(pad.handleSignButton(), 1);

    // A stroke of any length draws all of its points: a click, one or two points, one curve
    // and a part of the next, each 2 points wide and about 30 points a step.
    const struct {
        int points;
        // The bounds are loose so that smoothing and antialiasing may vary. Three steps of about
        // 36 points, 2 wide, come to some 216 dark pixels, well inside 90 to 360. The upper bound
        // is 120 a step, while the lower one grows more slowly from 4 points on.
        int atLeast;
        int atMost;
    } strokes[] = {{0, 1, 20}, {1, 30, 120}, {2, 60, 240}, {3, 90, 360}, {4, 100, 480}, {7, 180, 840}};
    for (const auto& stroke : strokes) {
        SCOPED_TRACE(stroke.points);
        // Without clearing, the ink of earlier strokes would add to the count and drewSomething
        // would already be true.
        pad.clearDrawingArea();
        drag(pad, stroke.points);
        EXPECT_TRUE(pad.drewSomething());
        const int dark = darkPixels(pad.incrementalImage());
        EXPECT_GE(dark, stroke.atLeast);
        EXPECT_LE(dark, stroke.atMost);
        // The stroke reaches its last point.
        const QPointF last(40 + 30 * stroke.points, 50 + (stroke.points % 2) * 20);
        // The limit equals the red of the gray baseline, so neither bare pad nor baseline passes.
        // It is laxer than the 60 of darkPixels because the end of a stroke may cover its pixel
        // only in part.
        EXPECT_LT(pad.incrementalImage().pixelColor(last.toPoint()).red(), 160);
        EXPECT_EQ(pad.handleSignButton(), 0);
    }
    EXPECT_EQ(pad.incrementalImage().size(), QSize(SignatureView::kWidth, SignatureView::kHeight));
    pad.clearDrawingArea();
    EXPECT_FALSE(pad.drewSomething());
    EXPECT_EQ(pad.incrementalImage(), blank);
}

class SigningWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        // The windows are shared instances that outlive a test. The selection window is dropped
        // after the folders are emptied, so that the next one is built from the empty store and
        // not from an earlier test's signatures.
        SignatureSelectWindowController::resetSharedInstance();
        signing().openSigningWindow(nullptr);
        // getResult tells the signing window which e-filer to report to. It must follow
        // openSigningWindow in each run; a run without it would have no new receiver for its
        // outcome.
        signing().getResult(&efiler);
    }
    static ZPREFileSigningWindowController& signing() { return ZPREFileSigningWindowController::sharedInstance(); }
    static SignatureSelectWindowController& select() { return SignatureSelectWindowController::sharedInstance(); }
    static NewSignatureWindowController& newSignature() { return NewSignatureWindowController::sharedInstance(); }

    // A new stored signature through the new-signature window and the pad.
    void storeSignature(const QString& pin)
    {
        NewSignatureWindowController& window = newSignature();
        window.name()->setText(QStringLiteral("Ann Lee"));
        window.title()->setText(QStringLiteral("Owner"));
        window.pin1()->setText(pin);
        window.pin2()->setText(pin);
        SignatureWindowController& pad = SignatureWindowController::sharedInstance();
        // The pad is shared too, so strokes from earlier use are wiped before the new one is
        // drawn.
        pad.handleClearButton();
        drag(*pad.signatureView(), 8);
        // The pad has to be signed before OK on the other window, whose check otherwise ends in
        // "Signature missing."
        pad.handleSignButton();
        // Nothing is returned here: a refusal shows as an alert in the presenter, which the caller
        // checks.
        window.handleOKButton();
    }

    platform::ScriptedPresenter presenter;
    RecordingEFiler efiler;
};

TEST_F(SigningWindows, NothingChosenAlertsAndCancelOrAReportingAgentStopsTheRun)
{
    signing().handleOKButton();
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Invalid signature."});
    // OK without a choice neither starts nor aborts the run, so the user can still choose.
    EXPECT_TRUE(efiler.started.isEmpty() && efiler.aborted.isEmpty());

    signing().handleCancelButton();
    EXPECT_EQ(efiler.aborted, QStringList{"User cancelled efile signature process."});

    signing().openSigningWindow(nullptr);
    signing().getResult(&efiler);
    select().handleOption3Button();
    select().handleOKButton();
    EXPECT_EQ(signing().clickToSignButton()->text(), "Reporting Agent -- Enter PIN Later");
    // The selection is -10 while nothing is chosen, 1 for a signature and 2 for a reporting agent.
    EXPECT_EQ(signing().selection(), 2);
    signing().handleOKButton();
    // The first abort came from Cancel above. OK with a reporting agent adds the second with the
    // same text, and no filing is started.
    EXPECT_EQ(efiler.aborted.size(), 2);
    EXPECT_EQ(efiler.aborted.last(), "User cancelled efile signature process.");
    EXPECT_TRUE(efiler.started.isEmpty());
}

TEST_F(SigningWindows, ANewSignatureIsCheckedStoredAndSignsThisFilingOnly)
{
    // No stored signature yet: "new signature" is the choice and the PIN field is off.
    EXPECT_TRUE(select().option2Button()->isChecked());
    EXPECT_FALSE(select().pin()->isEnabled());
    EXPECT_FALSE(select().option1Button()->isEnabled());
    EXPECT_EQ(select().pin()->echoMode(), QLineEdit::Password);

    select().handleOKButton();   // opens the new-signature window, empty
    NewSignatureWindowController& window = newSignature();
    EXPECT_FALSE(window.signature());
    const struct {
        const char* name;
        const char* title;
        const char* pin1;
        const char* pin2;
        // Each row gets past the checks before it and fails at its own, which fixes their order: a
        // second PIN of the wrong length is told before a mismatch. The title list must hold
        // exactly one entry, so preFlight stops at the first failure. The last row reaches the
        // signature check because no pad has been signed yet.
        const char* alert;
    } checks[] = {
        {"", "Owner", "1234", "1234", "Name field is empty."},
        {"Ann", "", "1234", "1234", "Title field is empty."},
        {"Ann", "Owner", "123", "123", "PIN must be four characters."},
        {"Ann", "Owner", "1234", "123", "Second PIN field is not four characters."},
        {"Ann", "Owner", "1234", "1243", "PINs do not match."},
        {"Ann", "Owner", "1234", "1234", "Signature missing."},
    };
    for (const auto& c : checks) {
        presenter.clear();
        window.name()->setText(c.name);
        window.title()->setText(c.title);
        window.pin1()->setText(c.pin1);
        window.pin2()->setText(c.pin2);
        EXPECT_FALSE(window.preFlight());
        EXPECT_EQ(presenter.alertTitles(), QStringList{c.alert});
    }

    // An empty pad is refused.
    presenter.clear();
    SignatureWindowController::sharedInstance().handleClearButton();
    SignatureWindowController::sharedInstance().handleSignButton();
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Signature field is empty."});

    presenter.clear();
    // The PIN mixes digits and letters: the rule is four characters, not four digits.
    storeSignature(QStringLiteral("7a9b"));
    EXPECT_TRUE(presenter.alerts().empty()) << presenter.alertTitles().join(", ").toStdString();
    const QList<StoredSignature> stored = SignatureStore::loadSignatures(SignatureStore::pathToSignatures());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(SignatureStore::pinMatches(stored[0], QStringLiteral("7a9b")));
    EXPECT_EQ(select().names()->count(), 1);   // listed at once
    EXPECT_EQ(select().names()->itemText(0), "Ann Lee, Owner");
    EXPECT_EQ(signing().selection(), 1);
    EXPECT_TRUE(signing().clickToSignButton()->text().isEmpty());

    signing().handleOKButton();
    // This must stop the test on failure, since images[0] is read below.
    ASSERT_EQ(efiler.started, QList<qint64>{1});
    QImage image;
    ASSERT_TRUE(image.loadFromData(efiler.images[0], "PNG"));
    EXPECT_EQ(image.size(), QSize(SignatureView::kWidth, SignatureView::kHeight));

    // The next filing starts with nothing chosen: OK alone does not sign it.
    presenter.clear();
    signing().openSigningWindow(nullptr);
    EXPECT_EQ(signing().getResult(&efiler), -10);
    signing().handleOKButton();
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Invalid signature."});
    EXPECT_EQ(efiler.started.size(), 1);
}

TEST_F(SigningWindows, AStoredSignatureNeedsItsOwnPinAndAReadableImage)
{
    StoredSignature entry{"Bo Chan", "CFO", {}, {}, SignatureStore::encodeSignature(padImage())};
    SignatureStore::setPin(entry, QStringLiteral("2468"));
    StoredSignature broken{"Cy Dunn", "Clerk", {}, {}, QStringLiteral("bm90IGEgcG5n")};
    SignatureStore::setPin(broken, QStringLiteral("1357"));
    QString error;
    ASSERT_TRUE(SignatureStore::saveSignatures(SignatureStore::pathToSignatures(), {entry, broken}, &error));
    // The selection window made in SetUp saw an empty store. Dropping it after the save makes the
    // next one list both entries and preselect the stored signature.
    SignatureSelectWindowController::resetSharedInstance();
    EXPECT_TRUE(select().option1Button()->isChecked());
    EXPECT_EQ(select().names()->itemText(1), "Cy Dunn, Clerk");

    const struct {
        const char* pin;
        // "24680" starts with the right PIN but has five characters, so it is refused for its
        // length before any comparison; "2999" has the right length and fails the comparison
        // itself.
        const char* alert;
    } refused[] = {{"24680", "PIN number is invalid."}, {"2999", "PIN number is incorrect."}, {"", "PIN number is invalid."}};
    for (const auto& c : refused) {
        presenter.clear();
        select().pin()->setText(c.pin);
        select().handleOKButton();
        EXPECT_EQ(presenter.alertTitles(), QStringList{c.alert});
        // A refused PIN leaves the choice unmade, so OK on the signing window could not sign with
        // it.
        EXPECT_EQ(signing().selection(), -10);
    }
    select().pin()->setText(QStringLiteral("2468"));
    select().handleOKButton();
    EXPECT_EQ(signing().selection(), 1);
    EXPECT_EQ(signing().signature()->name, "Bo Chan");
    // The accepted PIN is wiped from its field, so the next signing has to enter it again.
    EXPECT_TRUE(select().pin()->text().isEmpty());
    signing().handleOKButton();
    EXPECT_EQ(efiler.started, QList<qint64>{1});

    // An entry whose image does not decode stops the run with an alert.
    presenter.clear();
    signing().openSigningWindow(nullptr);
    signing().getResult(&efiler);
    select().names()->setCurrentIndex(1);
    // The PIN is the right one for this entry, so the failure below comes from its picture alone.
    select().pin()->setText(QStringLiteral("1357"));
    select().handleOKButton();
    signing().handleOKButton();
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Invalid signature."});
    // The alert has the same title as the one for nothing chosen; the abort with its reason tells
    // the two apart.
    EXPECT_EQ(efiler.aborted, QStringList{"The stored signature could not be read."});
    EXPECT_EQ(efiler.started.size(), 1);
}

// Each signing window opens over the form window it signs for, as wide as its contents and its
// title, and Esc there is its Cancel; a new signature starts on an empty pad.
TEST_F(SigningWindows, EachWindowOpensOverItsFormWindowWholeAndEscIsCancel)
{
    // The long name and title make the list need more room than a short entry would, which the
    // width checks below rely on.
    StoredSignature entry{"Maximiliana Oyelaran-Whitcombe", "Chief Financial Officer", {}, {},
                          SignatureStore::encodeSignature(padImage())};
    SignatureStore::setPin(entry, QStringLiteral("2468"));
    QString error;
    ASSERT_TRUE(SignatureStore::saveSignatures(SignatureStore::pathToSignatures(), {entry}, &error));
    SignatureSelectWindowController::resetSharedInstance();

    QWidget form;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The form's centre lies at 45% of the screen's width, not 50%. On a screen 1920 wide that is
    // 96 points off the middle, so a window centred on the screen instead of the form fails the
    // 4-point check below.
    form.setGeometry(screen.left() + screen.width() / 10, screen.top() + screen.height() / 10, screen.width() * 7 / 10,
                     screen.height() * 8 / 10);
    form.show();
    signing().openSigningWindow(&form);
    signing().getResult(&efiler);
    // The windows are opened along the user's path: signing, selection, new signature, then the
    // pad. Each is therefore placed by the one before it.
    signing().handleSignButton();
    select().handleOption2Button();
    select().handleOKButton();
    SignatureWindowController& pad = SignatureWindowController::sharedInstance();
    // Strokes left on the pad by a signature not made are gone when it opens again.
    drag(*pad.signatureView(), 6);
    newSignature().handleSignButton();
    EXPECT_FALSE(pad.signatureView()->drewSomething());
    EXPECT_EQ(darkPixels(pad.signatureView()->incrementalImage()), 0);

    // The order is innermost first, so Esc closes the pad before the windows that led to it and
    // the signing window comes last.
    QWidget* windows[] = {&pad, &newSignature(), &select(), &signing()};
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        const QPoint centre = window->geometry().center();
        EXPECT_LE((centre - form.frameGeometry().center()).manhattanLength(), 4);
        EXPECT_GE(window->width(), window->sizeHint().width());
        EXPECT_GE(window->width(), QFontMetrics(window->font()).horizontalAdvance(window->windowTitle()) + 100);
    }
    // The stored signer's name and title show whole.
    select().show();
    // Activating the layout applies it at once; otherwise the width read below could date from
    // before the names were laid out.
    select().layout()->activate();
    QComboBox* names = select().names();
    EXPECT_GE(names->sizeHint().width(), QFontMetrics(names->font()).horizontalAdvance(names->itemText(0)));
    EXPECT_GE(names->width(), names->sizeHint().width());

    for (QWidget* window : windows) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->show();   // as the program's presenter shows it
        testing_support::typeKey(window, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
    // Esc on the signing window cancelled the run.
    EXPECT_EQ(efiler.aborted, QStringList{"User cancelled efile signature process."});
    EXPECT_TRUE(efiler.started.isEmpty());
}

} // namespace
