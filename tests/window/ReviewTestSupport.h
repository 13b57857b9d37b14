#pragma once
// W-2 pages built in code for the review checks: two statements a page (rows 0 and 1 of the
// matrix fields), filled from a map of field name to the two rows' values.
#include "form/FormDefinitionText.h"
#include "form/ZPRForm.h"

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace review_test {

// The W-2 statement fields every fixture page holds; "EZip*" is the title of its masked name.
inline const QStringList& statementFields()
{
    static const QStringList names{"SSN*", "ENameF*", "MI*", "ENameL*", "EAddress1*", "ECity*", "EState*",
                                   "EZip*[xxxxx00000]", "E1StateWages*", "E1StateID*", "E2StateWages*",
                                   "E2StateID*", "SS Wages*", "SS Tips*", "SS Withheld*", "Medi Wages*",
                                   "Medi Withheld*"};
    return names;
}

// Values of a page: stored name (without mask) to rows 0 and 1.
using Rows = std::map<QString, std::pair<QString, QString>>;

inline std::unique_ptr<ZPRForm> w2Page(const Rows& rows, const QString& extraRecords = QString())
{
    auto page = std::make_unique<ZPRForm>();
    page->initFormVariables(nullptr);
    QStringList lines{QStringLiteral("PGP\t8.50\t11.00\t72\t72\t1")};
    for (const QString& name : statementFields()) {
        QStringList fld(79);
        fld[0] = QStringLiteral("FLD");
        fld[1] = name;
        fld[2] = QStringLiteral("1");
        fld[22] = QStringLiteral("2");
        lines.append(fld.join(QLatin1Char('\t')));
    }
    if (!extraRecords.isEmpty())
        lines.append(extraRecords);
    FormDefinitionText::read(*page, lines.join(QLatin1Char('\n')), false);
    page->setLoading(false);
    for (const auto& field : page->returnFormFields()) {
        const auto it = rows.find(field->originalTitle.section(QLatin1Char('['), 0, 0));
        if (it != rows.end())
            field->setContents(field->matrixIndex == 0 ? it->second.first : it->second.second, true);
    }
    page->viewed = true;
    return page;
}

// A good statement for row 0 and an empty row 1.
inline Rows employee(const QString& ssn, const QString& first, const QString& last)
{
    return {{"SSN*", {ssn, ""}},          {"ENameF*", {first, ""}},   {"ENameL*", {last, ""}},
            {"EAddress1*", {"1 Main St", ""}}, {"ECity*", {"Springfield", ""}}, {"EState*", {"IL", ""}},
            {"EZip*", {"62701", ""}},     {"SS Wages*", {"1000.00", ""}}, {"SS Withheld*", {"62.00", ""}},
            {"Medi Wages*", {"1000.00", ""}}, {"Medi Withheld*", {"14.50", ""}}};
}

struct Set {
    std::vector<std::unique_ptr<ZPRForm>> owned;
    QList<ZPRForm*> pages() const
    {
        QList<ZPRForm*> list;
        for (const auto& page : owned)
            list.append(page.get());
        return list;
    }
};

} // namespace review_test
