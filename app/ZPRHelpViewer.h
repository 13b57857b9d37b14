#pragma once
// The help window: the help document "Tallisk Help.pdf" of the bundle resources. Without Qt PDF
// in the build the document opens in the desktop's viewer for PDF files instead.
#include <QString>

#include <memory>

class QWidget;
class QPdfDocument;
class QPdfView;

class ZPRHelpViewer {
public:
    static inline const QString helpResource = QStringLiteral("Tallisk Help.pdf");

    // Made on first use: builds the window and opens the help document in it.
    static ZPRHelpViewer& sharedInstance();
    static void resetSharedInstance();   // tests
    ~ZPRHelpViewer();

    // Brings the help window to the front.
    void displayHelp();

    QWidget* helpWindow() const { return m_helpWindow.get(); }
    QPdfView* helpPDF() const { return m_helpPDF; }
    // The help document's pages; 0 when it could not be read.
    int pageCount() const;

private:
    ZPRHelpViewer();
    void awakeFromNib();

    std::unique_ptr<QWidget> m_helpWindow;
    QPdfDocument* m_document = nullptr;
    QPdfView* m_helpPDF = nullptr;
};
