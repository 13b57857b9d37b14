#pragma once
// The update server's release index ("releaseindex.xml"): the numbered form releases, each
// with its files and the password of its zips.
#include "platform/UrlLoader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

struct ZPRReleaseFile {
    QString fileName;       // with extension; published as fileName + ".ZIP"
    QString description;
    QString fileType;       // "3": a form-definition file to install
    QString destination;
    QString updateAction;
    QString signature;
    std::optional<QString> formVersionId;

    bool isFormDefinition() const { return fileType.trimmed() == QLatin1String("3"); }
};

struct ZPRRelease {
    qint64 number = 0;      // ReleaseID
    QString releaseID;      // the three texts as the index writes them
    QString fileCount;
    QString releaseDate;    // "MM-dd-yyyy"
    QString password;       // of every zip of the release
    QList<ZPRReleaseFile> files;
};

class ZPRReleaseData {
public:
    // The user default holding the 8-letter start of every release password. Never shown or logged.
    static inline const QString passwordPrefixKey = QStringLiteral("releasePasswordPrefix");
    // The setting when it is 8 letters and digits, else the program's own.
    static QString passwordPrefix();
    // prefix + the date as "yyMMdd" + the file count padded with "0" to 3 digits; nothing when the
    // date is not "MM-dd-yyyy" or the count is not a whole number.
    static std::optional<QString> buildPassword(const QString& prefix, const QString& releaseDate,
                                                const QString& fileCount);

    // Fetches and parses the index; a failed fetch or parse leaves no releases.
    void parseWithURL(const QString& url, const platform::UrlLoader::Options& options);
    // Parses an index; on malformed XML no release is kept and the answer is false.
    bool parse(const QByteArray& xml, const QString& prefix = passwordPrefix());

    qint64 latestRelease() const { return m_highestRelease; }
    const QList<ZPRRelease>& releases() const { return m_releases; }
    void setReleases(const QList<ZPRRelease>& releases);
    // "ID %@, dated %@" of the last release with that number, else "<< no description available >>".
    QString getReleaseLabel(qint64 release) const;

private:
    QList<ZPRRelease> m_releases;
    qint64 m_highestRelease = 0;
};
