/*
 * Replaces the services a form window fetches through FormWindowServices with fakes, so that
 * processing runs can be driven and checked in memory. The fixture installs hooks that lend out
 * its own option sheets and build a new reader or e-filer at each call. Both of those write into
 * Seen structs owned by the fixture, so a test can still read the records after the window has
 * dropped the objects. A test sets the wanted answers, calls open to load a form and fill its
 * rows, drives the window, then looks at the records and at the printed PDFs.
 */
#pragma once
// The e-file road of a form window without the program around it: sheets that answer as told,
// a payroll-data reader and an e-filer that record what they are given, and W-2 and 1099 sets
// opened from the sample forms with statements typed into their rows.
#include "form/ZPRForm.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowEfiler.h"
#include "field/ZPRFormField.h"

#include <gtest/gtest.h>
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <map>
#include <memory>
#include <vector>

namespace processing_test {

// Answers are kept per EIN in maps, and the lookups return pointers into them. Adding another EIN
// leaves such a pointer valid, while showing the sheet again for the same EIN overwrites the
// values it points to.
class Sheets : public EFileOptionSheets {
public:
    qint64 w2Option = kPrintOnly, ten99Option = kPrintOnly;
    bool w3Continue = true, continue1096 = true;
    ZPRW3Options w3;
    ZPR1096Options ten96{"Pat Doe", "pat@example.com", "", "(503) 555-0100", "93-4827150", ""};
    QStringList shown;   // "W-2", "1099", "W-3", "1096" in the order the sheets were shown

    // The comma operator first appends the sheet's name to the list, then returns the option, so
    // the showing is recorded whatever the answer is.
    qint64 openW2EFileOptions(QWidget*) override { return shown << "W-2", w2Option; }
    qint64 open1099EFileOptions(QWidget*) override { return shown << "1099", ten99Option; }
    const ZPRW3Options* w3Options(const QString& ein) const override
    {
        const auto found = m_w3.find(ein);
        // An entry counts here only once it is validated; lastW3Options returns whatever is
        // stored. showW3Options is the only writer and marks what it stores, so with this fake the
        // two find the same entries.
        return found != m_w3.end() && found->second.validated ? &found->second : nullptr;
    }
    const ZPRW3Options* lastW3Options(const QString& ein) const override
    {
        const auto found = m_w3.find(ein);
        return found != m_w3.end() ? &found->second : nullptr;
    }
    bool showW3Options(QWidget*, const QString& ein) override
    {
        shown << "W-3";
        // A refused sheet still counts as shown but stores nothing, so an answer given earlier for
        // this EIN stays in force.
        if (w3Continue) {
            m_w3[ein] = w3;
            m_w3[ein].validated = true;
        }
        return w3Continue;
    }
    const ZPR1096Options* options1096(const QString& ein) const override
    {
        const auto found = m_1096.find(ein);
        return found != m_1096.end() ? &found->second : nullptr;
    }
    bool show1096Options(QWidget*, const QString& ein) override
    {
        shown << "1096";
        // As with the W-3 sheet, refusing leaves the earlier answer for this EIN, or none, in
        // place.
        if (continue1096)
            m_1096[ein] = ten96;
        return continue1096;
    }

private:
    std::map<QString, ZPRW3Options> m_w3;
    std::map<QString, ZPR1096Options> m_1096;
};

// The reader of a set: state-list reads answer as told and write the count into the pages.
class Reader : public PayrollDataReader {
public:
    // Holds both the answers a test sets beforehand and the records it reads afterwards. The
    // reader keeps only a reference, so this must outlive it.
    struct Seen {
        bool answer = true;             // what readWQD answers
        qint64 stateCount = 3;          // empCountForState
        std::optional<Payer> payer;
        QString stateName;
        int stateReads = 0;
        bool processing = false, filling = false;   // during the last state-list read
        qsizetype pagesGiven = 0;                   // pages of that read
    };
    explicit Reader(Seen& seen) : m_seen(seen) {}

