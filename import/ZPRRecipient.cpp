/*
 * Collects the records of one imported recipient and fills the rows of a form page from them. The
 * RCP record has to come first, because reading it clears the amounts, the validity flags and the
 * state rows that the other records then supply. RMG and RNG share some members, so for those the
 * record read last decides. The number of statements a recipient needs follows from his state
 * rows, and fillFromWQD is given one statement at a time, counted from 0.
 */
#include "import/ZPRRecipient.h"

#include "base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "field/ContentObject.h"
#include "field/FieldKinds.h"
#include "field/ZPRFormField.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDPeople.h"
#include "import/ZPRWQDValues.h"

#include <QUuid>

#include <algorithm>

namespace {

// The column has to be exactly one X, in either case; anything else, an X with a space beside it
// included, is false.
bool flag(const QString& column) { return column.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0; }

// The type of a TIN from its text: none for nine zeros or more, an EIN by its hyphen, an ITIN by
// its leading 9, otherwise an SSN. Too short a text keeps the code it came with.
qint64 derivedTINType(const QString& tin, qint64 code)
{
    // Zeros are counted anywhere in the text, so "00-0000000" has nine and gives 4. This test has
    // to stand before the hyphen test, which would otherwise take that text for an EIN.
    if (tin.count(QLatin1Char('0')) >= 9)
        return 4;
    if (tin.size() <= 2)
        return code;
    if (wqd::tinHasEINHyphen(tin))
        return 1;
    return wqd::tinIsITIN(tin) ? 3 : 2;
}

} // namespace

// Columns are fetched with value(), which yields an empty string past the end, so a short record
// needs no padding and leaves the later members empty or false.
void ZPRRecipient::initWithRCP(const QStringList& columns)
{
    tin = columns.value(1);
    tinType = leadingWholeNumber(columns.value(2));
    company = columns.value(3);
    firstName = columns.value(4);
    middleName = columns.value(5);
    lastName = columns.value(6);
    name = columns.value(7);
    additionalNames = columns.value(8);
    address1 = columns.value(9);
    address2 = columns.value(10);
    city = columns.value(11);
    state = columns.value(12);
    zipCode = columns.value(13);
    accountNumber = columns.value(14);
    secondTINNotice = flag(columns.value(15));
    changed = flag(columns.value(16));
    nonUSState = columns.value(17);
    nonUSPostalCode = columns.value(18);
    countryCode = columns.value(19);
    recipientTypeCode = qint32(leadingWholeNumber(columns.value(20)));
    nationalIDNumber = columns.value(21);
    internalID = columns.value(22);
    nationalEIN = columns.value(23);
    electronic1099 = flag(columns.value(24));
    email = columns.value(25);
    fatca = flag(columns.value(26));
    sortText = columns.value(27);
    // Only the codes 0 and 2 are worked out again from the number; any other code stands as it
    // came. A 2 on a number with an EIN hyphen thus becomes 1.
    if (tinType == 0 || tinType == 2)
        tinType = derivedTINType(tin, tinType);
    fullName = wqd::fullName(firstName, middleName, lastName);
    // The identifier is created anew at each call, so reading the same record twice gives two
    // different ones.
    entityID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();

    const Decimal zero = Decimal::zero();
    // A recipient without an RMG or RNG record then shows zeros, and an object used again keeps no
    // amount of its former recipient.
    for (Decimal* amount : {&federalWithheld, &nonEmployeeCompensation, &rents, &royalties, &otherIncome,
                            &fishingBoat, &medicalPayments, &substitutePayments, &cropInsurance, &excessGoldenParachute,
                            &grossProceeds, &section409ADeferrals, &section409AIncome, &fishPurchasedForResale,
                            &stateTaxWithheld, &stateTaxableAmount})
        *amount = zero;
    directSales = RMGValid = RNGValid = RNSValid = false;
    destinationState = QString("");
    // The RNS reader only appends, so rows of an earlier recipient would stay without this.
    RNSRecords.clear();
}

