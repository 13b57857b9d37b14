// The review and the filing of the sample sets as the program puts them together (its own reader,
// e-filer and status window): the W-2 checks flag what is wrong and only that, and alert again at
// every Next Stage; a 941 filing's header counts its employees; a merge sends an agreed set back
// to its first stage, one that adds nothing or is refused leaves it; a letter in a TIN or a typed
// amount, a day that does not exist, a line 12 that differs from page 2's total, a name too long for
// its box, a name letter the filing header cannot carry, a W-2 or 1099 set without statements and
// two 1099 statements of one TIN stop the review.
#include "app/ShellServices.h"
#include "bench/HandOffData.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "efile/ZPREFiling.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFieldControl.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPageControls.h"
#include "window/ProgressWindow.h"
#include "window/ZPRStatusWindow.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#ifdef TALLISK_SAMPLE_FORMS

namespace {

using Item = ZPRFormWindowController::Item;

class ReviewTrust : public ::testing::Test {
public:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ZPRCompanyData::resetSharedInstance();
        ShellServices::resetShared();   // the program's reader and e-filer
        forms = testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
        folder = testing_support::makeTempFolder(QStringLiteral("review"));
    }
    void TearDown() override
    {
        window.reset();
        ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true);
        FormWindowServices::resetShared();
    }

    // The sample form set opened with its sample payroll data, as the launch opens it.
    // `edit` changes the data file's lines first (CR LF between them).
    ZPRFormWindowController& open(const QString& form, const QString& sample,
                                  const std::function<QString(const QString&)>& edit = {})
    {
        const QString data = folder + "/" + sample;
        QFile::remove(data);
        EXPECT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + sample, data));
        if (edit) {
            QStringList lines = QString::fromUtf8(*platform::readWholeFile(data)).split(QStringLiteral("\r\n"));
            for (QString& line : lines)
                line = edit(line);
            EXPECT_TRUE(platform::writeFileAtomically(data, lines.join(QStringLiteral("\r\n")).toUtf8()));
        }
        window = std::make_unique<ZPRFormWindowController>();
        EXPECT_TRUE(window->openWindowWithPath(forms + "/" + form, data, false, 0));
        return *window;
    }
    // The same with each line of the sample data passed through `edit`.
    ZPRFormWindowController& openEdited(const QString& form, const QString& sample,
                                        const std::function<QString(const QString&)>& edit)
    {
        QStringList lines;
        const QByteArray text = *platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + sample);
        for (const QString& line : QString::fromUtf8(text).split(QStringLiteral("\r\n")))
            lines << edit(line);
        const QString data = folder + "/" + sample;
        QFile::remove(data);
        EXPECT_TRUE(platform::writeFileAtomically(data, lines.join(QStringLiteral("\r\n")).toUtf8()));
        window = std::make_unique<ZPRFormWindowController>();
        EXPECT_TRUE(window->openWindowWithPath(forms + "/" + form, data, false, 0));
        return *window;
    }
    ZPRStatusWindow& status() { return *window->statusWindow(); }
    qsizetype pageOf(const QString& fileName) const
    {
        const auto& pages = window->formSet();
        return std::find_if(pages.begin(), pages.end(), [&](const ZPRForm* page) { return page->fileName.startsWith(fileName); })
               - pages.begin();
    }

    // The field of that stored name on the page (from 0), in the row (a plain field: any row).
    ZPRFormField* field(qsizetype page, const QString& name, qint64 row = 0) const
    {
        for (ZPRFormField* f : window->formSet().at(page)->fieldsNamed(ZPRForm::FoldedName(name)))
            if (!f->isMatrix() || f->matrixIndex == row)
                return f;
        return nullptr;
    }
    // Typed into the field as the user types and leaves it.
    static void type(ZPRFormField& f, const QString& text)
    {
        f.controlTextDidBeginEditing();
        f.controlTextDidChange(text);
        f.controlTextDidEndEditing();
    }
    // Every page shown once, and every required field left empty by the data filled (an EIN or
    // SSN with nine digits), so that only what a test changes can stop the review.
    void reviewEveryPage()
    {
        for (qint64 page = 1; page <= window->maxPages(); ++page)
            window->jumpToPage(page);
        window->jumpToPage(1);
        for (ZPRForm* page : window->formSet())
            for (const auto& f : page->returnFormFields())
                if (QString name; !f->checkRedField(name))
                    f->setContents(f->title.endsWith("EIN") || f->title.endsWith("SSN") ? "12-3456789" : "1", true);
    }
    // Next Stage until the stage is reached; false when an alert stopped the way.
    bool nextUntil(int stage)
    {
        for (int guard = 0; guard < 12 && status().stage() < stage; ++guard) {
            presenter.clear();
            status().handleAccept();
            if (!presenter.alerts().empty())
                return false;
        }
        return status().stage() == stage;
    }

    // Every field of every page, in page order.
    QList<QStringList> values() const
    {
        QList<QStringList> pages;
        for (const ZPRForm* page : window->formSet()) {
            QStringList& shown = pages.emplaceBack();
            for (const auto& f : page->returnFormFields())
                shown.append(f->originalTitle + QLatin1Char('=') + f->returnContents());
        }
        return pages;
    }
    static QByteArray sample(const QString& name)
    {
        return platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + name).value_or(QByteArray());
    }
    QString write(const QString& name, const QByteArray& contents)
    {
        const QString path = folder + "/" + name;
        EXPECT_TRUE(platform::writeFileAtomically(path, contents));
        return path;
    }

    platform::ScriptedPresenter presenter;
    QString forms, folder;
    std::unique_ptr<ZPRFormWindowController> window;
};

