/*
 * Saves pages to real files and checks the bytes, both for saves that work and for saves that must
 * fail without touching the old file. Each test gets a page already set up, a temporary folder and
 * a fixed clock, since the VER record carries the time of the save. The failing saves run through
 * helpers that limit file size or drop privileges and answer with a ChildOutcome; the test then
 * looks at the folder from outside.
 */
#include "form/FormDefinitionText.h"
#include "form/ZPRForm.h"
#include "platform/Clock.h"
#include "platform/SystemLog.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

QString fixture(const QString& name)
{
    QFile file(QStringLiteral(TALLISK_FIXTURES "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves a page of `notes` designer notes under a file-size limit of `limit` bytes, so that the
// write fails part of the way through, as on a full disk; answers what the save answered.
bool saveUnderSizeLimit(ZPRForm& page, const QString& path, int notes, qint64 limit)
{
    for (int note = 0; note < notes; ++note)
        page.designerNotes.append(QStringLiteral("designer note %1").arg(note));
    // Only the outcome Failed becomes false, so a run that ends in any other way makes the
    // callers' EXPECT_FALSE fail.
    return testing_support::runOnFullDisk(limit, [&] { return page.saveFormFile(path); })
           != testing_support::ChildOutcome::Failed;
}

void writeOldFile(const QString& path)
{
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Known bytes that no save would write, so finding them later proves the file was not
    // replaced.
    old.write("old contents\r");
}

class SaveFormFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setNowForTests(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        page.initFormVariables(nullptr);
        folder = testing_support::makeTempFolder(QStringLiteral("save"));
    }
    // The clock setting outlives the fixture and would reach later tests if it weren't taken back.
    void TearDown() override { platform::setNowForTests(std::nullopt); }

    ZPRForm page;
    QString folder;
};

} // namespace

TEST_F(SaveFormFile, FixturePageComesBackInSaveOrderWithoutButtonsAndEvi)
{
    ASSERT_TRUE(FormDefinitionText::read(page, fixture(QStringLiteral("page.txt"))));
    const QString path = folder + QStringLiteral("/941_Sample.ydl copy");
    ASSERT_TRUE(page.saveFormFile(path));

    const QByteArray saved = fileBytes(path);
    EXPECT_FALSE(saved.contains('\n'));
    EXPECT_TRUE(saved.endsWith('\r'));
    QString text = QString::fromUtf8(saved);
    // Saved records end in CR while the fixture has LF, so the line ends are made equal before
    // comparing.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_EQ(text, fixture(QStringLiteral("page_saved.txt")));

    // What was saved reads back into the same page values.
    ZPRForm again;
    again.initFormVariables(nullptr);
    ASSERT_TRUE(FormDefinitionText::read(again, QString::fromUtf8(saved)));
    ZPRFileObject first, second;
    page.writeFormDefinition(first);
    again.writeFormDefinition(second);
    // Only the first nine lines, which hold the page's own records, are compared; the records
    // after them are not.
    const auto pageLines = [](const QByteArray& bytes) { return bytes.split('\r').mid(0, 9); };
    EXPECT_EQ(pageLines(first.contents()), pageLines(second.contents()));
}

TEST_F(SaveFormFile, EmptyPageWritesBareRecords)
{
    ASSERT_TRUE(page.saveFormFile(folder + QStringLiteral("/empty.ydl")));
    const QList<QByteArray> lines = fileBytes(folder + QStringLiteral("/empty.ydl")).split('\r');
    ASSERT_EQ(lines.size(), 9);   // VER KVB PGP PGV DAT MMF CRY DCN, then the empty rest after the last CR
    EXPECT_EQ(lines[0], "VER\t0\t03/05/24 14:07:09");
    EXPECT_EQ(lines[1], "KVB\t0.00\t");
    EXPECT_TRUE(lines[2].startsWith("PGP\t0.00\t0.00\t0\t0\t0"));
    EXPECT_EQ(lines[3].split('\t').size(), 39);
    // An empty page name is written as None, which the reader turns back into empty.
    EXPECT_EQ(lines[3].split('\t')[16], "None");
    EXPECT_EQ(lines[3].split('\t')[17], "None");
    EXPECT_EQ(lines[5], "MMF\t\t\t\t");
    EXPECT_EQ(lines[6], "CRY");
    // Dates that were never set are written as XXXXXX, and type 0 as Federal. The state column
    // stays empty because no DCN record was read to set it.
    EXPECT_EQ(lines[7], "DCN\t\t\t\t\t\t0\t0\tXXXXXX\tXXXXXX\tXXXXXX\tFederal\t\t0\tXXXXXX\t0\t0\t0");
}

TEST_F(SaveFormFile, DatesGoBackToTheirColumnForm)
{
    // Reading a Federal DCN sets the state to FE, which is expected in column 12 below.
    FormDefinitionText::read(page, QStringLiteral("DCN\t\t\t\t\t\t\t\t\t\t\tFederal"));
    page.createdDate = QStringLiteral("12/31/1999");
    page.modifiedDate = QStringLiteral("n/a");
    // Month 31 makes this no date in month/day order, so it is written as XXXXXX like the n/a
    // above.
    page.expiresDate = QStringLiteral("31/12/1999");
    page.distributionDate = QStringLiteral("02/29/2024");
    ZPRFileObject file;
    page.writeDCN(file);
    // The closing CR is cut off so that it doesn't stick to the last column.
    const QList<QByteArray> columns = file.contents().chopped(1).split('\t');
    EXPECT_EQ(columns[8], "123199");
    EXPECT_EQ(columns[9], "XXXXXX");
    EXPECT_EQ(columns[10], "XXXXXX");
    EXPECT_EQ(columns[12], "FE");
    EXPECT_EQ(columns[14], "022924");
}

TEST_F(SaveFormFile, FolderThatCannotBeWrittenKeepsTheOldFile)
{
    using testing_support::ChildOutcome;
    const QString path = folder + QStringLiteral("/page.ydl");
    writeOldFile(path);
    // The user owns the folder: its bits alone decide, and while they allow it the save works.
    testing_support::openToUnprivileged(folder);
    // Shows that an unprivileged save works in this folder, so the failure below can only come
    // from the changed bits. Root would pass over those bits, hence the dropped privileges.
    ASSERT_EQ(testing_support::runUnprivileged([&] { return page.saveFormFile(folder + QStringLiteral("/other.ydl")); }),
              ChildOutcome::Succeeded);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const ChildOutcome saved = testing_support::runUnprivileged([&] { return page.saveFormFile(path); });
    // Write access comes back before the checks, so the folder can be removed even if one fails.
    chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(saved, ChildOutcome::Failed);
    EXPECT_EQ(fileBytes(path), "old contents\r");
}


TEST_F(SaveFormFile, WriteThatFailsHalfWayKeepsTheOldFileAndLogs)
{
    const QString path = folder + QStringLiteral("/page.ydl");
    writeOldFile(path);
    // The text of 2000 notes alone is over 30000 bytes, far beyond the limit of 8192, so the write
    // breaks off after part of it is out.
    EXPECT_FALSE(saveUnderSizeLimit(page, path, 2000, 8192));
    EXPECT_EQ(fileBytes(path), "old contents\r");
    // The half-written file must be gone too, not just kept apart from the old one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("page.ydl")});
    EXPECT_TRUE(fileBytes(platform::systemLogPath()).contains("Error creating file during save."));
}

// A page of a few kilobytes fits the write buffer of the atomic file write: its failing flush
// still stops the save.
TEST_F(SaveFormFile, SmallWriteThatFailsHalfWayKeepsTheOldFile)
{
    const QString path = folder + QStringLiteral("/page.ydl");
    writeOldFile(path);
    EXPECT_FALSE(saveUnderSizeLimit(page, path, 100, 512));
    EXPECT_EQ(fileBytes(path), "old contents\r");
}
