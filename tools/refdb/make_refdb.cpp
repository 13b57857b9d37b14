// make_refdb OUTPUT SQL...: builds the encrypted reference database from SQL scripts (each one
// creates a table and fills it), with the key the program opens it with.
#include "company/ReferenceDataBuilder.h"
#include "company/ZPRDBManager.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tallisk"));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: make_refdb OUTPUT.vqd SCRIPT.sql...\n");
        return 2;
    }
    const QString output = arguments.takeFirst();
    QString error;
    if (!buildReferenceDatabaseFromFiles(output, ZPRDBManager::databaseKey(), arguments, &error)) {
        std::fprintf(stderr, "make_refdb: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