// "1234.56" in cents.
qint64 cents(const QString& amount) { return qRound64(amount.toDouble() * 100); }
QString amountOf(qint64 cents) { return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')); }

// The sample's first statement (page 1, row 0) is changed so that one check fails; the check's
// stage is reached with no alert on the way, and each Next Stage there alerts again after OK.
TEST_F(ReviewTrust, EachFailingW2CheckAlertsAgainAtEveryNextStageAndOnlyItsFinding)
{
    struct Case {
        const char* what;
        int stage;
        std::function<void(ReviewTrust&)> change;   // null: the sample as it is
        const char* title;                          // null: the stage passes
        qsizetype page = 0;                         // of the changed statement
    };
    const auto set = [](const char* name, const char* value, qsizetype page = 0) {
        return [=](ReviewTrust& t) { t.field(page, name)->setContents(value, true); };
    };
    // Medicare wages above social security wages below the 2026 base, withheld at the rate.
    const auto medicareAboveBelowTheBase = [](ReviewTrust& t) {
        const qint64 medicare = cents(t.field(0, "SS Wages*")->returnContents()) + 100000;
        t.field(0, "Medi Wages*")->setContents(amountOf(medicare), true);
        t.field(0, "Medi Withheld*")->setContents(amountOf((medicare * 145 + 5000) / 10000), true);
    };
    const std::vector<Case> cases{
        {"an SSN of five digits", 0, set("SSN*", "123-45"), "Invalid SSN detected!"},
        {"a ZIP of three digits", 1, set("EZip*[xxxxx00000]", "972"), "Missing address detected!"},
        {"state wages without an ID", 3, set("E1StateID*", ""), "Missing state ID detected!"},
        {"SS wages above the 2026 base", 4, set("SS Wages*", "190000.00"), "Possible Social Security wages error detected!"},
        {"SS withheld of 1.00", 5, set("SS Withheld*", "1.00"), "Possible Social Security rate error detected!"},
        {"Medicare withheld of 1.00", 6, set("Medi Withheld*", "1.00"), "Possible Medicare rate error detected!"},
        // On another page: Yes shows that page, and the next Next Stage alerts on it.
        {"Medicare withheld of 1.00 on page 2", 6, set("Medi Withheld*", "1.00", 1), "Possible Medicare rate error detected!", 1},
        {"Medicare wages above SS wages below the base", 6, medicareAboveBelowTheBase,
         "Possible Medicare wages error detected!"},
        // Ingrid Halvorsen's Medicare wages pass her SS wages, which stopped at the 2026 base.
        {"the sample: a high earner above the base", 6, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("W-2.ydl", "Sample_W-2.wqd");
        const QString first = field(c.page, "ENameL*")->returnContents();
        if (c.change)
            c.change(*this);
        ASSERT_TRUE(nextUntil(c.stage)) << qPrintable(presenter.alertTitles().join(", "));
        for (int press = 0; press < (c.title ? 3 : 1); ++press) {
            presenter.clear();
            const bool shown = window->pageOn() == c.page + 1;
            presenter.answerAlertWith(shown ? "OK" : "Yes");
            status().handleAccept();
            if (!c.title) {
                EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", "));
                EXPECT_EQ(status().stage(), c.stage + 1);
                break;
            }
            ASSERT_EQ(presenter.alertTitles(), QStringList{c.title}) << "press " << press;
            if (c.stage >= 4)   // the wage and rate checks offer Ignore
                EXPECT_EQ(presenter.alerts()[0].buttons,
                          shown ? QStringList({"OK", "Ignore"}) : QStringList({"Yes", "No", "Ignore"}));
            // The finding is the changed statement's.
            EXPECT_TRUE(presenter.alerts()[0].text.contains(first)) << qPrintable(presenter.alerts()[0].text);
            EXPECT_FALSE(presenter.alerts()[0].text.contains("Halvorsen"));
            EXPECT_EQ(status().stage(), c.stage);
            EXPECT_TRUE(window->toolbarItem(Item::NextStage)->isEnabled());
        }
    }
}

// A tipped employee whose wages do not cover the tax on her tips: box 4 and box 6 hold what was
// withheld, box 12 A and B the rest. The rate checks count box 12 A with box 4 and B with box 6,
// so the statement passes every stage.
TEST_F(ReviewTrust, ATippedW2WithTheUncollectedTaxInBox12PassesTheRateChecks)
{
    const auto withTips = [first = 0](const QString& line) mutable {
        if (line.startsWith("PIM\t401(k)"))
            return line + "\r\nPIM\tUncollected SS tax on tips\t30\tTips SS\t3301\r\nPIM\tUncollected Medicare tax on tips\t31\tTips Medi\t3302";
        if (line.startsWith("EMP\t"))
            ++first;
        if (!line.startsWith("GEN\t") || first != 1)
            return line;
        // 500.00 of tips a check, the tax on them not withheld.
        QStringList c = line.split('\t');
        while (c.size() <= 20)
            c << QString();
        c[16] = "500.00";
        c[7] = QString::number(c[7].toDouble() + 500, 'f', 2);
        const QString esi = QStringLiteral("\r\nESI\tOR\t%1\t%2\t500.00\t500.00\t\t%3\t\t\t\t%4\t%5");
        return c.join('\t') + esi.arg(c[1], "30", "31.00", c[19], c[20]) + esi.arg(c[1], "31", "7.25", c[19], c[20]);
    };
    openEdited("W-2.ydl", "Sample_W-2.wqd", withTips);
    // The statement's box 12 holds A and B, and boxes 4 and 6 alone are short of the rates.
    QMap<QString, qint64> box12;
    for (const char* entry : {"12a", "12b", "12c", "12d"})
        box12[field(0, QString(entry) + "1*")->returnContents()] += cents(field(0, QString(entry) + "2*")->returnContents().remove(','));
    const auto amount = [&](const char* name) { return cents(field(0, name)->returnContents().remove(',')); };
    ASSERT_EQ(box12.value("A"), 12 * 3100);
    ASSERT_EQ(box12.value("B"), 12 * 725);
    const qint64 ssTax = ((amount("SS Wages*") + amount("SS Tips*")) * 62 + 500) / 1000;
    const qint64 medicareTax = (amount("Medi Wages*") * 145 + 5000) / 10000;
    ASSERT_GT(ssTax - amount("SS Withheld*"), 100);
    ASSERT_GT(medicareTax - amount("Medi Withheld*"), 100);
    EXPECT_EQ(ssTax, amount("SS Withheld*") + box12.value("A"));
    EXPECT_EQ(medicareTax, amount("Medi Withheld*") + box12.value("B"));
    EXPECT_TRUE(nextUntil(7)) << qPrintable(presenter.alertTitles().join(", "));
}

