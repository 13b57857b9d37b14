// What the form window does with an open set beyond showing it: the e-filer set up from the
// window, a plain copy of every page, a second data file merged in, the filing stored in the
// filing history or written as a portable file.
#include "window/ZPRFormWindowController.h"

#include "company/ZPRCompanyData.h"
#include "form/ZPRForm.h"
#include "platform/Presenter.h"
#include "window/FormWindowServices.h"
#include "window/ProgressWindow.h"
#include "window/ReviewChecks.h"
#include "window/ZPRFormView.h"
#include "window/ZPRPageControls.h"
#include "window/ZPRStatusWindow.h"

#include <QFileInfo>
#include <QMainWindow>

#include <utility>

namespace {

// Entries named in an alert: the first five, and how many more.
QString listed(const QStringList& entries)
{
    QString text = entries.mid(0, 5).join(QStringLiteral("; "));
    if (entries.size() > 5)
        text += QStringLiteral("; and %1 more").arg(entries.size() - 5);
    return text;
}

} // namespace

void ZPRFormWindowController::setupEFiler()
{
    if (!m_efiler)
        return;
    FormWindowEfiler& efiler = *m_efiler;
    efiler.setFormWindow(m_window);
    efiler.setFormTitle(m_formTitle);
    efiler.setEin(m_ein);
    efiler.setFormSet(m_formSet);
    efiler.setPagesLeftOut(m_formSet.mid(m_maxPages));
    efiler.setWqdSupport(m_wqdSupport ? m_wqdSupport->wqdSupport() : nullptr);
    efiler.setFirstDate(m_wqdSupport ? m_wqdSupport->firstDate() : m_archiveFirstDate);
    efiler.setLastDate(m_wqdSupport ? m_wqdSupport->lastDate() : m_archiveLastDate);
    const ZPRForm* first = m_formSet.value(0);
    efiler.setFormState(first ? QString::fromLatin1(first->dcnData.stateAbbreviation) : QString());
    qint64 year = 0, quarter = 0, month = 0;
    if (m_wqdSupport)
        m_wqdSupport->getWQDDates(year, quarter, month);
    efiler.setWQDDates(year, quarter, month, first ? first->returnFormPeriod() : 0);
    handleCounts();
    efiler.setCounts(m_employeeCount, m_pagesCount, m_statementsCount);
    efiler.setStateStrings(m_stateStrings);
}

bool ZPRFormWindowController::saveForm()
{
    bool failed = false;
    for (ZPRForm* page : m_formSet)
        failed = !page->saveFormFile(page->pathToForm + QStringLiteral(" copy")) || failed;
    return failed;
}

bool ZPRFormWindowController::setCanBeKept(bool withHeader)
{
    // The review's own checks, with its alert naming the field and offering its page: an amount
    // kept as typed would print or file otherwise than the totals add it.
    const ReviewChecks checks({m_formSet, m_maxPages, m_pageOn, [this](qint64 page) { jumpToPage(page); }, m_ein});
    return checks.checkTypedAmounts() && (!withHeader || checks.checkHeaderText());
}

void ZPRFormWindowController::saveToArchive(bool processed)
{
    const auto& store = FormWindowServices::shared().storeInHistory;
    // A filing viewed read-only is never stored again: it would rewrite an entry printed or filed.
    if (!store || m_formIsReadOnly || !setCanBeKept(true))
        return;
    CommandRun run(*this);
    const bool fromHistory = validArchive();
    setupEFiler();
    const CompanyRecord* company = ZPRCompanyData::sharedInstance().companyForEIN(m_ein, false);
    QString name = company ? company->text(QStringLiteral("name")) : QString();
    if (name.isEmpty())
        name = QStringLiteral("Unknown company");
    const QString status = processed ? QStringLiteral("Processed") : QStringLiteral("Not processed");
    QString stored;
    store(*this, name, status, fromHistory ? m_archiveName : QString(), &stored);
    // A new entry is the window's own from now on: its later saves, and a print, update it.
    if (!fromHistory)
        m_archiveName = stored;
}

void ZPRFormWindowController::saveToPortable()
{
    const auto& write = FormWindowServices::shared().writePortableFile;
    if (!write || m_formSet.isEmpty())
        return;
    CommandRun run(*this);
    platform::SavePanel panel;
    panel.fileName = QFileInfo(m_formSet.first()->fileName).completeBaseName() + QStringLiteral(".zip");
    panel.fileTypes = {QStringLiteral("zip")};
    panel.window = m_window;
    const std::optional<QString> path = platform::Presenter::shared().runSavePanel(panel);
    if (!path)
        return;
    platform::TextPrompt prompt;
    prompt.title = QStringLiteral("Password");
    prompt.text = QStringLiteral("The password that opens the portable file:");
    prompt.secret = true;
    prompt.window = m_window;
    const std::optional<QString> password = platform::Presenter::shared().runTextPrompt(prompt);
    if (!password || m_windowIsClosed)
        return;
    setupEFiler();
    write(*this, *path, *password);
}

