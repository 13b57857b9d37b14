#pragma once
// Form sets for the form window's tests: the plain fixture pages of a folder, scrambled as the
// program installs them, into a fresh folder of the test's HOME.
#include "form/FormFileCodec.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace window_test {

// Scrambles the plain page text into folder/fileName, its last record ended as in every
// installed form file (a cut one is refused).
inline QString writeForm(const QString& folder, const QString& fileName, const QString& plainText)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    const bool ended = plainText.isEmpty() || plainText.endsWith(QLatin1Char('\n')) || plainText.endsWith(QLatin1Char('\r'));
    platform::writeFileAtomically(path, *FormFileCodec::encode(ended ? plainText : plainText + QLatin1Char('\n'),
                                                               FormFileCodec::defaultKey()));
    return path;
}

// Every fixtures/<set>/NAME.txt as NAME.ydl in a new folder; answers the folder.
inline QString scrambledSet(const QString& set)
{
    const QString folder = testing_support::makeTempFolder(set);
    const QDir source(QStringLiteral(TALLISK_FIXTURES) + QLatin1Char('/') + set);
    for (const QFileInfo& plain : source.entryInfoList({QStringLiteral("*.txt")}, QDir::Files))
        writeForm(folder, plain.completeBaseName() + QStringLiteral(".ydl"),
                  QString::fromUtf8(*platform::readWholeFile(plain.filePath())));
    return folder;
}

inline QString systemLogText() { return QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or("")); }

} // namespace window_test