// An overpayment on line 15 asks whether it goes to the next return or is refunded: the review
// stops there until one of the two boxes is ticked; a balance due asks for neither.
TEST_F(ReviewTrust, A941OverpaymentWithNeitherBoxTickedStopsTheReview)
{
    open("941_Form.ydl", "Sample_941.wqd");
    const qsizetype page2 = pageOf("941_Page_2");
    ASSERT_LT(page2, window->formSet().size());
    window->jumpToPage(page2 + 1);
    window->pageControls()->fieldControl(*field(page2, "CB_Monthly Depositor"))->click();
    window->jumpToPage(1);
    const qint64 line12 = cents(field(0, "Line 12")->returnContents().remove(','));
    const auto accept = [&] {
        presenter.clear();
        presenter.answerAlertWith("OK");
        status().handleAccept();
    };
    type(*field(0, "941 Deposit"), amountOf(line12 + 20002));
    EXPECT_EQ(cents(field(0, "Overpayment")->returnContents().remove(',')), 20002);
    EXPECT_TRUE(field(0, "Balance Due")->returnContents().isEmpty()) << qPrintable(field(0, "Balance Due")->returnContents());
    accept();
    ASSERT_EQ(presenter.alertTitles(), QStringList{"Missing required data!"});
    EXPECT_TRUE(presenter.alerts()[0].text.endsWith("** Field name = Line 15, overpayment: apply to the next return or send a refund **"))
        << qPrintable(presenter.alerts()[0].text);
    EXPECT_EQ(status().stage(), 0);
    window->pageControls()->fieldControl(*field(0, "CB_Send Refund"))->click();
    accept();
    EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", "));
    EXPECT_EQ(status().stage(), 1);
}

// The employees of the filing's header are those of the data file, counted here from its EMP
// records, and the same as the contents' NumEmps.
TEST_F(ReviewTrust, The941HeaderCountsTheEmployeesOfItsDataFile)
{
    const QByteArray data = *platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_941.wqd"));
    const qsizetype employees = data.count("\r\nEMP\t") + (data.startsWith("EMP\t") ? 1 : 0);
    ASSERT_GT(employees, 0);
    ZPRFormWindowController& w = open("941_Form.ydl", "Sample_941.wqd");
    w.setupEFiler();
    ASSERT_TRUE(w.efiler());
    ASSERT_TRUE(w.efiler()->writeHeader(folder + "/header.xml"));
    ASSERT_TRUE(w.efiler()->writeContents(folder + "/efile_content.xml"));
    const QString header = QString::fromUtf8(*platform::readWholeFile(folder + "/header.xml"));
    const QString contents = QString::fromUtf8(*platform::readWholeFile(folder + "/efile_content.xml"));
    const QString count = QString::number(employees);
    EXPECT_TRUE(header.contains("<FormEmployeeCount>" + count + "</FormEmployeeCount>")) << qPrintable(header);
    const QRegularExpression empCount(R"(<ExtendedName>EMPCOUNT</ExtendedName>\s*<ExtendedValue>(\d+)</ExtendedValue>)");
    EXPECT_EQ(empCount.match(header).captured(1), count) << qPrintable(header);
    const QRegularExpression numEmps(R"x(<RptField Name="NumEmps" ItemNum="0" Value="(\d+)" />)x");
    EXPECT_EQ(numEmps.match(contents).captured(1), count);
}

// Merge Data File at the agreed stage: the set goes back to the first stage with its fields open
// and E-File off, and the status window says that the data changed.
TEST_F(ReviewTrust, AMergeAtTheLastStageSendsTheSetBackToTheFirst)
{
    FormWindowServices::shared().handleEFile = [](ZPRFormWindowController&) {};
    ZPRFormWindowController& w = open("941_Form.ydl", "Sample_941.wqd");
    reviewEveryPage();
    ASSERT_TRUE(nextUntil(1));
    presenter.answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    status().handleAccept();
    ASSERT_EQ(status().stage(), 2);
    ASSERT_TRUE(w.toolbarItem(Item::EFile)->isEnabled());
    ASSERT_TRUE(w.formSet().first()->returnFormFields().front()->readOnly);

    const QString again = folder + "/again.wqd";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_941.wqd"), again));
    presenter.clear();
    presenter.answerOpenPanel({again});
    presenter.answerAlertWith("Merge");   // its checks are all in the set already
    w.handleMergeDatafile();
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Duplicate checks detected!"});
    EXPECT_EQ(status().stage(), 0);
    EXPECT_EQ(status().progressValue(), 1);
    EXPECT_FALSE(w.toolbarItem(Item::EFile)->isEnabled());
    EXPECT_FALSE(w.toolbarItem(Item::PreviousStage)->isEnabled());
    EXPECT_TRUE(w.toolbarItem(Item::NextStage)->isEnabled());
    for (const ZPRForm* page : w.formSet())
        for (const auto& f : page->returnFormFields())
            EXPECT_FALSE(f->readOnly && !f->userCantChange) << qPrintable(f->originalTitle);
    EXPECT_EQ(status().labelText(), "The data of this form changed. Review it again from the first step.\n"
                                    "Done reviewing? Click Next Stage to print your copy.");
}

