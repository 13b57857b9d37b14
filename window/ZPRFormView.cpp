#include "window/ZPRFormView.h"

#include "field/FieldEditMode.h"
#include "form/ZPRForm.h"
#include "window/ZPRFormTextView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>

namespace {

void drawPage(ZPRForm& page, QPainter& painter, bool printMode, qint64 printingPhase)
{
    page.setPrintMode(printMode, 0);
    page.draw(painter, printingPhase);
}

} // namespace

ZPRFormView::ZPRFormView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}

void ZPRFormView::setCurrentForm(ZPRForm* form, QScrollArea* scrollView)
{
    m_currentForm = form;
    m_scrollView = scrollView;
    m_printingPhase = 0;
    // On screen every static text of the page draws in a view of its own over the page. The
    // view only reads its text: a caption the page shares with the other pages of its layout
    // stays shared (with the font it was drawn with), so showing a page copies none.
    qDeleteAll(m_textViews);
    m_textViews.clear();
    if (form)
        for (const auto& text : std::as_const(form->formTexts)) {
            m_textViews.append(new ZPRFormTextView(text.get(), this, m_scale));
            m_textViews.last()->show();
        }
    sizeToPage();
    // A page shown again colours its required fields as they stand now: a matrix row below one
    // filled meanwhile has become required.
    if (form)
        form->checkRequired();
}

void ZPRFormView::setScale(double scale)
{
    m_scale = scale;
    for (ZPRFormTextView* view : std::as_const(m_textViews))
        view->setScale(scale);
    sizeToPage();
}

void ZPRFormView::sizeToPage()
{
    resize(int(formWidth() * m_scale + 0.5), int(formHeight() * m_scale + 0.5));
    update();
}

double ZPRFormView::formHeight() const { return m_currentForm ? m_currentForm->pageHeightInPoints() : 0; }
double ZPRFormView::formWidth() const { return m_currentForm ? m_currentForm->pageWidthInPoints() : 0; }

void ZPRFormView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_currentForm)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(m_scale, m_scale);
    drawPage(*m_currentForm, painter, m_printMode, m_printingPhase);
}

void ZPRFormView::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys carry no keypad flag here; all four stand for the keypad's.
    static const std::pair<int, int> arrows[] = {{Qt::Key_Up, 1}, {Qt::Key_Down, 2}, {Qt::Key_Right, 3}, {Qt::Key_Left, 4}};
    if (m_currentForm && m_currentForm->editMode)
        for (const auto& [key, code] : arrows)
            if (event->key() == key) {
                EditMode::handleArrowKeyInEdit(m_currentForm->formFields, code);
                event->accept();
                return;
            }
    QWidget::keyPressEvent(event);
}
