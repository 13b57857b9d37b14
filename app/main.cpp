#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tallisk"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tallisk"));
    window.show();
    return app.exec();
}