// A merge that adds nothing to the set (a file of only its VER record, a 1099 file merged into a
// 941 set) says so, and the set stays where the review had it.
TEST_F(ReviewTrust, AMergeThatAddsNothingIsToldAndLeavesTheReviewWhereItWas)
{
    ZPRFormWindowController& w = open("941_Form.ydl", "Sample_941.wqd");
    reviewEveryPage();
    ASSERT_TRUE(nextUntil(1));
    const QString label = status().labelText();
    const QString line2 = field(0, "Federal Wages")->returnContents();
    ASSERT_FALSE(line2.isEmpty());
    const QString versionOnly = folder + "/version-only.wqd";
    ASSERT_TRUE(platform::writeFileAtomically(versionOnly, "VER\t3.02\tBrightledger\tBrightledger Payroll 7\r\n"));
    const QString recipients = folder + "/Sample_1099-NEC.wqd";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_1099-NEC.wqd"), recipients));
    for (const QString& path : {versionOnly, recipients}) {
        SCOPED_TRACE(path.toStdString());
        presenter.clear();
        presenter.answerOpenPanel({path});
        w.handleMergeDatafile();
        ASSERT_EQ(presenter.alerts().size(), 1u) << qPrintable(presenter.alertTitles().join(", "));
        EXPECT_EQ(presenter.alerts()[0].title, "Data file not merged!");
        EXPECT_EQ(presenter.alerts()[0].text, QString("The data file \"%1\" holds no records for this form. Nothing was merged.")
                                                  .arg(QFileInfo(path).fileName()));
        EXPECT_EQ(status().stage(), 1);
        EXPECT_EQ(status().labelText(), label);
        EXPECT_EQ(field(0, "Federal Wages")->returnContents(), line2);
    }
}

// Line 12 changed by hand no longer equals page 2's total liability: the review stops on page 2,
// naming both figures; the sample as it is passes.
TEST_F(ReviewTrust, ALine12ThatDiffersFromPage2sTotalStopsTheReview)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "line 8 edited" : "the sample");
        open("941_Form.ydl", "Sample_941.wqd");
        const qsizetype page2 = std::find_if(window->formSet().begin(), window->formSet().end(), [](const ZPRForm* page) {
                                    return page->fileName.startsWith("941_Page_2");
                                }) - window->formSet().begin();
        ASSERT_LT(page2, window->formSet().size());
        // The sample's employer deposits monthly, so page 2 carries the months and their total.
        window->jumpToPage(page2 + 1);
        ZPRFieldControl* monthly = window->pageControls()->fieldControl(*field(page2, "CB_Monthly Depositor"));
        ASSERT_TRUE(monthly);
        monthly->click();
        reviewEveryPage();
        if (edited) {
            ASSERT_TRUE(field(0, "Line 8")->returnContents().isEmpty()
                        || field(0, "Line 8")->decimalValue() == platform::Decimal::zero());
            type(*field(0, "Line 8"), "12.50");
        }
        QString line12 = field(0, "Line 12")->returnContents();
        const QString total = field(page2, "Total Liability")->returnContents();
        presenter.clear();
        presenter.answerAlertWith("No");
        status().handleAccept();
        if (!edited) {
            EXPECT_EQ(line12, total);
            EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", "));
            EXPECT_EQ(status().stage(), 1);
            continue;
        }
        // Line 12 went up by line 8; page 2's months and total stayed.
        EXPECT_EQ(cents(line12.remove(',')) - cents(QString(total).remove(',')), 1250);
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_EQ(presenter.alerts()[0].title, "Total liability error detected!");
        EXPECT_EQ(presenter.alerts()[0].text,
                  QString("The total liability (%1) does not equal line 12 (%2); it must equal it. At least one error "
                          "is on page %3. Do you want to change to that page?")
                      .arg(total, field(0, "Line 12")->returnContents())
                      .arg(page2 + 1));
        EXPECT_EQ(status().stage(), 0);
    }
}