// Replaces every amount the RNG record can also set, along with the direct sales mark and the
// destination state.
void ZPRRecipient::initWithRMG(const QStringList& columns)
{
    rents = wqd::amount(columns.value(1));
    royalties = wqd::amount(columns.value(2));
    otherIncome = wqd::amount(columns.value(3));
    federalWithheld = wqd::amount(columns.value(4));
    fishingBoat = wqd::amount(columns.value(5));
    medicalPayments = wqd::amount(columns.value(6));
    nonEmployeeCompensation = wqd::amount(columns.value(7));
    substitutePayments = wqd::amount(columns.value(8));
    directSales = flag(columns.value(9));
    cropInsurance = wqd::amount(columns.value(10));
    excessGoldenParachute = wqd::amount(columns.value(11));
    grossProceeds = wqd::amount(columns.value(12));
    // Column 13 is passed over, and so is column 17 below; the indexes are therefore not
    // consecutive.
    section409ADeferrals = wqd::amount(columns.value(14));
    section409AIncome = wqd::amount(columns.value(15));
    destinationState = columns.value(16);
    fishPurchasedForResale = wqd::amount(columns.value(18));
    RMGValid = true;
}

// Touches only four values besides its validity flag; the rents, royalties and other amounts of an
// RMG record read before it remain.
void ZPRRecipient::initWithRNG(const QStringList& columns)
{
    nonEmployeeCompensation = wqd::amount(columns.value(1));
    directSales = flag(columns.value(2));
    federalWithheld = wqd::amount(columns.value(3));
    destinationState = columns.value(4);
    RNGValid = true;
}

// Called once for each state, each call adding a row. The amounts stay as the text of the record,
// without conversion to Decimal, and the keys are the ones fillFromWQD looks up.
void ZPRRecipient::initWithRNS(const QStringList& columns)
{
    RNSRecords.append(ZPRRNSRecord{
        {QStringLiteral("RNSPIMID"), columns.value(1)},
        {QStringLiteral("RNSState"), columns.value(2)},
        {QStringLiteral("stateTaxWithheld"), columns.value(3)},
        {QStringLiteral("payersStateID"), columns.value(4)},
        {QStringLiteral("stateTaxableAmount"), columns.value(5)},
    });
    RNSValid = true;
}

// One filled foreign column is enough, even with US as the country. A blank country alone does not
// count as abroad, and blanks around a value are ignored.
bool ZPRRecipient::livesAbroad() const
{
    return !nonUSState.trimmed().isEmpty() || !nonUSPostalCode.trimmed().isEmpty()
           || (!countryCode.trimmed().isEmpty() && countryCode.trimmed().compare(QLatin1String("US"), Qt::CaseInsensitive) != 0);
}

QString ZPRRecipient::displayName() const { return wqd::nameOf(company, fullName, name); }

qsizetype ZPRRecipient::statementCount() const
{
    // Division rounded up, with at least one statement: at two rows each, 0 and 2 records give 1
    // statement, and 3 records give (3 + 1) / 2 = 2.
    return std::max<qsizetype>(1, (RNSRecords.size() + kStateRowsPerStatement - 1) / kStateRowsPerStatement);
}

