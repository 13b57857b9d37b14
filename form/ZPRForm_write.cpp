// The record writers of a page and the save of a page as a plain form-definition text.
#include "form/ZPRForm.h"

#include "form/RecordColumns.h"
#include "platform/Clock.h"
#include "platform/SystemLog.h"

using RecordColumns::fromFlag;
using RecordColumns::fromFloat;
using RecordColumns::fromInt;

namespace {

// A neighbouring page's name; no page is written as "None".
QString pageName(const QString& name)
{
    // The substitution is made only on the way out: the page's own member stays empty.
    return name.isEmpty() ? QStringLiteral("None") : name;
}

// A page date ("MM/dd/yyyy" or "N/A") as a DCN column ("MMddyy", "XXXXXX" for none).
QString dcnDate(const QString& text)
{
    // The filler has the same six characters as a written date, so the column keeps its width
    // either way.
    static const QString none = QStringLiteral("XXXXXX");
    // The letter case of N/A does not matter. Text that fails to parse, the empty string included,
    // ends in the same filler further down, so a malformed date never stops the save.
    if (text.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0)
        return none;
    const QDate date = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("MMddyy")) : none;
}

} // namespace

// Success is judged in one place, by closeFile after all the records have been handed over. On
// failure the path and the error text go to the system log and the caller gets only false.
bool ZPRForm::saveFormFile(const QString& path)
{
    // The new object replaces the one a former save left in this member, and it stays there after
    // the return.
    fileObject = std::make_unique<ZPRFileObject>();
    fileObject->openFile(path);
    writeFormDefinition(*fileObject);
    QString error;
    if (fileObject->closeFile(&error))
        return true;
    platform::systemLog(QStringLiteral("Error creating file during save."));
    platform::systemLog(QStringLiteral("%1: %2").arg(path, error));
    return false;
}

// The order of the calls is the order of the records: first those describing the page as a whole,
// then each list in its stored order, with the error checks between the grids and the PNG pictures
// and the notes last. The target is a parameter, so this method neither opens nor closes it.
void ZPRForm::writeFormDefinition(ZPRFileObject& file) const
{
    writeVER(file);
    writeKVB(file);
    // A page that is not certified gets no CRT record at all, rather than one with empty names.
    if (formIsCertified)
        writeCRT(file);
    writePGP(file);
    writePGV(file);
    writeDAT(file);
    writeMMF(file);
    writeCRY(file);
    writeDCN(file);
    for (const auto& optional : optionalForms)
        optional->save(file);
    for (const auto& alias : formAliases)
        alias->save(file);
    for (const auto& line : formLines)
        line->save(file);
    for (const auto& rect : formRects)
        rect->save(file);
    // Texts and fields are handed the page's rules along with the file; the other lists need only
    // the file.
    for (const auto& text : formTexts)
        text->save(file, formRules);
    for (const auto& field : formFields)
        field->save(file, formRules);
    for (const auto& graphic : oldGraphics)
        graphic->save(file);
    for (const auto& matrix : graphicMatrix)
        matrix->save(file);
    writeERR(file);
    for (const auto& png : pngGraphics)
        png->save(file);
    writeNTS(file);
}

void ZPRForm::writeVER(ZPRFileObject& file) const
{
    // The time is that of the save, so two saves of an unchanged page can differ in this record.
    file.writeRecord({QStringLiteral("VER"), fromInt(zprVersionNumber),
                      platform::now().toString(QStringLiteral("MM/dd/yy HH:mm:ss"))});
}

void ZPRForm::writeKVB(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("KVB"), fromFloat(formDesignVersion), formDesignerBuild});
}

void ZPRForm::writeCRT(ZPRFileObject& file) const
{
    file.writeRecord({QStringLiteral("CRT"), crtName1, crtName2, crtName3});
}

void ZPRForm::writePGP(ZPRFileObject& file) const
{
    // The page size may have fractions and goes out as floating-point columns; the resolutions and
    // the form count are whole numbers.
    file.writeRecord({QStringLiteral("PGP"), fromFloat(pageWidth), fromFloat(pageHeight), fromInt(horizontalDPI),
                      fromInt(verticalDPI), fromInt(formsPerPage)});
}