// What the user types that no filing may carry stops the review at its first Next Stage with a
// formatting error on the page that holds it; a date or an amount is marked in its field.
TEST_F(ReviewTrust, ALetterInATINOrAnAmountOrADayThatDoesNotExistStopsTheReview)
{
    struct Case {
        const char* what;
        const char* form;
        const char* sample;
        qsizetype page;
        const char* field;
        const char* typed;
        const char* first;   // the alert's first sentence
        bool marked = false;
    };
    const char* const tin = "This form has one or more EINs or SSNs that are not nine digits.";
    const char* const date = "This form has one or more dates that do not exist.";
    const char* const amount =
        "This form has one or more amounts that were typed with letters or in a notation that cannot be read as an amount.";
    const Case cases[] = {
        {"a recipient's TIN with letters", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 0, "RIN", "12-ABC-x",
         "This form has one or more recipient TINs that are not nine digits."},
        {"a recipient's TIN of eight digits", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 0, "RIN", "12-345678",
         "This form has one or more recipient TINs that are not nine digits."},
        {"a letter in the 941's EIN", "941_Form.ydl", "Sample_941.wqd", 0, "EIN", "93-482715O", tin},
        {"a letter in an SSN of Form 132", "OR_OQ_Form.ydl", "Sample_OR_OQ.wqd", 1, "SSN*", "54l-22-0188", tin},
        {"a letter in a 1099 payer's EIN", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 0, "PayerEIN", "93-48271S0", tin},
        {"letters typed into line 8", "941_Form.ydl", "Sample_941.wqd", 0, "Line 8", "12abc.5x", amount, true},
        {"a letter O for a zero", "941_Form.ydl", "Sample_941.wqd", 0, "Line 8", "12O.50", amount, true},
        {"a comma before the cents", "941_Form.ydl", "Sample_941.wqd", 0, "Line 8", "12,50", amount, true},
        {"a point between thousands and a comma before the cents", "941_Form.ydl", "Sample_941.wqd", 0, "Line 8",
         "1.234,56", amount, true},
        {"a second point", "941_Form.ydl", "Sample_941.wqd", 0, "Line 8", "12.5.0", amount, true},
        {"30 February", "941_Form.ydl", "Sample_941.wqd", 1, "Final Date Wages Paid", "02/30/26", date, true},
        {"month 13, day 45", "941_Form.ydl", "Sample_941.wqd", 1, "Final Date Wages Paid", "13/45/2026", date, true},
        {"a date that exists", "941_Form.ydl", "Sample_941.wqd", 1, "Final Date Wages Paid", "02/28/26", nullptr},
        {"a TIN of either shape", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 0, "RIN", "123-45-6789", nullptr},
        {"an SSN of nine digits on Form 132", "OR_OQ_Form.ydl", "Sample_OR_OQ.wqd", 1, "SSN*", "541-22-0188", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.form, c.sample);
        reviewEveryPage();
        ZPRFormField* typedInto = field(c.page, c.field);
        ASSERT_TRUE(typedInto);
        type(*typedInto, c.typed);
        ASSERT_EQ(typedInto->returnContents(), c.typed);
        // A date or amount field shows its error in the colour of a missing value.
        if (c.marked || !c.first)
            EXPECT_EQ(typedInto->textField->background == QColor::fromRgbF(1, 0, 0, 0.5), c.marked);
        presenter.clear();
        presenter.answerAlertWith(c.page == 0 ? "OK" : "No");
        status().handleAccept();
        if (!c.first) {
            EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", ")) << " "
                                                    << qPrintable(presenter.alerts().empty() ? QString() : presenter.alerts()[0].text);
            EXPECT_EQ(status().stage(), 1);
            continue;
        }
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_EQ(presenter.alerts()[0].title, "Formatting error!");
        const QString where = c.page == 0 ? QString(" At least one error is on the page currently being displayed.")
                                          : QString(" At least one error is on page %1. Do you want to change to that page?")
                                                .arg(c.page + 1);
        // A field without a label is not named by its stored name.
        // An amount kept as typed is named by what it holds, which the clerk finds marked.
        const QString held = c.first == amount ? QString("\r\r** Field holding \"%1\" **").arg(c.typed) : QString();
        EXPECT_EQ(presenter.alerts()[0].text, QString(c.first) + where + held);
        EXPECT_EQ(status().stage(), 0);
    }
}

// A company or contact name with a letter the filing header cannot be written with stops the
// review at its first Next Stage, naming the line and the letter, before any filing is written;
// a letter the header's encoding holds passes.
TEST_F(ReviewTrust, ANameLetterTheFilingHeaderCannotCarryStopsTheReview)
{
    struct Case {
        int column;            // of the data's CMP record
        const char* value;
        const char* named;     // the alert's line and letter; nullptr: passes
    };
    const Case cases[] = {
        {1, "Łukasz Woodworks LLC", "company name \"Łukasz Woodworks LLC\" holds the letter \"Ł\""},
        {24, "Lena Başak", "contact name \"Lena Başak\" holds the letter \"ş\""},
        {1, "Café Müller & Søn LLC", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        open("941_Form.ydl", "Sample_941.wqd", [&](const QString& line) {
            if (!line.startsWith("CMP\t"))
                return line;
            QStringList columns = line.split('\t');
            columns[c.column] = QString::fromUtf8(c.value);
            return columns.join('\t');
        });
        const CompanyRecord* company = ZPRCompanyData::sharedInstance().companyForEIN(window->ein(), false);
        ASSERT_TRUE(company);
        ASSERT_TRUE(company->text(c.column == 1 ? "name" : "contactname") == QString::fromUtf8(c.value));
        reviewEveryPage();
        presenter.clear();
        presenter.answerAlertWith("OK");
        status().handleAccept();
        if (!c.named) {
            EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", "));
            EXPECT_EQ(status().stage(), 1);
            continue;
        }
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_EQ(presenter.alerts()[0].title, "Formatting error!");
        EXPECT_TRUE(presenter.alerts()[0].text.contains(QString::fromUtf8(c.named))) << qPrintable(presenter.alerts()[0].text);
        // The clerk is sent to the menu that carries "Company Information...".
        EXPECT_TRUE(presenter.alerts()[0].text.contains("accessed through the command in the \"Company\" menu."))
            << qPrintable(presenter.alerts()[0].text);
        EXPECT_TRUE(presenter.alerts()[0].text.endsWith("At least one error is on the page currently being displayed."));
        EXPECT_EQ(status().stage(), 0);
        // Save to Archive, reached from the menu at any stage, tells the same before writing anything.
        presenter.clear();
        window->saveToArchive(false);
        EXPECT_EQ(presenter.alertTitles(), QStringList{"Formatting error!"});
        EXPECT_TRUE(window->archiveName().isEmpty());
    }
}

