#pragma once
// Pages for the tests of field presentation and page navigation: FLD records from the columns a
// case sets, a page read from plain records, and the bundled fonts that texts are measured in.
#include "base/BundledFonts.h"
#include "form/FormDefinitionText.h"
#include "form/ZPRAliasManager.h"
#include "form/ZPRForm.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <memory>

namespace window_test {

// Texts are measured in the bundled fonts, registered before any test looks a font up.
class BundledFontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_GT(BundledFonts::registerBundledFonts(), 0); }
};
inline ::testing::Environment* const kBundledFonts = ::testing::AddGlobalTestEnvironment(new BundledFontsEnvironment);

// One FLD record: the given columns, empty ones elsewhere. Columns used here: 1 name, 2 value
// kind, 3 justification, 5 font size, 6 never display, 7 never print, 12 user can't change,
// 13 global variable, 15 field type, 18-21 top, bottom, left, right, 35 font, 36 check-box print mode.
inline QString fld(const std::map<int, QString>& columns)
{
    QStringList line(79);
    line[0] = QStringLiteral("FLD");
    for (const auto& [column, text] : columns)
        line[column] = text;
    return line.join(QLatin1Char('\t'));
}

// A plain text field of 10-point Courier between the record's top and bottom, left and right.
inline QString textField(const QString& name, int top, int bottom, int left, int right,
                         std::map<int, QString> more = {})
{
    std::map<int, QString> columns{{1, name},           {2, QStringLiteral("1")}, {3, QStringLiteral("1")},
                                   {5, QStringLiteral("10")}, {15, QStringLiteral("1")}, {18, QString::number(top)},
                                   {19, QString::number(bottom)}, {20, QString::number(left)},
                                   {21, QString::number(right)}, {35, QStringLiteral("Courier")}};
    for (const auto& [column, text] : more)
        columns[column] = text;
    return fld(columns);
}

// The records of an 8.5 x 11 inch page (612 x 792 points) before `records`; the page names its
// next page (or "None") and may order its keyboard ring itself.
inline QString pageText(const QString& title, const QString& records, const QString& nextPage = QStringLiteral("None"),
                        bool ownKeyboardOrder = false)
{
    QStringList pgv{QStringLiteral("PGV")};
    for (int i = 1; i <= 38; ++i)
        pgv << (i == 16   ? nextPage
                : i == 17 ? QStringLiteral("None")
                : i == 6  ? QString::number(int(ownKeyboardOrder))
                          : QStringLiteral("0"));
    return QStringLiteral("VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n") + pgv.join(QLatin1Char('\t'))
           + QStringLiteral("\nDCN\t%1\t%1\t\t\t\t1\t0\t010125\t010125\tXXXXXX\tFederal\tFE\n").arg(title) + records;
}

// A form window's test starts with fresh user folders, no hooks and no aliases.
inline void startWindowTest()
{
    testing_support::resetUserFolders();
    FormWindowServices::resetShared();
    ZPRAliasManager::resetSharedInstance();
}

// A page on its own, read and finished as the reader finishes it.
inline std::unique_ptr<ZPRForm> readPage(const QString& records, bool ownKeyboardOrder = false)
{
    auto page = std::make_unique<ZPRForm>();
    page->initFormVariables(nullptr);
    FormDefinitionText::read(*page, pageText(QStringLiteral("Test Page"), records, QStringLiteral("None"), ownKeyboardOrder));
    page->handlePostFormLoad();
    page->setLoading(false);
    return page;
}

// The first field of that stored name; null when the page has none.
inline ZPRFormField* fieldNamed(const ZPRForm& page, const QString& name)
{
    for (const auto& field : page.formFields)
        if (field->originalTitle == name)
            return field.get();
    return nullptr;
}

} // namespace window_test