void ZPRFormWindowController::handleMergeDatafile()
{
    // A filing viewed read-only keeps the figures it was filed with, on screen and in print.
    if (m_formIsReadOnly)
        return;
    CommandRun run(*this);
    platform::OpenPanel panel;
    panel.title = QStringLiteral("Select the additional data file to merge");
    panel.prompt = QStringLiteral("Select");
    panel.message = QStringLiteral("Select the additional data file to merge.");
    panel.fileTypes = {QStringLiteral("wqd"), QStringLiteral("wqx")};
    panel.window = m_window;
    const QStringList chosen = platform::Presenter::shared().runOpenPanel(panel);
    if (chosen.size() == 1 && !m_windowIsClosed)
        mergeDataFile(chosen.first());
}

bool ZPRFormWindowController::mergeIsWanted(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const auto refused = [&](const QString& why) {
        platform::Presenter::shared().alert(
            QStringLiteral("Data file not merged!"),
            QStringLiteral("The data file \"%1\" could not be read: %2. Nothing was merged; the form is as it was.")
                .arg(name, why),
            {QStringLiteral("OK")});
        return false;
    };
    if (!m_wqdSupport || m_formSet.isEmpty())
        return refused(QStringLiteral("this form takes no payroll data"));
    const bool form1099 = m_formSet.first()->formIsA1099();
    const auto preview = m_wqdSupport->previewMerge(path, form1099);
    if (!preview)
        return true;
    if (!preview->unreadable.isEmpty())
        return refused(preview->unreadable);
    if (preview->records == 0) {
        platform::Presenter::shared().alert(
            QStringLiteral("Data file not merged!"),
            QStringLiteral("The data file \"%1\" holds no records for this form. Nothing was merged.").arg(name),
            {QStringLiteral("OK")});
        return false;
    }
    const auto askAnyway = [&](const QString& title, const QString& text) {
        return platform::Presenter::shared().alert(title, text, {QStringLiteral("Cancel"), QStringLiteral("Merge")}) == 1;
    };
    if (form1099 && preview->recipientsAlreadyRead > 0)
        return askAnyway(QStringLiteral("Duplicate recipients detected!"),
                         QStringLiteral("%1 of the %2 recipients in the data file \"%3\" are already in this form (a "
                                        "recipient with the same TIN). Merging adds them a second time. Do you want to "
                                        "merge the file anyway?")
                             .arg(preview->recipientsAlreadyRead)
                             .arg(preview->recipients)
                             .arg(name));
    if (preview->checksAlreadyRead == 0)
        return true;
    return askAnyway(QStringLiteral("Duplicate checks detected!"),
                     QStringLiteral("%1 of the %2 checks in the data file \"%3\" are already in this form (the same "
                                    "employee and check date). Merging adds them a second time. Do you want to merge "
                                    "the file anyway?")
                         .arg(preview->checksAlreadyRead)
                         .arg(preview->checks)
                         .arg(name));
}