// A legal name too long for its box even in the smallest print stops the review, which names
// the field; the longest that fits smaller passes.
TEST_F(ReviewTrust, ANameTooLongForItsBoxEvenSmallerStopsTheReview)
{
    const QString fits = "Harrow and Pine Fine Woodworking Cooperative Holdings LLC";
    const QString tooLong = fits + " of Portland Oregon and Vancouver Washington Incorporated";
    for (const QString& name : {fits, tooLong}) {
        SCOPED_TRACE(name.toStdString());
        open("941_Form.ydl", "Sample_941.wqd", [&](const QString& line) {
            if (!line.startsWith("CMP\t"))
                return line;
            QStringList columns = line.split('\t');
            columns[1] = name;
            return columns.join('\t');
        });
        ASSERT_EQ(field(0, "CName")->returnContents(), name);
        reviewEveryPage();
        presenter.clear();
        presenter.answerAlertWith("OK");
        status().handleAccept();
        if (name == fits) {
            EXPECT_TRUE(presenter.alerts().empty()) << qPrintable(presenter.alertTitles().join(", "));
            continue;
        }
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_EQ(presenter.alerts()[0].title, "Formatting error!");
        const QString label = field(0, "CName")->fieldHelp().isEmpty() ? "CName" : field(0, "CName")->fieldHelp();
        EXPECT_EQ(presenter.alerts()[0].text,
                  "This form has one or more texts too long for their boxes, even in the smallest print. At least one "
                  "error is on the page currently being displayed.\r\r** Field name = " + label + " **");
        EXPECT_EQ(status().stage(), 0);
    }
}

// A merge of a file the reader refuses (not UTF-8, a lone LF or CR before a record, gone, empty) says
// why, and the set keeps every field of every page, its pages and its review stage.
TEST_F(ReviewTrust, ARefusedMergeLeavesTheSetAsItWas)
{
    ZPRFormWindowController& w = open("W-2.ydl", "Sample_W-2.wqd");
    reviewEveryPage();
    ASSERT_TRUE(nextUntil(1));
    const QList<QStringList> before = values();
    const qint64 pages = w.maxPages();
    const QString label = status().labelText();

    const QByteArray data = sample("Sample_W-2.wqd");
    const qsizetype emp = data.indexOf("\r\nEMP\t");
    ASSERT_GT(emp, 0);
    QByteArray latin1 = data, loneLF = data, loneCR = data;
    const qsizetype name = latin1.indexOf('\t', emp + 6) + 1;   // the first employee's first name
    latin1.insert(name, "\xE9");
    loneLF.remove(emp, 1);
    loneCR.remove(emp + 1, 1);
    struct Case { const char* name; QString path; QString why; };
    const Case cases[] = {
        {"latin1.wqd", write("latin1.wqd", latin1), "it is not UTF-8 text"},
        {"lone-lf.wqd", write("lone-lf.wqd", loneLF), "it mixes line ends: line %1 ends with a line feed alone"},
        {"lone-cr.wqd", write("lone-cr.wqd", loneCR), "it mixes line ends: line %1 ends with a carriage return alone"},
        {"gone.wqd", folder + "/gone.wqd", "it is no longer there"},
        {"empty.wqd", write("empty.wqd", QByteArray()), "it is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.clear();
        presenter.answerOpenPanel({c.path});
        w.handleMergeDatafile();
        ASSERT_EQ(presenter.alerts().size(), 1u) << qPrintable(presenter.alertTitles().join(", "));
        EXPECT_EQ(presenter.alerts()[0].title, "Data file not merged!");
        const QString why = QString(c.why).contains("%1") ? QString(c.why).arg(data.left(emp).count('\n') + 1) : c.why;
        EXPECT_TRUE(presenter.alerts()[0].text.startsWith(
            QString("The data file \"%1\" could not be read: %2").arg(c.name, why)))
            << qPrintable(presenter.alerts()[0].text);
        EXPECT_TRUE(presenter.alerts()[0].text.endsWith("Nothing was merged; the form is as it was."));
        EXPECT_EQ(w.maxPages(), pages);
        EXPECT_EQ(values(), before);
        EXPECT_EQ(status().stage(), 1);
        EXPECT_EQ(status().labelText(), label);
    }
}

// An open whose data file stops part way (a lone CR before its second check) holds nothing of that
// file: the corrected file merged next gives the return its own checks and deposits once, as lines
// 2, 3 and 13 worked out from it, and finds none of its checks already in the form.
TEST_F(ReviewTrust, AMergeAfterAnOpenThatStoppedPartWayCountsNothingTwice)
{
    const QByteArray data = sample("Sample_941.wqd");
    const qsizetype secondCheck = data.indexOf("\r\nGEN\t", data.indexOf("\r\nGEN\t") + 1);
    ASSERT_GT(secondCheck, data.indexOf("\r\nGTO\t"));   // the deposits are read before the stop
    QByteArray loneCR = data;
    loneCR.remove(secondCheck + 1, 1);
    const QString stopped = write("stopped.wqd", loneCR), corrected = write("corrected.wqd", data);
    qint64 wages = 0, withheld = 0, deposits = 0;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QList<QByteArray> columns = line.split('\t');
        if (columns[0] == "GEN") {
            wages += cents(QString::fromLatin1(columns[9]));
            withheld += cents(QString::fromLatin1(columns[10]));
        } else if (columns[0] == "GTO") {
            deposits += cents(QString::fromLatin1(columns[27]));
        }
    }

    window = std::make_unique<ZPRFormWindowController>();
    ASSERT_TRUE(window->openWindowWithPath(forms + "/941_Form.ydl", stopped, false, 0));
    ASSERT_EQ(presenter.alertTitles(), QStringList{"Data file not read!"});
    presenter.clear();
    presenter.answerOpenPanel({corrected});
    presenter.answerAlertWith("Merge");   // were a check of the stopped read still held
    window->handleMergeDatafile();
    EXPECT_EQ(presenter.alertTitles(), QStringList{});
    const auto amount = [&](const char* name) { return cents(field(0, name)->returnContents().remove(',')); };
    EXPECT_EQ(amount("Federal Wages"), wages);
    EXPECT_EQ(amount("Federal Withheld"), withheld);
    EXPECT_EQ(amount("941 Deposit"), deposits);
}