// The matrix index selects the recipient's place on the page, and the statement selects which of
// his state rows go there. The small helpers differ only in how they wrap a value; they all end in
// row.
void ZPRRecipient::fillFromWQD(ZPRForm& page, qint64 matrixIndex, qsizetype statement) const
{
    const auto row = [&](const QString& fieldName, qint32 contentType, const ContentObject& value) {
        page.fillMatrixFromWQD(fieldName, -2, contentType, value, matrixIndex, true);
    };
    const auto text = [&](const char* fieldName, const QString& value) {
        row(QString::fromLatin1(fieldName), c_ContentType_String, ContentObject::text(value));
    };
    // A check mark travels as the text "1" or "0" under the check box content type.
    const auto box = [&](const char* fieldName, bool value) {
        row(QString::fromLatin1(fieldName), c_ContentType_Checkbox_Value,
            ContentObject::text(QLatin1String(value ? "1" : "0")));
    };
    const auto amount = [&](const char* fieldName, const Decimal& value) {
        row(QString::fromLatin1(fieldName), c_ContentType_Decimal, ContentObject::decimal(value));
    };
    // Sends the value twice, once to the matrix row and once through fillFromWQD.
    const auto rowAndPlain = [&](const char* fieldName, const QString& value) {
        text(fieldName, value);
        page.fillFromWQD(QString::fromLatin1(fieldName), 0, c_ContentType_String, ContentObject::text(value),
                         matrixIndex, false);
    };

    rowAndPlain("RIN", tin);
    rowAndPlain("1099 TinType", QString::number(tinType));
    // With no name to show, the field is not written at all, whereas the address lines below are
    // written even when empty.
    if (const QString recipientName = displayName(); !recipientName.isEmpty())
        text("RecptName1", recipientName);
    text("EntityId", entityID);
    text("RecptAddress1", address1);
    text("RecptAddress2", address2);
    text("RecptCity", city);
    text("RecptState", state);
    // Both fields are given the whole ZIP code; nothing is split here.
    text("RecptZip[xxxxx00000]", zipCode);
    text("RecptZip[000000xxxx]", zipCode);
    // A recipient abroad has his province, country and postal code on the city line, where a
    // recipient at home has his state and ZIP code: on paper and filed (the screen shows the
    // state and ZIP code fields there).
    const bool abroad = livesAbroad();
    if (abroad) {
        text("RecptForeignState", nonUSState);
        text("RecptCountryCode", countryCode);
        text("RecptForeignZip", nonUSPostalCode);
    }
    // Abroad, the state and ZIP code boxes are rightly empty: they are not marked as missing, so
    // the clerk is not asked to type a state over the province on paper.
    for (ZPRFormField* field : page.matrixRowFields(matrixIndex))
        if (field->title == QLatin1String("RecptState") || field->title == QLatin1String("RecptZip")) {
            // Set again for each recipient, so a row that held one from abroad returns to its
            // original setting for one at home. It has to precede checkRequired, and both have to
            // follow the filling of the values above.
            field->notRequired = abroad || field->originalNotRequired;
            field->checkRequired();
        }
    box("CB_FATCA", fatca);
    text("RecptNumber", accountNumber);
    box("CB_2nd TIN", secondTINNotice);

    // A further statement carries only the state rows that did not fit: the amounts are the
    // first statement's.
    if (statement == 0) {
        // On a later statement these fields are left untouched, not set to zero.
        amount("Misc Rents", rents);
        amount("Misc Royalties", royalties);
        amount("Misc Other Income", otherIncome);
        amount("Misc Federal Withheld", federalWithheld);
        amount("Misc Fishing", fishingBoat);
        amount("Misc Medical", medicalPayments);
        amount("Misc Nonemployee", nonEmployeeCompensation);
        amount("Misc Substitute", substitutePayments);
        box("CB_Direct Sales", directSales);
        amount("Misc Crop Insurance", cropInsurance);
        amount("Misc Golden Parachute", excessGoldenParachute);
        amount("Misc Attorney", grossProceeds);
        amount("Misc 409A Deferrals", section409ADeferrals);
        amount("Misc 409A Income", section409AIncome);
        amount("Misc Fish Resale", fishPurchasedForResale);
        // The same amount was sent under its Misc name above: the method does not ask which kind
        // of page it is filling, and offers both sets of names.
        amount("NEC Nonemployee", nonEmployeeCompensation);
        box("CB_Direct Sales", directSales);
        // Box 3 of the 1099-NEC; only a recipient's RMG record carries the amount.
        amount("NEC Golden Parachute", excessGoldenParachute);
        amount("NEC Federal Withheld", federalWithheld);
    }

    // The statement's two state rows, in the order of the records.
    for (qsizetype n = 0; n < kStateRowsPerStatement; ++n) {
        // With three records, statement 1 starts at 1 * 2 + 0 = 2, the third record; its second
        // row would be 3, which is past the end, so the loop stops and that row is not written.
        const qsizetype at = statement * kStateRowsPerStatement + n;
        if (at >= RNSRecords.size())
            break;
        const ZPRRNSRecord& rns = RNSRecords[at];
        // The prefix follows the place on the statement and not the record's number, so the third
        // record appears as the first row of the second statement.
        const QString prefix = n == 0 ? QStringLiteral("NEC1 ") : QStringLiteral("NEC2 ");
        // The keys must be spelled as in initWithRNS. The values go out as strings, just as the
        // record held them, amounts included.
        const auto stateRow = [&](const char* suffix, const char* key) {
            row(prefix + QLatin1String(suffix), c_ContentType_String,
                ContentObject::text(rns.value(QString::fromLatin1(key))));
        };
        stateRow("State", "RNSState");
        stateRow("State WH", "stateTaxWithheld");
        stateRow("State ID", "payersStateID");
        stateRow("State Wages", "stateTaxableAmount");
    }
}