    ZPRWQDSupport* wqdSupport() override { return nullptr; }
    void setIncludeAll(bool) override {}
    void setFormWindow(QWidget*) override {}
    QString vendorCode() const override { return QString(); }
    void setVendorCode(const QString&) override {}
    void setEmployeesAreSortedBySSN(bool) override {}
    void setUIWagesFrom(qint32) override {}
    void setFormSet(ZPRFormArray*) override {}
    void setAnnualReportQuarterNumber(qint64) override {}
    void setFillingOutStateW2(bool filling) override { m_filling = filling; }
    void setMerging(bool) override {}
    void setStateStrings(const QStringList*) override {}
    void setWindowController(ZPRFormWindowController*) override {}
    void setFirstDate(const std::optional<QDateTime>&) override {}
    void setLastDate(const std::optional<QDateTime>&) override {}
    bool readWQD(const QString&, ZPRFormArray& formSet, const ZPRFormArray*, ZPRWQDEfilerLink*, QString& ein) override
    {
        ein = QStringLiteral("93-4827150");
        // Outside state-list processing the read succeeds at once and leaves no record. Setting
        // answer to false therefore fails state-list reads only, and a set can still be opened
        // with its data.
        if (!m_processing)
            return true;
        ++m_seen.stateReads;
        m_seen.processing = m_processing;
        m_seen.filling = m_filling;
        m_seen.pagesGiven = formSet.size();
        return m_seen.answer;
    }
    void setProperDatesFromQuarterSelect(qint64, ZPRFormArray&) override {}
    void setProcessingStateList(bool processing) override { m_processing = processing; }
    QString stateName() const override { return m_seen.stateName; }
    void setStateName(const QString& state) override { m_seen.stateName = state; }
    qint64 empCountForState(const QString&) const override { return m_seen.stateCount; }
    // Only index 0 can have a payer, so a caller that walks the indexes until none is returned
    // stops after one at most.
    std::optional<Payer> payer(qsizetype index) const override { return index == 0 ? m_seen.payer : std::nullopt; }

private:
    Seen& m_seen;
    bool m_processing = false, m_filling = false;
};

// Takes in what the window hands over and writes no file: header and contents report success, and
// efileForm only notes its option. The outcome of a run is whatever the test put into lastError.
class Efiler : public FormWindowEfiler {
public:
    struct Seen {
        std::vector<qint64> options;   // every efileForm
        ZPRForm* optionalForm = nullptr;
        qint64 pages = 0, statements = 0, employees = 0;
        QStringList states;
        int setups = 0;
        qint64 lastError = 0;   // what every run ends with
    };
    explicit Efiler(Seen& seen) : m_seen(seen) {}
    ZPRWQDEfilerLink* readerLink() override { return nullptr; }
    // Used as the mark of one setup, so setups tells how many times an e-filer was given its
    // window.
    void setFormWindow(QWidget*) override { ++m_seen.setups; }
    void setFormTitle(const QString&) override {}
    void setEin(const QString&) override {}
    void setFormSet(const QList<ZPRForm*>&) override {}
    void setWqdSupport(ZPRWQDSupport*) override {}
    void setFirstDate(const std::optional<QDateTime>&) override {}
    void setLastDate(const std::optional<QDateTime>&) override {}
    void setFormState(const QString&) override {}
    void setStateStrings(const QStringList& states) override { m_seen.states = states; }
    void setOptionalForm(ZPRForm* page) override { m_seen.optionalForm = page; }
    void setVendorCode(const QString&) override {}
    QString vendorCode() const override { return QString(); }
    std::optional<QDateTime> firstDate() const override { return std::nullopt; }
    std::optional<QDateTime> lastDate() const override { return std::nullopt; }
    void setWQDDates(qint64, qint64, qint64, qint64) override {}
    // The order is employees, pages, statements; all three are qint64, so swapped arguments would
    // compile unnoticed.
    void setCounts(qint64 employees, qint64 pages, qint64 statements) override
    {
        m_seen.employees = employees;
        m_seen.pages = pages;
        m_seen.statements = statements;
    }
    bool writeHeader(const QString&) override { return true; }
    bool writeContents(const QString&) override { return true; }
    void efileForm(qint64 option) override { m_seen.options.push_back(option); }
    qint64 lastError() const override { return m_seen.lastError; }
    void cancelSigning() override {}

private:
    Seen& m_seen;
};

// One statement: stored field name (with "*") to value.
using Statement = std::map<QString, QString>;

// Builds distinct, predictable values from n: employee(2) has SSN 123-45-6782, name First2 Last2,
// federal wages 2000.25 and SS wages 2000.10. The cents differ so that the two wage boxes can't be
// mistaken for each other. State amounts are the same for everyone.
inline Statement employee(int n)
{
    const QString d = QString::number(n);
    return {{"SSN*", QStringLiteral("123-45-%1").arg(6780 + n)},
            {"ENameF*", "First" + d},
            {"ENameL*", "Last" + d},
            {"Federal Wages*", QString::number(1000 * n) + ".25"},
            {"SS Wages*", QString::number(1000 * n) + ".10"},
            {"E1State*", "OR"},
            {"E1StateID*", "4827150-3"},
            {"E1StateWages*", "100.05"},
            {"E2StateWages*", "7.00"}};
}

// Writes the statement into the row of the page's matrix fields.
inline void fillRow(ZPRForm& page, qint64 row, const Statement& statement)
{
    // A name occurs once per row on the page, and matrixIndex picks the row. A name or row the
    // page lacks is passed over silently, so a misspelt key leaves its field untouched.
    for (const auto& [name, value] : statement)
        for (ZPRFormField* field : page.fieldsNamed(name))
            if (field->matrixIndex == row)
                field->setContents(value, true);
}

class ProcessingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        // The reset must come before the hooks are set, or it would drop them; the window is made
        // last, when all of them are in place.
        FormWindowServices::resetShared();
        forms = testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
        FormWindowServices::shared().optionSheets = [this] { return static_cast<EFileOptionSheets*>(&sheets); };
        FormWindowServices::shared().makeEfiler = [this] { return std::make_unique<Efiler>(efiled); };
        FormWindowServices::shared().makePayrollDataReader = [this] { return std::make_unique<Reader>(read); };
        const QString data = testing_support::makeTempFolder(QStringLiteral("data"));
        wqd = data + "/set.wqd";
        // Opening for writing creates an empty file, closed when SetUp returns. The fake reader
        // never looks into it, so the path is all that matters.
        QFile file(wqd);
        file.open(QIODevice::WriteOnly);
        pdfFolder = testing_support::makeTempFolder(QStringLiteral("pdf"));
        pdf = std::make_unique<ZPRPdfPrintService>(pdfFolder);
        owned = std::make_unique<ZPRFormWindowController>();
    }
    void TearDown() override
    {
        // The window goes first, while the print service and the hooks still exist. The hooks
        // capture this fixture, so they are cleared before it is destroyed.
        owned.reset();
        pdf.reset();
        FormWindowServices::resetShared();
    }

    // The set of the form file with the statements, two a page; pages past the first are
    // further copies of the form's page.
    bool open(const QString& form, const std::vector<Statement>& statements, bool withData = true)
    {
        ZPRFormWindowController& window = *owned;
        if (!window.openWindowWithPath(forms + "/" + form, withData ? wqd : QString(), false, 0))
            return false;
        // Rounds up to two statements a page, with at least one page: 0, 1 or 2 statements give 1
        // page, 3 give 2, 5 give 3.
        const qsizetype pages = std::max<qsizetype>(1, qsizetype((statements.size() + 1) / 2));
        // Starts from the pages the form file already brought, so only the shortfall is appended.
        for (qsizetype p = window.formSet().size(); p < pages; ++p) {
            ZPRForm* page = nullptr;
            if (!window.readFormFile(false, &page, forms + "/" + form, ZPRFormWindowController::kAppendPage, false))
                return false;
        }
        for (size_t i = 0; i < statements.size(); ++i)
            fillRow(*window.formSet()[qsizetype(i / 2)], qint64(i % 2), statements[i]);
        // Comes after the filling, so that the counts are taken with the statements already in
        // their rows.
        window.handleCounts();
        return true;
    }

    // Every PDF page count, in job order.
    std::vector<int> jobSheets() const
    {
        std::vector<int> counts;
        for (const auto& job : pdf->jobs())
            counts.push_back(pdfPages(job.path));
        return counts;
    }
    static int pdfPages(const QString& path)
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        info.waitForFinished(60000);
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        static const QRegularExpression pages(QStringLiteral(R"(Pages:\s+(\d+))"));
        const auto match = pages.match(text);
        // Zero means that no page count could be read, for example because pdfinfo did not start
        // or the file is missing.
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    static QString pdfText(const QString& path)
    {
        QProcess text;
        // The final "-" sends the text to standard output, and -layout keeps words in their
        // printed columns. If the tool can't start, the result is an empty string.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        text.waitForFinished(60000);
        return QString::fromUtf8(text.readAllStandardOutput());
    }
    ZPRFormWindowController& window() { return *owned; }

    platform::ScriptedPresenter presenter;
    Sheets sheets;
    Reader::Seen read;
    Efiler::Seen efiled;
    QString forms, wqd, pdfFolder;
    std::unique_ptr<ZPRPdfPrintService> pdf;
    // Declared last, so it is destroyed before the sheets, the records and the print service even
    // if TearDown did not release it.
    std::unique_ptr<ZPRFormWindowController> owned;
};

} // namespace processing_test