// A merge shows its progress once it has read a while (here at once); its Cancel, or Esc, stops
// the read with part of the file's records read, and the set is as it was: every field of every
// page, its pages and its review stage. The reader's data is too: a merge after it gives what the
// same merge gives a set that never saw the cancelled one.
TEST_F(ReviewTrust, AMergeCancelledFromItsProgressLeavesTheSetAsItWas)
{
    const QString handedOff = write("handed-off.wqd", hand_off_data::payrollData(30, false));
    // Another company's file, whose company fields the merge fills; its first ten employees are
    // the set's last ten, whose checks the cancelled read has begun to add to them.
    const QString other = write("other.wqd", hand_off_data::payrollData(200, false, 521001011 + 37 * 20)
                                                 .replace("Harrow & Pine Woodworks LLC", "Alder Creek Millwork LLC"));
    const auto openSet = [&] {
        window = std::make_unique<ZPRFormWindowController>();
        EXPECT_TRUE(window->openWindowWithPath(forms + "/W-2.ydl", handedOff, false, 0));
        reviewEveryPage();
        EXPECT_TRUE(nextUntil(1));
        return window.get();
    };
    FormWindowServices::shared().mergeProgressShownAfterMs = [] { return qint64(0); };

    ZPRFormWindowController& w = *openSet();
    const QList<QStringList> before = values();
    const qint64 pages = w.maxPages();
    const QString label = status().labelText();
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        presenter.clear();
        QString shown;
        presenter.whenWindowShown([&](QWidget& progressWindow) {
            ProgressWindow* progress = ProgressWindow::current();
            ASSERT_EQ(progress, &progressWindow);
            if (esc)
                testing_support::typeKey(progress, Qt::Key_Escape);
            else
                progress->cancelButton()->click();
            shown = progress->text();
        });
        presenter.answerOpenPanel({other});
        presenter.answerAlertWith("Merge");
        w.handleMergeDatafile();
        EXPECT_EQ(shown, "Merging \"other.wqd\"\nStopping the merge...");
        EXPECT_EQ(ProgressWindow::current(), nullptr);
        EXPECT_EQ(presenter.alertTitles(), QStringList{"Duplicate checks detected!"});
        EXPECT_EQ(w.maxPages(), pages);
        EXPECT_EQ(values(), before);
        EXPECT_EQ(status().stage(), 1);
        EXPECT_EQ(status().labelText(), label);
    }
    presenter.answerOpenPanel({other});
    presenter.answerAlertWith("Merge");
    w.handleMergeDatafile();
    const QList<QStringList> merged = values();
    EXPECT_GT(w.maxPages(), pages);
    EXPECT_EQ(status().stage(), 0);
    EXPECT_NE(values().first().indexOf("CName=Alder Creek Millwork LLC"), -1);

    openSet();
    presenter.answerOpenPanel({other});
    presenter.answerAlertWith("Merge");
    window->handleMergeDatafile();
    EXPECT_EQ(values(), merged);
}

// A W-2 or 1099 set whose data gave it no statement (a file of the header records alone) is
// stopped at the first Next Stage.
TEST_F(ReviewTrust, ASetWithoutStatementsNeverPassesReview)
{
    struct Case { const char* form; const char* sample; const char* firstStatement; };
    for (const Case& c : {Case{"W-2.ydl", "Sample_W-2.wqd", "\r\nEMP\t"},
                          Case{"1099-NEC.ydl", "Sample_1099-NEC.wqd", "\r\nRCP\t"}}) {
        SCOPED_TRACE(c.form);
        const QByteArray data = sample(c.sample);
        const qsizetype first = data.indexOf(c.firstStatement);
        ASSERT_GT(first, 0);
        window = std::make_unique<ZPRFormWindowController>();
        ASSERT_TRUE(window->openWindowWithPath(forms + "/" + c.form, write("header-only.wqd", data.left(first + 2)), false, 0));
        reviewEveryPage();
        presenter.clear();
        status().handleAccept();
        EXPECT_EQ(presenter.alertTitles(), QStringList{"No statement found!"});
        EXPECT_EQ(status().stage(), 0);
    }
}

