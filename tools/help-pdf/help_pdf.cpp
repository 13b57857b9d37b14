// help-pdf turns the help text (HTML) into the help document the help window shows:
//   help-pdf <help.html> <output.pdf> [font files...]
// The fonts given are the ones the text names, so the document looks the same on every machine.
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: help-pdf <help.html> <output.pdf> [font files...]\n");
        return 2;
    }
    for (const QString& font : args.mid(3)) {
        if (QFontDatabase::addApplicationFont(font) < 0) {
            std::fprintf(stderr, "help-pdf: cannot load the font %s\n", qPrintable(font));
            return 1;
        }
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "help-pdf: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 11));
    document.setHtml(QString::fromUtf8(source.readAll()));

    // Written beside the target and renamed over it, so a failed run leaves no half document.
    QSaveFile output(args[2]);
    if (!output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "help-pdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    {
        QPdfWriter writer(&output);
        writer.setTitle(QStringLiteral("Tallisk Help"));
        writer.setCreator(QStringLiteral("Tallisk"));
        // The document keeps margins of its own around the text and the page numbers.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        document.print(&writer);
    }
    if (!output.commit()) {
        std::fprintf(stderr, "help-pdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
