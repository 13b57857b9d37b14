/*
 * Loads one tax table into memory, from the database or from an XML file, and answers lookups on
 * it. Both loaders hand their rows to setTaxTables, which replaces the list and rebuilds three
 * maps from a key to a row position. Lookups by PIM ID, by state and subcategory, and by name use
 * the maps; those by category walk the rows. The first sharedInstance() call loads the table for
 * taxYearForToday(). Row pointers handed out point into the list, so they last only until the next
 * load or reset.
 */
#include "company/ZPRTaxTableSupport.h"

#include "company/ReferenceValues.h"
#include "company/ZPRDBManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"

#include <pugixml.hpp>

#include <QCollator>

#include <algorithm>

namespace {

// Owns the shared instance through a pointer so that a reset can destroy it and the next
// sharedInstance() can build and load a new one.
std::unique_ptr<ZPRTaxTableSupport>& sharedSlot()
{
    static std::unique_ptr<ZPRTaxTableSupport> instance;
    return instance;
}

// Compares with '0' to '9' directly because QChar::isDigit would also accept the digits of other
// scripts.
bool isFourDigitYear(const QString& text)
{
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Takes its own copy to sort, so the caller's list stays as it is. Texts that the collator ranks
// as equal keep their earlier order, and duplicates remain.
QStringList sortedIgnoringCase(QStringList list)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), collator);
    return list;
}

} // namespace

ZPRTaxTableSupport& ZPRTaxTableSupport::sharedInstance()
{
    std::unique_ptr<ZPRTaxTableSupport>& slot = sharedSlot();
    // Loading happens once, when the object is made. A program that runs on into December keeps
    // the earlier table until initDatabase is called with another year.
    if (!slot) {
        slot = std::make_unique<ZPRTaxTableSupport>();
        slot->initVariables();
    }
    return *slot;
}

void ZPRTaxTableSupport::resetSharedInstance() { sharedSlot().reset(); }

QString ZPRTaxTableSupport::taxYearForToday()
{
    const QDate today = platform::today();
    // The year changes in December, not in January: 30 November 2025 gives "2024", while 1
    // December 2025 and 31 January 2026 both give "2025".
    return QString::number(today.month() == 12 ? today.year() : today.year() - 1);
}

// Leaves the error at NoError whether or not the load found rows, so an empty table is not visible
// through returnLastError.
void ZPRTaxTableSupport::initVariables()
{
    initDatabase(taxYearForToday());
    m_lastError = NoError;
    m_lastErrorString = QString("");
}

void ZPRTaxTableSupport::initDatabase(const QString& yearText)
{
    // An empty year reads the table named without a suffix; "2024" reads "TaxTable2024". A table
    // name cannot be a bound parameter, which is why the year is put into the text and checked
    // first.
    QString table = QStringLiteral("TaxTable");
    if (!yearText.isEmpty()) {
        // The year becomes part of a table name: only four digits may.
        if (!isFourDigitYear(yearText)) {
            platform::systemLog(QStringLiteral("Tax table year \"%1\" is not a four-digit year; no tax table loaded.")
                                    .arg(yearText));
            // Empties the list so that rows of a previously loaded year are not taken for those of
            // the refused one.
            setTaxTables({});
            return;
        }
        table += yearText;
    }
    QList<ZPRTaxTable> rows;
    for (const QStringList& columns :
         ZPRDBManager::sharedInstance().loadDataFromDB(QStringLiteral("select * from \"%1\"").arg(table))) {
        // Rows without a usable tax type are left out here, so list positions can differ from row
        // numbers in the database.
        if (std::optional<ZPRTaxTable> row = ZPRTaxTable::fromColumns(columns))
            rows.append(std::move(*row));
    }
    setTaxTables(std::move(rows));
}

