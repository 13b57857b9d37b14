#include "window/ZPRFormPrintView.h"

#include "form/ZPRForm.h"
#include "window/ZPRPrintOverridesWindowController.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

ZPRFormPrintView::ZPRFormPrintView()
{
    const auto& offsets = ZPRPrintOverridesWindowController::sharedInstance();
    m_verticalOffset = offsets.vOffset() * 72.0f + 25.0f;
    m_horizontalOffset = -offsets.hOffset() * 72.0f - 20.0f;
}

qint64 ZPRFormPrintView::formCount() const
{
    return m_makeSheet ? std::max<qint64>(m_formCount, 0) : std::clamp<qint64>(m_formCount, 0, m_formSet.size());
}

std::optional<QRectF> ZPRFormPrintView::rectForPage(qint64 n)
{
    if (n < 1 || n > formCount())
        return std::nullopt;
    // A made sheet is the current page already.
    if (!m_makeSheet)
        m_currentForm = m_formSet[n - 1];
    if (!m_currentForm)
        return std::nullopt;
    return QRectF(m_horizontalOffset, m_verticalOffset, m_currentForm->pageWidthInPoints(),
                  m_currentForm->pageHeightInPoints());
}

QPageLayout::Orientation ZPRFormPrintView::orientationFor(const ZPRForm& page)
{
    return page.pageWidthInPoints() > page.pageHeightInPoints() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QPageSize ZPRFormPrintView::paperFor(const ZPRForm& page)
{
    const double width = page.pageWidthInPoints(), height = page.pageHeightInPoints();
    // Upright, named where a standard paper has the size: the printer then takes its tray.
    const QSizeF upright(std::min(width, height), std::max(width, height));
    const QPageSize::PageSizeId id = QPageSize::id(upright, QPageSize::Point, QPageSize::FuzzyOrientationMatch);
    return id != QPageSize::Custom ? QPageSize(id) : QPageSize(upright, QPageSize::Point);
}

bool ZPRFormPrintView::print(QPrinter& printer, const std::function<void(const ZPRForm& page)>& sheetPrinted,
                             const std::function<bool(qint64 n)>& goOn)
{
    const qint64 sheets = formCount();
    if (sheets == 0)
        return false;
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(), QPageLayout::Point);
    QPainter painter;
    std::unique_ptr<ZPRForm> made;
    // A made sheet goes with the job, however it ends: the view keeps no pointer to it.
    struct DropMade {
        ZPRFormPrintView& view;
        ~DropMade()
        {
            if (view.m_makeSheet)
                view.m_currentForm = nullptr;
        }
    } dropMade{*this};
    for (qint64 n = 1; n <= sheets; ++n) {
        if (m_makeSheet) {
            // The sheet before goes once this one is made: pages made alike share what one
            // change made of their elements while one of them still holds it.
            std::unique_ptr<ZPRForm> next = m_makeSheet(n);
            made = std::move(next);
            m_currentForm = made.get();
            if (!m_currentForm) {
                if (n == 1)
                    return false;
                break;
            }
        }
        rectForPage(n);
        // Each sheet is the page's own paper (a Letter form on Letter, whatever the printer's
        // default), so that nothing is shrunk to fit; a new size and orientation take effect with
        // the next sheet begun.
        printer.setPageSize(paperFor(*m_currentForm));
        printer.setPageOrientation(orientationFor(*m_currentForm));
        if (n == 1 ? !painter.begin(&printer) : !printer.newPage())
            return false;
        painter.save();
        const double pointsToDevice = printer.resolution() / 72.0;
        painter.scale(pointsToDevice, pointsToDevice);
        drawSheet(painter, printer.pageLayout().fullRect(QPageLayout::Point).size());
        painter.restore();
        if (sheetPrinted)
            sheetPrinted(*m_currentForm);
        if (goOn && !goOn(n)) {
            // The sheets painted so far end the job as they are.
            painter.end();
            return false;
        }
    }
    return painter.end();
}

void ZPRFormPrintView::drawSheet(QPainter& painter, const QSizeF& paper) const
{
    if (!m_currentForm)
        return;
    ZPRForm& page = *m_currentForm;
    const double width = page.pageWidthInPoints();
    const double between = std::max(0.0, paper.width() - 2 * m_sideMargins);
    const double scale = width > between && width > 0 ? between / width : 1.0;
    const double centring = m_sideMargins + (between - scale * width) / 2;
    painter.save();
    painter.translate(centring - m_horizontalOffset, m_verticalOffset);
    painter.scale(scale, scale);
    page.setPrintMode(true, m_printingPhase);
    page.draw(painter, m_printingPhase, m_fieldPainter);
    painter.restore();
}