void ZPRFormWindowController::mergeDataFile(const QString& chosen)
{
    if (m_formIsReadOnly)
        return;
    // An encrypted file is decrypted before anything of the set changes: when that fails, the
    // set stays as it was.
    QString path = chosen;
    if (QFileInfo(path).suffix().compare(QStringLiteral("wqx"), Qt::CaseInsensitive) == 0) {
        const auto& convert = FormWindowServices::shared().convertWQXFromMerge;
        const std::optional<QString> plain = convert ? convert(path) : std::nullopt;
        if (!plain || m_windowIsClosed)
            return;
        path = *plain;
    }
    if (!m_wqdSupport) {
        if (const auto& makeReader = FormWindowServices::shared().makePayrollDataReader)
            m_wqdSupport = makeReader();
    }
    // A file that cannot be read, adds nothing, or adds again checks or recipients the set holds
    // is looked at before anything of the set changes: the set and its review stay as they were
    // unless the user merges. The entries the clerk typed on W-2 statements go back on their
    // employees after the merge; one that changes an entry of the data, and any other value typed
    // on W-2 or 1099 statements, is filled from the data again, which is asked first.
    const bool w2 = !m_formSet.isEmpty() && m_formSet.first()->formIsAW2();
    W2TypedEntries::BySSN typed;
    const auto wanted = [&] {
        if (!mergeIsWanted(path) || m_windowIsClosed)
            return false;
        const bool form1099 = !w2 && !m_formSet.isEmpty() && m_formSet.first()->formIsA1099();
        if (!w2 && !form1099)
            return true;
        QStringList changed;
        if (w2) {
            typed = W2TypedEntries::typed(W2TypedEntries::entriesOf(m_formSet, m_maxPages), m_filledW2Entries);
            changed = W2TypedEntries::corrections(typed, m_filledW2Entries);
        }
        const QStringList others = W2TypedEntries::otherTyped(m_formSet, m_maxPages);
        if (changed.isEmpty() && others.isEmpty())
            return true;
        const QString statements = w2 ? QStringLiteral("the W-2 statements") : QStringLiteral("the 1099 statements");
        QStringList told;
        if (!changed.isEmpty())
            told.append(QStringLiteral("%1 of the entries typed on %2 change what the payroll data gave (%3).")
                            .arg(changed.size())
                            .arg(statements, listed(changed)));
        if (!others.isEmpty())
            told.append(QStringLiteral("%1 typed on %2 (%3).")
                            .arg(others.size() == 1 ? QStringLiteral("A value was") : QStringLiteral("%1 values were").arg(others.size()))
                            .arg(statements, listed(others)));
        const int answer = platform::Presenter::shared().alert(
            QStringLiteral("Typed entries will go!"),
            QStringLiteral("%1 The merge fills %2 from the data again. Do you want to merge the file anyway?")
                .arg(told.join(QLatin1Char(' ')),
                     changed.size() + others.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")),
            {QStringLiteral("Cancel"), QStringLiteral("Merge")});
        return answer == 1 && !m_windowIsClosed;
    };
    if (!wanted()) {
        if (m_wqdSupport)
            m_wqdSupport->forgetMergePreview();
        return;
    }
    // Values the clerk typed outside the statements: the fill may give them from the data again,
    // which is seen only once it has; they are told then, and can be put back.
    struct TypedValue {
        ZPRForm* page;
        ZPRFormField* field;
        QString typed;
    };
    std::vector<TypedValue> typedValues;
    for (ZPRForm* page : m_formSet.mid(0, m_maxPages))
        if (!page->addedAfterTheFact)
            for (const auto& field : page->returnFormFields())
                if (field->typedInWindow && !field->isMatrix() && field->textField)
                    typedValues.push_back({page, field.get(), field->returnContents()});
    // The pages change only once the file's records are read: a Cancel of the progress until then,
    // or a read that fails, leaves the set and the reader's data as they were.
    bool pagesEmptied = false;
    ZPRForm* shown = m_formView->currentForm();
    const bool shownDropped = shown && shown->addedAfterTheFact;
    const auto emptyPages = [&] {
        pagesEmptied = true;
        // A signing run still open was started on the pages and counts the merge replaces: it
        // ends as Cancel, and a new E-File files the merged set.
        if (m_efiler)
            m_efiler->cancelSigning();
        // The pages the reader added in an earlier read (continuation and matrix pages) go, and
        // with them their places among the matrix pages; the visible count drops by the visible ones.
        if (shownDropped) {
            m_pageControls->clearView();
            m_formView->setCurrentForm(nullptr, m_scrollView);
        }
        for (qsizetype i = m_formSet.size() - 1; i >= 0; --i) {
            ZPRForm* page = m_formSet[i];
            if (page->addedAfterTheFact)
                dropPage(page, i < m_maxPages);
        }
        for (ZPRForm* page : m_formSet)
            page->restoreCalculations();
        // Every row is filled again from all files, the employees in their merged order: a row
        // keeps nothing of the one that held its place before (a box the new one leaves empty
        // stays empty).
        for (ZPRForm* page : m_formSet)
            for (const auto& field : page->returnFormFields())
                if (field->isMatrix()) {
                    field->typedInWindow = false;   // what the clerk typed there was asked about
                    if (!field->returnContents().isEmpty())
                        field->setContentsNoMathChange(QString(), true);
                }
    };
    if (m_wqdSupport && !m_formSet.isEmpty()) {
        // A set that has no data yet (one from the history or a portable file) gets its first
        // read, as an open with the data file would give it.
        const bool firstRead = !m_payrollDataRead;
        if (firstRead) {
            prepareFirstRead(*m_wqdSupport, m_formSet.first()->askForQuarterNumber(), m_efilerVendorCode);
        } else {
            m_wqdSupport->setMerging(true);
            m_wqdSupport->setFormSet(&m_formSet);
        }
        QString ein = m_ein;   // the merged file's company is not the window's
        // A merge that reads longer than a second shows how far it is, with a Cancel.
        const std::unique_ptr<ProgressWindow> progress = ProgressWindow::forMerge(m_window, QFileInfo(chosen).fileName());
        const auto& shownAfter = FormWindowServices::shared().mergeProgressShownAfterMs;
        progress->start(shownAfter ? shownAfter() : ProgressWindow::kMergeShownAfterMs);
        PayrollDataReader::ReadSteps steps;
        steps.progress = [&progress](qint64 bytesRead, qint64 bytes) {
            progress->setSteps(bytes);
            return progress->stepDone(bytesRead);
        };
        steps.recordsRead = [&] {
            progress->finishing(QStringLiteral("Filling the pages..."));
            emptyPages();
        };
        bool cancelled = false;
        // A first read that fails leaves the set as without data, so the next merge is its first read.
        const bool read = m_wqdSupport->readWQDInSteps(path, m_formSet, &m_matrixSet,
                                                       m_efiler ? m_efiler->readerLink() : nullptr, ein, steps, cancelled);
        if (read)
            m_payrollDataRead = true;
        else if (!cancelled)
            tellUnreadablePayrollData();
        if (!pagesEmptied)
            return;
        // The pages the read added are the set's as those of an open are.
        settleReadPages();
        if (firstRead && m_formSet.first()->askForQuarterNumber())
            m_wqdSupport->setProperDatesFromQuarterSelect(m_quarterNumber, m_formSet);
        if (m_pathToWQD)
            for (ZPRForm* page : m_formSet)
                page->fillIDs(m_wqdSupport->payrollDataLink());
    } else {
        emptyPages();
    }
    updatePageNumbers();
    QStringList unplaced;
    if (w2) {
        const W2TypedEntries::BySSN filledBefore = std::exchange(m_filledW2Entries, W2TypedEntries::entriesOf(m_formSet, m_maxPages));
        unplaced = W2TypedEntries::place(typed, filledBefore, m_formSet, m_maxPages);
    }
    runFilledSetPasses(false);
    QStringList filledAgain;
    std::vector<const TypedValue*> replaced;
    for (const TypedValue& value : typedValues) {
        const qsizetype page = m_formSet.indexOf(value.page);
        if (page < 0 || page >= m_maxPages || value.field->returnContents() == value.typed)
            continue;   // a page the set no longer shows files nothing of it
        replaced.push_back(&value);
        const QString& label = value.field->fieldHelp();
        filledAgain.append(QStringLiteral("page %1, %2: typed %3, from the data %4")
                               .arg(page + 1)
                               .arg(label.isEmpty() ? value.field->title : label, value.typed,
                                    value.field->returnContents().isEmpty() ? QStringLiteral("nothing")
                                                                            : value.field->returnContents()));
    }
    if (!replaced.empty()) {
        const int answer = platform::Presenter::shared().alert(
            QStringLiteral("Typed values filled again!"),
            QStringLiteral("The merge filled %1 from the payroll data again (%2). Do you want to put back what you typed?")
                .arg(replaced.size() == 1 ? QStringLiteral("a value you typed")
                                          : QStringLiteral("%1 values you typed").arg(replaced.size()),
                     listed(filledAgain)),
            {QStringLiteral("Put Back"), QStringLiteral("Keep Data")});
        for (const TypedValue* value : replaced) {
            if (answer != 0) {
                value->field->typedInWindow = false;
                continue;
            }
            // Typed again as the clerk typed it, so that what follows from it (the other pages'
            // copies, the sums) follows again.
            value->field->controlTextDidBeginEditing();
            value->field->controlTextDidChange(value->typed);
            value->field->controlTextDidEndEditing();
        }
    }
    // The page shown keeps its place among the pages left, or, when it was dropped, the window
    // shows the page at its number within them.
    const qsizetype place = shownDropped ? -1 : m_formSet.indexOf(m_formView->currentForm());
    if (place >= 0 && place < m_maxPages)
        m_pageOn = place + 1;
    else if (m_maxPages > 0)
        showPage(std::clamp<qint64>(m_pageOn, 1, m_maxPages));
    setPageCounterLabel();
    // What the review agreed to is not what the set now holds.
    if (m_statusWindow)
        m_statusWindow->returnToFirstStage();
    if (!unplaced.isEmpty())
        platform::Presenter::shared().alert(
            QStringLiteral("Typed entries not kept!"),
            QStringLiteral("These entries typed on the W-2 statements found no free place on their employee's statement "
                           "after the merge: %1. Enter them again where they belong.")
                .arg(listed(unplaced)),
            {QStringLiteral("OK")});
}