namespace {

// An attribute of the element by its name in any case; "" when it has none.
QString attributeIgnoringCase(const pugi::xml_node& element, const char* name)
{
    for (const pugi::xml_attribute& attribute : element.attributes())
        if (QString::fromUtf8(attribute.name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(attribute.value());
    return QString();
}

// Y, T or a digit 1 to 9 at the start, in either case.
bool truthValue(const QString& text)
{
    const QChar first = text.isEmpty() ? QChar() : text.front().toUpper();
    return first == QLatin1Char('Y') || first == QLatin1Char('T') || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
}

} // namespace

void ZPRTaxTableSupport::initWithPathToTaxTable(const QString& path)
{
    // Clearing first means that each early return below leaves an empty table and not the previous
    // one.
    setTaxTables({});
    QString error;
    const std::optional<QByteArray> bytes = platform::readWholeFile(path, &error);
    if (!bytes) {
        platform::systemLog(QStringLiteral("TaxTables.xml File Error:  %1").arg(error));
        return;
    }
    // The bytes are read as Latin-1, where every byte is a character, and converted to the UTF-8
    // that the parser is told to expect. A byte such as 0xE9 becomes two bytes, so the offset in a
    // parse error counts in the converted text and can lie beyond the matching place in the file.
    const QByteArray text = QString::fromLatin1(*bytes).toUtf8();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.constData(), size_t(text.size()),
                                                               pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        platform::systemLog(QStringLiteral("TaxTables.xml Parse Error:  %1 at offset %2")
                                .arg(QString::fromUtf8(parsed.description())).arg(parsed.offset));
        return;
    }
    pugi::xpath_node_set items;
    try {
        // Element names must match in exact case, unlike the attribute names read below. The query
        // also runs on a document without such elements; it then selects nothing and the table
        // stays empty.
        items = document.select_nodes("./TaxTable/TaxItem");
    } catch (const pugi::xpath_exception& failure) {
        platform::systemLog(QStringLiteral("TaxTables.xml Parse Error, node 2:  %1").arg(QString::fromUtf8(failure.what())));
        return;
    }
    QList<ZPRTaxTable> rows;
    for (const pugi::xpath_node& item : items) {
        const pugi::xml_node element = item.node();
        const auto value = [&element](const char* name) { return attributeIgnoringCase(element, name); };
        // Fields not set below, such as parentTaxType, localCode and country, keep their defaults.
        // Unlike ZPRTaxTable::fromColumns, this path also keeps an item whose tax type is empty or
        // 0.
        ZPRTaxTable row;
        row.taxType = value("taxType");
        row.active = truthValue(value("active"));
        row.combine = truthValue(value("combine"));
        row.linkable = truthValue(value("linkable"));
        row.category = ZPRTaxTable::getCategoryFromString(value("category"));
        row.subCategory = ZPRTaxTable::getSubCategoryFromString(value("subcategory"));
        row.stateName = value("state");
        row.name = value("name");
        row.w2Name = value("w2Name");
        row.wqdTable = value("wqdTable");
        row.formName = value("formName");
        const char* formats[] = {"accountNumberFormat1", "accountNumberFormat2", "accountNumberFormat3",
                                 "accountNumberFormat4", "accountNumberFormat5"};
        // Five formats are read here, so the sixth slot of the row stays empty.
        for (size_t i = 0; i < std::size(formats); ++i)
            row.accountNumberFormats[i] = value(formats[i]);
        row.accountNumberHelp = value("accountNumberHelp");
        rows.append(std::move(row));
    }
    setTaxTables(std::move(rows));
}

// Must agree with KeyEqual: texts that it treats as equal need the same hash, or a lookup could
// search the wrong bucket.
size_t ZPRTaxTableSupport::KeyHash::operator()(const QString& text) const
{
    // FNV-1a over the case-folded characters: equal ignoring case gives equal hashes.
    size_t hash = 1469598103934665603ull;
    for (QChar c : text) {
        // ASCII takes a short way: setting bit 0x20 turns 'A' (0x41) into 'a' (0x61), and
        // characters that are not capitals pass unchanged. Others use Qt's case folding.
        const char16_t folded = c.unicode() < 128 ? char16_t(c.toLatin1() | (c.isUpper() ? 0x20 : 0))
                                                  : c.toCaseFolded().unicode();
        hash = (hash ^ folded) * 1099511628211ull;
    }
    return hash;
}

size_t ZPRTaxTableSupport::KeyHash::operator()(const std::pair<QString, int>& key) const
{
    // Mixes in the number so that the subcategories of one state get different hashes.
    return (*this)(key.first) ^ (size_t(key.second) * 0x9e3779b97f4a7c15ull);
}

bool ZPRTaxTableSupport::KeyEqual::operator()(const QString& a, const QString& b) const
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ZPRTaxTableSupport::KeyEqual::operator()(const std::pair<QString, int>& a, const std::pair<QString, int>& b) const
{
    // Compares the numbers first, which is cheaper and settles many pairs without looking at the
    // text.
    return a.second == b.second && (*this)(a.first, b.first);
}

// The one place that changes the list and its maps together. The maps store positions, so
// replacing, reordering or removing rows without rebuilding them would make lookups answer the
// wrong row.
void ZPRTaxTableSupport::setTaxTables(QList<ZPRTaxTable> rows)
{
    m_taxTables = std::move(rows);
    m_byTaxType.clear();
    m_byStateAndSubCategory.clear();
    m_byName.clear();
    // emplace keeps the first row of each key, as a walk in table order would find it.
    for (qsizetype i = 0; i < m_taxTables.size(); ++i) {
        const ZPRTaxTable& row = m_taxTables[i];
        // If rows 0 and 4 share a tax type, the map keeps 0; row 4 can then be reached only
        // through another key or a walk.
        m_byTaxType.emplace(row.taxType, i);
        m_byStateAndSubCategory.emplace(std::pair(row.stateName, row.subCategory), i);
        m_byName.emplace(row.name, i);
    }
}

// The message pointer may be null when only the number is wanted. Reading does not clear the
// error.
int ZPRTaxTableSupport::returnLastError(QString* message) const
{
    if (message)
        *message = m_lastErrorString;
    return m_lastError;
}

void ZPRTaxTableSupport::setError(Error error, const QString& message)
{
    m_lastError = error;
    m_lastErrorString = message;
}

// The id is matched as text and not as a number, so "012" does not find a row stored as "12".
const ZPRTaxTable* ZPRTaxTableSupport::tableForPIMID(const QString& pimID) const
{
    const auto found = m_byTaxType.find(pimID);
    return found == m_byTaxType.end() ? nullptr : &m_taxTables[found->second];
}

const ZPRTaxTable* ZPRTaxTableSupport::tableForStateAndSubCategory(const QString& state, int subCategory) const
{
    const auto found = m_byStateAndSubCategory.find(std::pair(state, subCategory));
    return found == m_byStateAndSubCategory.end() ? nullptr : &m_taxTables[found->second];
}

// Several rows may share a state and subcategory; the answer is then the tax type of the first in
// table order.
QString ZPRTaxTableSupport::returnPIMIDFromSource(const QString& state, int subCategory) const
{
    const ZPRTaxTable* row = tableForStateAndSubCategory(state, subCategory);
    return row ? row->taxType : QString("");
}

int ZPRTaxTableSupport::returnCategoryFromPIMID(const QString& pimID) const
{
    const ZPRTaxTable* row = tableForPIMID(pimID);
    // 0 is also the category of a row whose word was not recognised, so it does not prove that the
    // id is absent.
    return row ? row->category : 0;
}

int ZPRTaxTableSupport::returnSubCategoryFromPIMID(const QString& pimID) const
{
    const ZPRTaxTable* row = tableForPIMID(pimID);
    return row ? row->subCategory : 0;
}

QString ZPRTaxTableSupport::returnStateFromPIMID(const QString& pimID) const
{
    const ZPRTaxTable* row = tableForPIMID(pimID);
    return row ? row->stateName : QString("");
}

QString ZPRTaxTableSupport::returnW2NameFromPIMID(const QString& pimID) const
{
    const ZPRTaxTable* row = tableForPIMID(pimID);
    return row ? row->w2Name : QString("");
}

// Answers the subcategory number; the category comes from returnCategoryFromPIMID.
int ZPRTaxTableSupport::returnCategoryForPIM(const QString& pimID) const { return returnSubCategoryFromPIMID(pimID); }

// Names are not tied to a state here: when two states use the same name, the first row in the
// table decides. tableForState and tableForLocalState tell them apart.
int ZPRTaxTableSupport::returnSubCategoryFromDescription(const QString& taxName) const
{
    const auto found = m_byName.find(taxName);
    return found == m_byName.end() ? 0 : m_taxTables[found->second].subCategory;
}

QString ZPRTaxTableSupport::returnSubCategoryAsString(int subCategory)
{
    static const char* const kNames[] = {
        "Unknown", "None", "Withholding", "Unemployment Insurance, Company", "Unemployment Insurance, Employee",
        "Disability Insurance, Company", "Disability Insurance, Employee", "Worker's Compensation", "Other",
        "City", "County", "School", "Summary",
    };
    // Entry n belongs to subcategory 30 + n, in the order of the box entries in ZPRTaxTable.cpp.
    // Subcategory 48 takes entry 18 and gives "Box 44".
    static const int kBoxes[] = {6, 7, 8, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26, 44, 46, 52, 55, 56};
    if (subCategory >= 0 && subCategory <= 12)
        return QString::fromLatin1(kNames[subCategory]);
    if (subCategory >= 30 && subCategory <= 52)
        return QStringLiteral("Box %1").arg(kBoxes[subCategory - 30]);
    // Reached for negative numbers, for the gap from 13 to 29 and for those above 52; 0 has its
    // own text, "Unknown".
    return QStringLiteral("(Unknown)");
}

// Adds one entry for each matching row, so a state with three rows in the category appears three
// times.
QStringList ZPRTaxTableSupport::statesOfCategory(int category) const
{
    QStringList states;
    for (const ZPRTaxTable& row : m_taxTables) {
        if (row.category == category)
            states.append(row.stateName);
    }
    return sortedIgnoringCase(states);
}

QStringList ZPRTaxTableSupport::namesOfCategory(int category, const QString& state) const
{
    QStringList names;
    for (const ZPRTaxTable& row : m_taxTables) {
        if (row.category == category && row.stateName.compare(state, Qt::CaseInsensitive) == 0)
            names.append(row.name);
    }
    // Names stay in table order, unlike the sorted states.
    return names;
}

// Walks the rows because no map has category, state and name together as its key. The first row
// that matches all three is answered, or null.
const ZPRTaxTable* ZPRTaxTableSupport::tableOfCategory(int category, const QString& state,
                                                       const QString& taxName) const
{
    for (const ZPRTaxTable& row : m_taxTables) {
        if (row.category == category && row.stateName.compare(state, Qt::CaseInsensitive) == 0
            && row.name.compare(taxName, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

QStringList ZPRTaxTableSupport::taxTableStates() const { return statesOfCategory(kCategoryState); }
QStringList ZPRTaxTableSupport::taxTableLocalStates() const { return statesOfCategory(kCategoryLocal); }
QStringList ZPRTaxTableSupport::taxTypesForState(const QString& state) const
{
    return namesOfCategory(kCategoryState, state);
}
QStringList ZPRTaxTableSupport::taxTypesForLocalState(const QString& state) const
{
    return namesOfCategory(kCategoryLocal, state);
}
const ZPRTaxTable* ZPRTaxTableSupport::tableForState(const QString& state, const QString& taxName) const
{
    return tableOfCategory(kCategoryState, state, taxName);
}
const ZPRTaxTable* ZPRTaxTableSupport::tableForLocalState(const QString& state, const QString& taxName) const
{
    return tableOfCategory(kCategoryLocal, state, taxName);
}

// Tests only the form of the text, not whether the loaded table has such a row; tableForPIMID
// tells that.
bool ZPRTaxTableSupport::isValidTaxTable(const QString& text) { return leadingWholeNumber(text) != 0; }
