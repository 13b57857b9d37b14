// The filing contents "efile_content.xml": the reports of the set, each page one RptPage of the
// element lines its fields write. The file is appended page by page, so that a large set is never
// held in memory whole.
#include "efile/ZPREFiling.h"

#include "base/ZPRUtilities.h"
#include "form/ZPRForm.h"
#include "platform/Clock.h"

#include <QLocale>

bool ZPREFiling::writeContents(const QString& path)
{
    if (!createXMLFile(path))
        return false;
    m_indent = 0;
    m_body.clear();
    openElement(QStringLiteral("<KesnReports>"));
    const QString today = QLocale::c().toString(platform::today(), QStringLiteral("yyyy-MM-dd"));
    std::optional<QString> firstFormName;
    for (const ZPRForm* page : m_formSet)
        if (!page->fileName.isEmpty() && !page->efileInNewDocument && !m_pagesLeftOut.contains(page)) {
            firstFormName = formNameOfFile(page->fileName);
            break;
        }
    openReport(today, m_formState, firstFormName);

    // The row offset runs on over every report, so that item numbers stay unique in the file.
    qint64 rowOffset = 0;
    qint64 pageNum = 0;
    qint64 written = 0;
    for (ZPRForm* page : m_formSet) {
        if (m_pagesLeftOut.contains(page))
            continue;
        if (page->efileInNewDocument) {
            closeElement(QStringLiteral("</KesnReport>"));
            openReport(today, page->stateName, formNameOfFile(page->fileName));
            pageNum = 0;
        }
        addPage(*page, ++pageNum, rowOffset);
        if (!flushAndEmptyBlock(path))
            return false;
        progressAdvance(++written);
    }
    closeElement(QStringLiteral("</KesnReport>"));

    if (m_optionalForm) {
        openReport(today, m_formState, formNameOfFile(m_optionalForm->fileName));
        addPage(*m_optionalForm, 1, rowOffset);
        closeElement(QStringLiteral("</KesnReport>"));
        if (!flushAndEmptyBlock(path))
            return false;
    }
    closeElement(QStringLiteral("</KesnReports>"));
    return flushAndEmptyBlock(path);
}

void ZPREFiling::openReport(const QString& date, const QString& stateName, const std::optional<QString>& formName)
{
    openElement(ZPRUtilities::xmlLine(
        QStringLiteral("<KesnReport Version=\"2.00\" CreateDate=\"%1\" ModifyDate=\"%1\" _statename=\"%2\" >")
            .arg(date, ZPRUtilities::validateXML(stateName))));
    if (!formName)
        return;
    addLine(QStringLiteral("<Form Name=\"%1\" >").arg(ZPRUtilities::validateXML(*formName)));
    addToBlock(QStringLiteral("</Form>"));
}

void ZPREFiling::addPage(ZPRForm& page, qint64 pageNum, qint64& rowOffset)
{
    addLine(QStringLiteral("<RptPage PageNum=\"%1\" FrmPage=\"%2\" >")
                .arg(QString::number(pageNum), ZPRUtilities::validateXML(formNameOfFile(page.fileName))));
    m_body = page.efileForm(m_indent, std::move(m_body), rowOffset, pageNum);
    rowOffset += page.getHighMatrixIndex();
    addToBlock(QStringLiteral("</RptPage>"));
}
