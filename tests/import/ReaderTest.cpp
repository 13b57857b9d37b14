// The payroll-data reader on real files: framing fixtures, the VER check, the read sequence, the
// "_" retry, unreadable input and what the employee list of the layer above is handed.
#include "company/ZPRCompanyData.h"
#include "company/ZPRSQLSupport.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/SystemLog.h"
#include "tests/common/TestSupport.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/import/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

using RecordingHost = import_test::PageHost;

class RecordingEfiler : public ZPRWQDEfilerLink {
public:
    void setSourceProgram(const QString& sourceProgram) override { programs.append(sourceProgram); }
    QStringList programs;
};

using import_test::LogWatch;

QString fixture(const char* name) { return QStringLiteral(TALLISK_FIXTURES "/") + name; }

const QByteArray ver = "VER\t3.02\tBrightledger\tBrightledger Payroll 7\r\n";

class Reader : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testing_support::makeTempFolder(QStringLiteral("wqd"));
        firstPage.stateName = QStringLiteral("FE");
        pages = {&firstPage, &secondPage};
        reader.setFormSet(&pages);
        host.setPages(&pages);
        reader.setWindowController(&host);
        reader.setStateStrings(&states);
        reader.setVendorCode(QStringLiteral("ZEL318"));
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(platform::writeFileAtomically(path, bytes));
        return path;
    }
    bool read(const QString& path)
    {
        ein = QString();
        return reader.readWQD(path, *reader.formSet(), nullptr, &efiler, ein);
    }
    import_test::RecordingEmployees& list() const { return *employees.last(); }
    QStringList employeeNames() const { return list().employeeNames(); }
    qsizetype checksOf(qsizetype employee) const { return list().records(ZPRWQDTag::GEN, employee).size(); }

    platform::ScriptedPresenter presenter;
    QString folder;
    ZPRForm firstPage, secondPage;
    ZPRFormArray pages;
    QStringList states;
    RecordingHost host;
    RecordingEfiler efiler;
    import_test::RecordingEmployees::Installation employees;
    ZPRWQDSupport reader;
    QString ein;
};

} // namespace

