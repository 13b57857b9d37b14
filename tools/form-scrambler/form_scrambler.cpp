// form-scrambler: turns a plain form source (UTF-8 text, one record a line) into the scrambled
// form file the program installs and reads, with the program's own codec and built-in key.
//
//   form-scrambler SOURCE.txt OUTPUT.ydl      scramble (fails on a character Mac Roman lacks)
//   form-scrambler --unscramble FILE.ydl      print a form file as UTF-8 text, one record a line
#include "form/FormFileCodec.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "form-scrambler: %s\n", qPrintable(message));
    return 1;
}

int scrambleFile(const QString& source, const QString& output)
{
    QString error;
    const auto plain = platform::readWholeFile(source, &error);
    if (!plain)
        return fail(QStringLiteral("%1: %2").arg(source, error));
    const auto bytes = FormFileCodec::encode(QString::fromUtf8(*plain), FormFileCodec::defaultKey(), &error);
    if (!bytes)
        return fail(QStringLiteral("%1: %2").arg(source, error));
    if (!platform::writeFileAtomically(output, *bytes, &error))
        return fail(QStringLiteral("%1: %2").arg(output, error));
    return 0;
}

int unscrambleFile(const QString& path)
{
    QString error;
    const auto bytes = platform::readWholeFile(path, &error);
    if (!bytes)
        return fail(QStringLiteral("%1: %2").arg(path, error));
    for (const QStringList& record : FormFileCodec::readRecords(*bytes, FormFileCodec::defaultKey()))
        std::printf("%s\n", record.join(QLatin1Char('\t')).toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--unscramble"))
        return unscrambleFile(args[1]);
    if (args.size() == 2 && !args[0].startsWith(QLatin1String("--")))
        return scrambleFile(args[0], args[1]);
    return fail(QStringLiteral("usage: form-scrambler SOURCE.txt OUTPUT.ydl | --unscramble FILE.ydl"));
}