// The 1099 file the set was opened with, merged again: the merge asks; Cancel leaves the set;
// Merge doubles every recipient, and the review stops the TIN that two statements share.
TEST_F(ReviewTrust, A1099FileMergedIntoItselfIsAskedAndItsDoubledTINsStopTheReview)
{
    ZPRFormWindowController& w = open("1099-NEC.ydl", "Sample_1099-NEC.wqd");
    reviewEveryPage();
    const QList<QStringList> before = values();
    const QByteArray data = sample("Sample_1099-NEC.wqd");
    const qsizetype recipients = data.count("\nRCP\t");
    ASSERT_EQ(recipients, 4);
    const QString again = write("again.wqd", data);

    presenter.clear();
    presenter.answerOpenPanel({again});
    presenter.answerAlertWith("Cancel");
    w.handleMergeDatafile();
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Duplicate recipients detected!");
    EXPECT_TRUE(presenter.alerts()[0].text.startsWith(
        QString("4 of the 4 recipients in the data file \"again.wqd\" are already in this form")))
        << qPrintable(presenter.alerts()[0].text);
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList({"Cancel", "Merge"}));
    EXPECT_EQ(values(), before);

    presenter.clear();
    presenter.answerOpenPanel({again});
    presenter.answerAlertWith("Merge");
    w.handleMergeDatafile();
    QStringList tins;
    for (const ZPRForm* page : w.formSet().mid(0, w.maxPages()))
        for (const ZPRFormField* f : page->fieldsNamed(ZPRForm::FoldedName("RIN")))
            if (f->isMatrix() && !f->returnContents().isEmpty())
                tins << f->returnContents();
    ASSERT_EQ(tins.size(), 2 * recipients);
    // The statement place the last page has left asks for nothing, as on a set opened with the
    // eight recipients.
    const QColor missing = QColor::fromRgbF(1, 0, 0, 0.5);   // the mark of a required field left empty
    const ZPRForm& last = *w.formSet().at(w.maxPages() - 1);
    int spare = 0;
    for (const auto& f : last.returnFormFields())
        if (f->textField && last.fieldInUnusedStatementPlace(*f)) {
            ++spare;
            EXPECT_NE(f->textField->background, missing) << qPrintable(f->originalTitle);
        }
    EXPECT_GT(spare, 0);
    reviewEveryPage();
    presenter.clear();
    presenter.answerAlertWith("OK");
    presenter.answerAlertWith("No");
    status().handleAccept();
    ASSERT_EQ(presenter.alerts().size(), 1u) << qPrintable(presenter.alertTitles().join(", "));
    EXPECT_EQ(presenter.alerts()[0].title, "Duplicate TIN detected!");
    EXPECT_TRUE(presenter.alerts()[0].text.startsWith(QString("The recipient TIN \"%1\" is used for statements #1 and #%2")
                                                          .arg(tins[0]).arg(tins.lastIndexOf(tins[0]) + 1)))
        << qPrintable(presenter.alerts()[0].text);
    EXPECT_EQ(status().stage(), 0);
}

// A recipient's TIN the clerk corrected is named before a merge fills the statements from the
// data again; Cancel keeps the correction.
TEST_F(ReviewTrust, ATypedRecipientTINIsAskedAboutBeforeAMerge)
{
    ZPRFormWindowController& w = open("1099-NEC.ydl", "Sample_1099-NEC.wqd");
    ZPRFormField* tin = field(0, "RIN", 0);
    ASSERT_TRUE(tin);
    const QString given = tin->returnContents();
    type(*tin, "541-33-1299");
    ASSERT_EQ(tin->returnContents(), "541-33-1299");
    const QList<QStringList> before = values();
    // Other recipients: their TINs are none of the set's.
    QString others = QString::fromUtf8(sample("Sample_1099-NEC.wqd"));
    others.replace("541-33-12", "541-44-12").replace("93-1187456", "93-1187999");
    const QString path = write("others.wqd", others.toUtf8());

    presenter.clear();
    presenter.answerOpenPanel({path});
    presenter.answerAlertWith("Cancel");
    w.handleMergeDatafile();
    ASSERT_EQ(presenter.alertTitles(), QStringList{"Typed entries will go!"});
    EXPECT_TRUE(presenter.alerts()[0].text.startsWith(
        "A value was typed on the 1099 statements (541-33-1299: recipient's TIN 541-33-1299). The merge fills it from the "
        "data again."))
        << qPrintable(presenter.alerts()[0].text);
    EXPECT_EQ(values(), before);

    presenter.clear();
    presenter.answerOpenPanel({path});
    presenter.answerAlertWith("Merge");
    w.handleMergeDatafile();
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Typed entries will go!"});
    EXPECT_EQ(field(0, "RIN", 0)->returnContents(), given);
}

// A deposit the clerk typed on line 13 that a merge fills from the data again is told after the
// merge: Put Back gives it back with the balance due it makes, Keep Data keeps the merged figure.
TEST_F(ReviewTrust, AValueTypedOnThe941ThatAMergeFillsAgainIsToldAndCanBePutBack)
{
    for (const QString& answer : {QStringLiteral("Put Back"), QStringLiteral("Keep Data")}) {
        SCOPED_TRACE(answer.toStdString());
        open("941_Form.ydl", "Sample_941.wqd");
        const QString given = field(0, "941 Deposit")->returnContents();
        type(*field(0, "941 Deposit"), "1000");
        const QString typed = field(0, "941 Deposit")->returnContents();
        ASSERT_NE(typed, given);
        presenter.clear();
        presenter.answerOpenPanel({write("again.wqd", sample("Sample_941.wqd"))});
        presenter.answerAlertWith("Merge");   // its checks are the set's
        presenter.answerAlertWith(answer);
        window->handleMergeDatafile();
        ASSERT_EQ(presenter.alertTitles(), QStringList({"Duplicate checks detected!", "Typed values filled again!"}));
        const QString& text = presenter.alerts()[1].text;
        EXPECT_TRUE(text.startsWith("The merge filled a value you typed from the payroll data again (page 1, 941 Deposit: "
                                    "typed " + typed + ", from the data "))
            << qPrintable(text);
        EXPECT_EQ(presenter.alerts()[1].buttons, QStringList({"Put Back", "Keep Data"}));
        const qint64 line12 = cents(field(0, "Line 12")->returnContents().remove(','));
        const qint64 deposit = cents(field(0, "941 Deposit")->returnContents().remove(','));
        if (answer == "Put Back") {
            EXPECT_EQ(field(0, "941 Deposit")->returnContents(), typed);
            EXPECT_EQ(cents(field(0, "Balance Due")->returnContents().remove(',')), line12 - 100000);
        } else {
            EXPECT_NE(field(0, "941 Deposit")->returnContents(), typed);
            EXPECT_TRUE(text.contains("from the data " + field(0, "941 Deposit")->returnContents())) << qPrintable(text);
            EXPECT_EQ(cents(field(0, "Balance Due")->returnContents().remove(',')), std::max<qint64>(line12 - deposit, 0));
        }
    }
}

} // namespace

#endif
