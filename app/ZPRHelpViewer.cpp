/*
 * Shows the help PDF from one viewer that is made on demand and kept in a static holder. With Qt
 * PDF, the constructor builds the window and awakeFromNib attaches the document to the view only
 * after a successful load, which pageCount relies on; displayHelp then just presents that window.
 * Without Qt PDF no window is built and the file goes to the desktop.
 */
#include "app/ZPRHelpViewer.h"

#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#ifdef TALLISK_HAVE_QTPDF
#include <QPdfDocument>
#include <QPdfView>
#endif

namespace {

std::unique_ptr<ZPRHelpViewer>& holder()
{
    static std::unique_ptr<ZPRHelpViewer> viewer;
    return viewer;
}

} // namespace

ZPRHelpViewer& ZPRHelpViewer::sharedInstance()
{
    auto& viewer = holder();
    if (!viewer) {
        // Plain new, because std::make_unique could not reach the private constructor.
        viewer.reset(new ZPRHelpViewer);
        // Its windows go before the application does.
        static const bool cleanedUp = (qAddPostRoutine(&ZPRHelpViewer::resetSharedInstance), true);
        Q_UNUSED(cleanedUp);
    }
    return *viewer;
}

// References obtained from sharedInstance dangle after this; with no viewer it does nothing.
void ZPRHelpViewer::resetSharedInstance() { holder().reset(); }

// Defined here because unique_ptr needs the complete QWidget type to delete it.
ZPRHelpViewer::~ZPRHelpViewer() = default;

#ifdef TALLISK_HAVE_QTPDF

ZPRHelpViewer::ZPRHelpViewer() : m_helpWindow(std::make_unique<QWidget>())
{
    m_helpWindow->setObjectName(QStringLiteral("helpWindow"));
    m_helpWindow->setWindowTitle(QStringLiteral("Tallisk Help"));
    auto* layout = new QVBoxLayout(m_helpWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Document and view are children of the window and are deleted with it.
    m_document = new QPdfDocument(m_helpWindow.get());
    m_helpPDF = new QPdfView(m_helpWindow.get());
    m_helpPDF->setObjectName(QStringLiteral("helpPDF"));
    m_helpPDF->setPageMode(QPdfView::PageMode::MultiPage);
    m_helpPDF->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    layout->addWidget(m_helpPDF);
    m_helpWindow->resize(720, 860);
    awakeFromNib();
}

// An unreadable document leaves the view empty.
void ZPRHelpViewer::awakeFromNib()
{
    if (m_document->load(platform::bundleResource(helpResource)) == QPdfDocument::Error::None)
        m_helpPDF->setDocument(m_document);
}

void ZPRHelpViewer::displayHelp() { platform::Presenter::shared().showWindow(*m_helpWindow); }

int ZPRHelpViewer::pageCount() const { return m_helpPDF->document() ? m_document->pageCount() : 0; }

#else

ZPRHelpViewer::ZPRHelpViewer() = default;
void ZPRHelpViewer::awakeFromNib() {}
void ZPRHelpViewer::displayHelp() { platform::openUrl(QUrl::fromLocalFile(platform::bundleResource(helpResource))); }
int ZPRHelpViewer::pageCount() const { return 0; }

#endif