void ZPRForm::writePGV(ZPRFileObject& file) const
{
    const PGVData& p = pgvData;
    // Columns carry no names, so a value is known only by its place: with the tag as column 0
    // there are 38 values, the next page's name at 16 and the previous page's at 17. Inserting or
    // moving a line here shifts the meaning of everything after it.
    file.writeRecord({
        QStringLiteral("PGV"),
        fromFlag(p.queueableReport),
        fromInt(p.numberOfEmployeesPerPage),
        fromFloat(p.lengthOfPageInInches),
        fromInt(p.subtotalAfter),
        fromFlag(p.monthlyBreakout),
        fromFlag(p.dontReorderVertically),
        fromFlag(p.printWarning),
        fromFlag(p.skipUnpaidEmployees),
        fromFlag(p.nextPageIsContinuation),
        fromInt(p.numberOfEmployeesOnNextPage),
        fromFlag(p.supressCommasInNumbers),
        fromFlag(p.requestNewPrintingTemplateOnFirstPage),
        fromFlag(p.dontDisplayInList),
        fromFlag(p.paymentCoupon),
        fromInt(p.formType),
        pageName(fileNameOfNextPage),
        pageName(fileNameOfPreviousPage),
        fromFlag(p.upperCaseAllFields),
        fromFlag(p.formIsNOTCertified),
        fromInt(p.certificationLevel),
        fromFlag(p.pauseBeforePrintingThisPage),
        fromInt(p.checkForm),
        fromFlag(p.formIsntEfileable),
        fromFlag(p.dueDateIsReceivedDate),
        fromFlag(p.alwaysDisplayThisPage),
        fromInt(p.verticalGridSpace),
        fromInt(p.horizontalGridSpace),
        fromInt(p.verticalGridOffset),
        fromInt(p.horizontalGridOffset),
        fromFlag(p.employeesAreSortedBySSN),
        fromInt(p.offSetForAligningFieldsAboveLines),
        fromInt(p.maximumPagesForReport),
        fromFlag(p.formUsesSSNMasking),
        defintionOfMostRecentUpdate,
        fromFlag(p.onlyIncludeEmployeesWithUI),
        fromFlag(p.allowITINs),
        fromFlag(p.hasMixedQuarterlyAnnualData),
        fromFlag(p.promptForQuarterNumber),
    });
}

void ZPRForm::writeDAT(ZPRFileObject& file) const
{
    const DATData& d = datData;
    file.writeRecord({QStringLiteral("DAT"), fromInt(d.payrollDateLimiter), fromInt(d.quorvaneDateLimiter),
                      fromFlag(d.requiresQuarterly), fromFlag(d.requiresMonthly), fromFlag(d.requiresDaily),
                      fromFlag(d.requiresMixedAnnual)});
}

void ZPRForm::writeMMF(ZPRFileObject& file) const
{
    // An empty file name is handed over empty here, unlike the page names of PGV, which become
    // "None".
    file.writeRecord({QStringLiteral("MMF"), descriptionFileName, transmittalLetterFileName,
                      transmittalInstructionsFileName, outputFileName});
}

void ZPRForm::writeCRY(ZPRFileObject& file) const
{
    // The carry fields follow the tag as they are, so the length of this record varies with the
    // list; an empty list leaves the tag alone.
    file.writeRecord(QStringList{QStringLiteral("CRY")} + carryFields);
}

void ZPRForm::writeDCN(ZPRFileObject& file) const
{
    const DCNData& d = dcnData;
    // The columns come from two places: titles, names, notes and dates are members of the page,
    // while the numbers and the form type come from dcnData. The form type is written as text
    // here, whereas PGV writes its own form type as a number.
    file.writeRecord({
        QStringLiteral("DCN"),
        internalTitle,
        secondaryTitle,
        printTemplatesMustMatch,
        designerName,
        formNotes,
        fromInt(d.formVersion),
        fromInt(d.formRevision),
        dcnDate(createdDate),
        dcnDate(modifiedDate),
        dcnDate(expiresDate),
        stringFromFormType(d.formType),
        stateName,
        fromInt(d.category),
        dcnDate(distributionDate),
        fromInt(d.priceClass),
        fromInt(d.totalUIWagesAlternative),
        fromInt(d.hrType),
    });
}

void ZPRForm::writeEVI(ZPRFileObject& file) const
{
    // Without valid data the call writes nothing, not even a bare tag.
    if (eviValid)
        file.writeRecord({QStringLiteral("EVI"), evi_VersionID, evi_UserName, evi_CheckInDate});
}

void ZPRForm::writeERR(ZPRFileObject& file) const
{
    // Each check writes itself, in list order; a page without checks adds nothing.
    for (const auto& check : errorChecks)
        check->save(file);
}

void ZPRForm::writeNTS(ZPRFileObject& file) const
{
    // One record is written for each note, so the notes keep their order and an empty note still
    // takes a record.
    for (const QString& note : designerNotes)
        file.writeRecord({QStringLiteral("NTS"), note});
}