TEST_F(Reader, FramingFixtures)
{
    const struct {
        const char* file;
        QString program;
        QStringList employees;
        bool dated;   // the DAT record was read
        qsizetype checks;
        std::function<void(const import_test::RecordingEmployees&)> more;
    } cases[] = {
        {"lineends_crlf.wqd", "Brightledger Payroll 7", {"Marisol"}, true, 1, {}},
        // Split at LF: the CR of the only CR LF stays in the last column of its line.
        {"lineends_lf.wqd", "Brightledger Payroll 7\r", {"Marisol"}, true, 1, {}},
        {"lineends_cr.wqd", "Brightledger Payroll 7", {"Marisol"}, true, 1, {}},
        // Two lines joined by one line end, none after the second: both records are read.
        {"two_lines_crlf.wqd", "Brightledger Payroll 7", {}, true, 0,
         [this](const import_test::RecordingEmployees&) { EXPECT_EQ(reader.lastDate()->date(), QDate(2026, 9, 30)); }},
        {"two_lines_lf.wqd", "Brightledger Payroll 7", {}, true, 0, {}},
        // EMP, Emp and emp make employees; " EMP", ";;EMP", unknown tags and empty lines do not.
        {"tags_any_case.wqd", "Brightledger Payroll 7", {"Marisol", "Tobias", "Ada"}, false, 1,
         [this](const import_test::RecordingEmployees& r) {
             EXPECT_EQ(r.records(ZPRWQDTag::GEN, 2).size(), 1);
             EXPECT_EQ(r.items.size(), 1);
             EXPECT_EQ(reader.records().size(), 0);
         }},
        // A 10-column EMP reads as 66 columns; a GEN of 31 columns keeps all of them.
        {"short_and_long.wqd", "Brightledger Payroll 7", {"Rosa"}, false, 1,
         [](const import_test::RecordingEmployees& r) {
             const QStringList emp = r.records(ZPRWQDTag::EMP)[0];
             EXPECT_EQ(emp.size(), 66);
             EXPECT_EQ(emp[9], "051");
             EXPECT_EQ(emp.mid(10), QStringList(56, QString()));
             const QStringList gen = r.records(ZPRWQDTag::GEN)[0];
             EXPECT_EQ(gen.size(), 31);
             EXPECT_EQ(gen[4], "1987.45");
             EXPECT_EQ(gen.last(), "extra");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        reader.setFirstDate(std::nullopt);
        ASSERT_TRUE(read(fixture(c.file)));
        EXPECT_EQ(reader.sourceProgram(), c.program);
        EXPECT_EQ(reader.versionString(), "3.02");
        EXPECT_EQ(employeeNames(), c.employees);
        EXPECT_EQ(reader.firstDate().has_value(), c.dated);
        EXPECT_EQ(list().records(ZPRWQDTag::GEN).size(), c.checks);
        if (c.more)
            c.more(list());
    }
    EXPECT_TRUE(presenter.records().empty());
}

TEST_F(Reader, VersionCheck)
{
    const struct {
        QByteArray version, vendor;
        bool accepted;
        QString vendorCode;
    } cases[] = {
        {"3.02", "Brightledger", true, "ZEL318"},
        {"3.03", "Brightledger", false, "ZEL318"},
        {"3.1", "Brightledger", false, "ZEL318"},
        {"1e3", "Brightledger", false, "ZEL318"},
        {"", "Brightledger", true, "ZEL318"},
        {"abc", "Brightledger", true, "ZEL318"},
        {" 3.02 beta", "Brightledger", true, "ZEL318"},
        {"3.02000001", "Brightledger", true, "ZEL318"},  // the same single-precision value
        {"-7", "Brightledger", true, "ZEL318"},
        {"3.02", "hOLLOWMERE", true, "PWB563"},
        {"3.5", "Hollowmere", false, "PWB563"},
        {"3.02", "Hollowmere Software", true, "ZEL318"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.toStdString() + " " + c.vendor.toStdString());
        reader.setVendorCode(QStringLiteral("ZEL318"));
        presenter.clear();
        const QString path = write("ver.wqd", "VER\t" + c.version + "\t" + c.vendor + "\tLedgerly 4\r\nEMP\tAna\r\n\r\n");
        EXPECT_EQ(read(path), c.accepted);
        EXPECT_EQ(reader.vendorCode(), c.vendorCode);
        EXPECT_EQ(reader.sourceVendor(), QString::fromUtf8(c.vendor));
        EXPECT_EQ(efiler.programs.last(), "Ledgerly 4");
        EXPECT_EQ(list().employees.size(), c.accepted ? 1 : 0);
        ASSERT_EQ(presenter.alerts().size(), c.accepted ? 0u : 1u);
    }
    read(write("ver.wqd", "VER\t3.03\tBrightledger\tLedgerly 4\r\n"));
    const auto alert = presenter.alerts().back();
    EXPECT_EQ(alert.title, "WQD file version conflict!");
    EXPECT_EQ(alert.text, "Found 3.03, can understand up to 3.02; skipping WQD merge. Please select the "
                          "\"Check for updates\" command in the Tallisk menu.");
    EXPECT_EQ(alert.buttons, QStringList{"OK"});
}

TEST_F(Reader, VersionCheckWhereTheRecordStands)
{
    const QString refused = write("mid.wqd", "EMP\tAna\r\nGEN\t07/15/2026\r\nVER\t3.10\r\nEMP\tBen\r\n");
    EXPECT_FALSE(read(refused));
    EXPECT_EQ(employeeNames(), QStringList{"Ana"});
    EXPECT_EQ(checksOf(0), 1);
    // No page is filled or calculated from what came before the refusal.
    EXPECT_TRUE(host.calculated.isEmpty());
    EXPECT_EQ(firstPage.wqdSupportLink, nullptr);

    EXPECT_TRUE(read(write("mid.wqd", "EMP\tAna\r\nVER\t3.02\r\nEMP\tBen\r\n")));
    EXPECT_EQ(employeeNames(), QStringList({"Ana", "Ben"}));
}

TEST_F(Reader, ReadSequenceLinksAndCalculatesEveryPage)
{
    firstPage.stateName = QStringLiteral("OR");
    const QString path = write("q3.wqd", ver + "EMP\tAna\r\n");
    ASSERT_TRUE(read(path));
    EXPECT_EQ(reader.stateName(), "OR");
    EXPECT_EQ(reader.efiler(), &efiler);
    EXPECT_EQ(reader.dataFiles(), QStringList{path});
    EXPECT_EQ(firstPage.wqdSupportLink, &reader);
    EXPECT_EQ(secondPage.wqdSupportLink, &reader);
    const QList<std::pair<ZPRForm*, bool>> expected = {{&firstPage, true}, {&secondPage, true}};
    EXPECT_EQ(host.calculated, expected);
    EXPECT_TRUE(ein.isNull());   // no CMP or PYR record
}

TEST_F(Reader, UnderscoresOfTheFileNameReadAsBlanks)
{
    const QString real = write("Harrow Pine Q3.wqd", ver + "EMP\tAna\r\n");
    LogWatch log;
    ASSERT_TRUE(read(QDir(folder).filePath("Harrow_Pine_Q3.wqd")));
    EXPECT_EQ(reader.dataFiles(), QStringList{real});
    EXPECT_EQ(employeeNames(), QStringList{"Ana"});
    EXPECT_TRUE(log.text().contains("WQD file read from '" + real + "'."));

    // The folders above the file keep their names.
    write("payroll data/Q3.wqd", ver + "EMP\tAna\r\n");
    EXPECT_FALSE(read(QDir(folder).filePath("payroll_data/Q3.wqd")));
}

TEST_F(Reader, UnreadableInput)
{
    const struct {
        const char* name;
        std::optional<QByteArray> bytes;   // none: no file at all
        QString logLine;
    } cases[] = {
        {"missing.wqd", std::nullopt, "WQD File Error (C):  "},
        {"empty.wqd", QByteArray(), "Error reading file '"},
        {"bomonly.wqd", QByteArray("\xEF\xBB\xBF"), "Error reading file '"},
        {"binary.wqd", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452ff00"), "WQD File Error (C):  "},
        {"cutcharacter.wqd", ver + "EMP\tZ\xC3", "WQD File Error (C):  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.bytes ? write(c.name, *c.bytes) : QDir(folder).filePath(c.name);
        host.calculated.clear();
        LogWatch log;
        EXPECT_FALSE(read(path));
        EXPECT_TRUE(log.text().contains(c.logLine + path)) << log.text().toStdString();
        EXPECT_TRUE(host.calculated.isEmpty());
        EXPECT_EQ(reader.records().size(), 0);
        EXPECT_TRUE(reader.dataFiles().isEmpty());
    }
}

TEST_F(Reader, OddButReadableInput)
{
    // Bytes that are UTF-8 but no records are no payroll data; a byte-order mark, and a file cut
    // off inside a record, are read.
    EXPECT_FALSE(read(write("nul.wqd", QByteArray("\0\0\x01\x02\tEMP\n\0\n", 8))));
    EXPECT_EQ(reader.unreadableReason(), "it holds no payroll records");
    EXPECT_EQ(reader.records().size(), 0);
    EXPECT_TRUE(list().employees.isEmpty());

    ASSERT_TRUE(read(write("bom.wqd", "\xEF\xBB\xBF" + ver + "EMP\tAna\r\n")));
    EXPECT_EQ(reader.versionString(), "3.02");

    ASSERT_TRUE(read(write("cut.wqd", ver + "EMP\tAna\r\nEMP\tBen\tQ\tOka")));
    const QStringList last = list().employees.last();
    EXPECT_EQ(last.mid(0, 5), QStringList({"EMP", "Ben", "Q", "Oka", ""}));
    EXPECT_EQ(last.size(), 66);
}

TEST_F(Reader, RecordsBelongToTheirRecipient)
{
    LogWatch log;
    ASSERT_TRUE(read(write("order.wqd", ver + "RMG\t1\r\nRNG\t2\r\nRNS\t3\r\n"
                                              "RCP\t987-65-4322\r\nRNG\t12500.00\r\nRNS\t1037\r\n")));
    const QList<ZPRRecipient>& recipients = reader.rcpManager()->recipients();
    ASSERT_EQ(recipients.size(), 1);
    EXPECT_FALSE(recipients[0].RMGValid);
    EXPECT_EQ(recipients[0].nonEmployeeCompensation.toDouble(), 12500.0);
    EXPECT_EQ(recipients[0].RNSRecords.size(), 1);
    for (const char* tag : {"RMG", "RNG", "RNS"})
        EXPECT_TRUE(log.text().contains(QStringLiteral("Invalid %1 line detected, skipping record.").arg(tag)));
}

TEST_F(Reader, EmployeeRecordsGoToTheEmployeeList)
{
    // In file order, padded to their tags' minimums; the list is told of every file whether it merges.
    ASSERT_TRUE(read(write("first.wqd", ver + "DAT\t2026\t3\r\nGEN\t07/15/2026\r\nEMP\tAna\r\nESI\tOR\r\nELI\tOR\r\n")));
    EXPECT_EQ(list().records(ZPRWQDTag::GEN, -1).size(), 1);
    ASSERT_EQ(list().records(ZPRWQDTag::ESI, 0).size(), 1);
    EXPECT_EQ(list().records(ZPRWQDTag::ESI, 0)[0].size(), 18);
    EXPECT_EQ(list().records(ZPRWQDTag::ELI, 0)[0].size(), 16);
    EXPECT_EQ(list().formDate, &reader.dateObject());
    EXPECT_EQ(list().stateName, "FE");
    // Page 1 of a federal set removes no employee as not applicable; the inactive ones go.
    EXPECT_EQ(list().calls, QStringList{"inactive"});
    reader.setMerging(true);
    ASSERT_TRUE(read(write("second.wqd", ver + "EMP\tBen\r\n")));
    EXPECT_EQ(list().mergingFlags, QList<bool>({false, true}));
    EXPECT_EQ(list().calls, QStringList({"inactive", "sort", "inactive"}));
    EXPECT_EQ(reader.returnEmployeeCount(QString()), 2);

    // A page of a state removes the employees that do not belong to it, before the inactive ones.
    reader.setMerging(false);
    firstPage.stateName = QStringLiteral("OR");
    ASSERT_TRUE(read(write("state.wqd", ver + "EMP\tAna\r\n")));
    EXPECT_EQ(list().calls, QStringList({"remove OR", "inactive"}));
}

// A file read in pieces, each up to the last employee it holds whole, hands the employee list the
// records a read of the whole text hands it, each employee's with it; a VER record that stops the
// read stops it in any piece.
TEST_F(Reader, FileReadInPiecesAsWhole)
{
    const QByteArray people = "EMP\tAna\r\nGEN\t07/15/2026\t100.00\r\nESI\tOR\t07/15/2026\t21\r\n"
                                 "emp\tBj\xC3\xB6rn\tA\nB\r\nGEN\t07/31/2026\r\nELI\tOR\r\nxEMP\tno\r\n"
                                 "EMP\r\nGEN\t08/14/2026\r\n\r\nEMPLOYEE\tno\r\nEmp\tCy\r\nESI\tWA\r\nGEN\tlast";
    const QByteArray texts[] = {
        ver + "DAT\t2026\t3\r\n" + people,
        QByteArray(ver).replace("\r\n", "\n") + QByteArray(people).replace("\r\n", "\n"),
        ver + people.left(people.indexOf("Emp\tCy")) + "VER\t9.99\r\n" + people,
    };
    for (const QByteArray& text : texts) {
        const QString path = write("pieces.wqd", text);
        ZPRWQDSupport whole;
        import_test::RecordingEmployees& wholeList = *employees.last();
        QString wholeEin;
        const bool wholeRead = whole.readRecords(text, wholeEin);
        for (const qint64 piece : {1, 7, 40, 1000}) {
            SCOPED_TRACE(testing::Message() << text.toStdString() << " in pieces of " << piece);
            ZPRWQDSupport pieces;
            import_test::RecordingEmployees& piecesList = *employees.last();
            QString piecesEin;
            EXPECT_EQ(pieces.readRecordsInPieces(path, 0, text.size(), wqd::lineEndOf(text), piecesEin, piece), wholeRead);
            EXPECT_EQ(piecesList.employees, wholeList.employees);
            for (const ZPRWQDTag tag : {ZPRWQDTag::GEN, ZPRWQDTag::ESI, ZPRWQDTag::ELI})
                for (qsizetype employee = -1; employee < wholeList.employees.size(); ++employee)
                    EXPECT_EQ(piecesList.records(tag, employee), wholeList.records(tag, employee));
            EXPECT_EQ(pieces.versionString(), whole.versionString());
        }
    }
}

// In a CR LF file a lone LF stays inside its line, where a field may hold it; one followed by a
// record's tag and a TAB ends a line of a file that mixes line ends, whose next record would be
// lost in a field. The read stops there, with the line it ends named as an editor counts lines,
// also in a file read in pieces.
TEST_F(Reader, ALoneLineFeedBeforeARecordStopsTheReadAndNamesItsLine)
{
    QByteArray many;
    for (int i = 0; many.size() < 3 * ZPRWQDSupport::pieceSize; ++i)
        many += "EMP\tWorker " + QByteArray::number(i) + "\tA\nB\r\nGEN\t07/15/2026\t100.00\r\n";
    const struct {
        const char* label;
        QByteArray text;
        qsizetype employees;   // read: the employees handed over; else -1
    } cases[] = {
        {"company joined to an employee", ver + "CMP\tAcme\nEMP\tAna\r\nEMP\tBen\r\n", -1},
        {"employee joined, lower case", ver + "EMP\tAna\r\nGEN\t07/15/2026\t1.00\nemp\tBen\r\nEMP\tCy\r\n", -1},
        {"after a field's own line feed", ver + "EMP\tAna\tA\nB\nEMP\tBen\r\nEMP\tCy\r\n", -1},
        {"deep in a file read in pieces", ver + many + "EMP\tLast\nEMP\tLost\r\n", -1},
        {"inside fields", ver + "EMP\tAna\tA\nB\r\nEMP\tBen\t\nEMP\r\nEMP\tCy\tx\nEMPLOYEE\tz\n\r\n", 3},
        {"at the end of the file", ver + "EMP\tAna\r\nEMP\tBen\r\nEMP\tCy\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        presenter.clear();
        host.calculated.clear();
        const QString path = write("mixed.wqd", c.text);
        const bool read = this->read(path);
        EXPECT_TRUE(presenter.alerts().empty());
        if (c.employees >= 0) {
            EXPECT_TRUE(read);
            EXPECT_EQ(list().employees.size(), c.employees);
            continue;
        }
        EXPECT_FALSE(read);
        // The line the first lone LF before a tag and a TAB ends, every LF ending a line.
        qsizetype at = c.text.indexOf('\n');
        while (at >= 0 && (c.text[at - 1] == '\r' || !QList<QByteArray>{"CMP\t", "EMP\t"}.contains(c.text.mid(at + 1, 4).toUpper())))
            at = c.text.indexOf('\n', at + 1);
        ASSERT_GT(at, 0);
        const qsizetype line = c.text.left(at).count('\n') + 1;
        EXPECT_EQ(reader.unreadablePath(), path);
        EXPECT_EQ(reader.unreadableReason(), QStringLiteral("it mixes line ends: line %1 ends with a line feed alone, where "
                                                            "its other lines end with a carriage return and a line feed").arg(line));
        EXPECT_TRUE(host.calculated.isEmpty());
    }
}

// A lone CR in a CR LF file is a line end to an editor as a lone LF is: one before a record's tag
// stops the read with the line it ends, counted with the lone LFs in file order. The shipped sample
// with one of its line ends cut to a CR would read two records as one.
TEST_F(Reader, ALoneCarriageReturnBeforeARecordStopsTheReadAndNamesItsLine)
{
    import_test::useResources(import_test::makeResources());
    QByteArray many;
    qsizetype manyLines = 0;
    for (int i = 0; many.size() < 3 * ZPRWQDSupport::pieceSize; ++i, manyLines += 3)
        many += "EMP\tWorker " + QByteArray::number(i) + "\tA\nB\r\nGEN\t07/15/2026\t100.00\r\n";
    QByteArray sample = platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_941.wqd"))
                            .value_or(QByteArray());
    ASSERT_GT(sample.count("\r\n"), 12);
    qsizetype cut = -1;
    for (int i = 0; i < 12; ++i)
        cut = sample.indexOf("\r\n", cut + 1);
    sample.remove(cut + 1, 1);   // line 12 ends with a CR alone
    const struct {
        const char* label;
        QByteArray text;
        qint64 line;   // the line named; 0: read, with `employees`
        qsizetype employees = 0;
    } cases[] = {
        {"company joined to an employee", ver + "CMP\tAcme\rEMP\tAna\r\nEMP\tBen\r\n", 2},
        {"employee joined, lower case", ver + "EMP\tAna\r\nGEN\t07/15/2026\t1.00\remp\tBen\r\n", 3},
        {"after a lone LF of the same line", ver + "EMP\tAna\tA\nB\rEMP\tBen\r\n", 3},
        {"before a lone LF of the same line", ver + "EMP\tAna\tA\rEMP\tBen\nEMP\tCy\r\n", 2},
        {"after a field's own CR", ver + "EMP\tAna\tA\rB\r\nEMP\tBen\rEMP\tCy\r\n", 4},
        {"after a CR that belongs to its line", ver + "EMP\tAna\r\r\nEMP\tBen\rEMP\tCy\r\n", 3},
        {"deep in a file read in pieces", ver + many + "EMP\tLast\rEMP\tLost\r\n", 1 + manyLines + 1},
        {"the sample", sample, 12},
        {"inside fields", ver + "EMP\tAna\tA\rB\r\nEMP\tBen\t\rEMP\r\nEMP\tCy\r\r\n", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        presenter.clear();
        host.calculated.clear();
        const QString path = write("mixed.wqd", c.text);
        const bool read = this->read(path);
        EXPECT_TRUE(presenter.alerts().empty());
        if (!c.line) {
            EXPECT_TRUE(read);
            EXPECT_EQ(list().employees.size(), c.employees);
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(reader.unreadablePath(), path);
        EXPECT_EQ(reader.unreadableReason(), QStringLiteral("it mixes line ends: line %1 ends with a carriage return alone, "
                                                            "where its other lines end with a carriage return and a line feed")
                                                 .arg(c.line));
        EXPECT_TRUE(host.calculated.isEmpty());
    }
}

TEST_F(Reader, StateItemThatTurnsLocalIsReadAsLocalItem)
{
    import_test::RecordingEmployees::esiAnswer = 26;
    ASSERT_TRUE(read(write("local.wqd", ver + "EMP\tAna\r\nESI\tOR\t07/15/2026\t23\t100.00\r\n")));
    const QList<QStringList> eli = list().records(ZPRWQDTag::ELI, 0);
    ASSERT_EQ(eli.size(), 1);
    EXPECT_EQ(eli[0].mid(0, 5), QStringList({"ELI", "OR", "07/15/2026", "26", "100.00"}));
}

TEST(ReaderRecords, StateItemReadAsLocalItem)
{
    QStringList esi{"ESI"};
    for (int i = 1; i <= 17; ++i)
        esi.append(QStringLiteral("c%1").arg(i));
    QStringList eli{"ELI"};
    for (int i = 1; i <= 15; ++i)
        eli.append(QStringLiteral("c%1").arg(i));
    eli.append(QString());
    eli[3] = "26";   // the local item the conversion made
    EXPECT_EQ(ZPRWQDSupport::eliColumnsFromESI(esi, 26), eli);
    // A short ESI record is padded first.
    EXPECT_EQ(ZPRWQDSupport::eliColumnsFromESI({"ESI", "OR", "07/15/2026", "23"}, 26),
              QStringList({"ELI", "OR", "07/15/2026", "26", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(Reader, SampleFileReadsToItsEnd)
{
    import_test::useResources(import_test::makeResources());
    // Every line of the shipped sample is a record of the format, each check of an employee.
    const QString path = QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_941.wqd");
    ASSERT_TRUE(read(path));
    EXPECT_TRUE(presenter.records().empty());
    const QByteArray text = platform::readWholeFile(path).value_or(QByteArray());
    // Every record reached its handler: the version, the period, the company, the payroll items,
    // the company's own records and the employees'.
    const qsizetype company = reader.csiManager()->csiRecords().size() + reader.cliManager()->cliRecords().size()
                              + reader.gtoManager()->gtoItems().size() + reader.ffdManager()->ffdRecords().size()
                              + reader.paymentsManager()->statePayments().size()
                              + reader.paymentsManager()->localPayments().size();
    const qsizetype handled = 3 + qsizetype(reader.PIMItems().size()) + company;
    EXPECT_EQ(reader.records().size(), 0);
    EXPECT_EQ(handled + list().employees.size() + list().items.size(), text.count("\r\n"));
    const qsizetype employees = list().employees.size();
    EXPECT_GE(employees, 3);
    for (qsizetype employee = 0; employee < employees; ++employee)
        EXPECT_GT(checksOf(employee), 0);
    for (ZPRWQDTag tag : {ZPRWQDTag::ESI, ZPRWQDTag::ELI})
        EXPECT_GT(list().records(tag).size(), 0) << int(tag);
    EXPECT_EQ(reader.gtoManager()->gtoItems().size(), 6);
    EXPECT_EQ(reader.paymentsManager()->localPayments().size(), 1);

    EXPECT_EQ(ein, "93-4827150");
    EXPECT_EQ(reader.year(), 2026);
    ASSERT_EQ(reader.PIMItems().size(), 6u);
    // No conversion of the year is in force for Oregon: the statewide transit item stays a state
    // item, reported on the state's quarterly, and TriMet is the one local item.
    const ZPRWQDPIMCode& transit = *reader.PIMItems()[3];
    EXPECT_EQ(transit.title, "OR Statewide Transit");
    EXPECT_EQ(transit.pimIDTaxType, "1150");
    EXPECT_EQ(transit.uniqueIdentifier, "23");
    EXPECT_EQ(ZPRSQLSupport::sharedInstance().returnELIForESIConversion(23), 0);
    EXPECT_EQ(ZPRCompanyData::sharedInstance().getStateIDs(), QStringList{"OR, OR Withholding -- 4827150-3"});
    EXPECT_EQ(ZPRCompanyData::sharedInstance().getLocalIDs().size(), 1);
    import_test::restoreResources();
}
