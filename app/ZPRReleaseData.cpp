/*
 * Turns the release index XML into a list of releases, each with its files and a zip password
 * derived from its own attributes. Fetching caps the download and hands the body to the parser,
 * which streams through the elements and adds files to the release opened before them. Both empty
 * the list and the highest number first, and a failure leaves them empty, so results of an earlier
 * index do not survive.
 */
#include "app/ZPRReleaseData.h"

#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include <QDate>
#include <QXmlStreamReader>

namespace {

// The prefix the update server and the program share.
const QString kDefaultPasswordPrefix = QStringLiteral("T7kq2Lw9");
// 16 shifted left by 20 bits: 16,777,216 bytes.
constexpr qint64 kMaxIndexBytes = qint64(16) << 20;

bool isPrefix(const QString& text)
{
    if (text.size() != 8)
        return false;
    // isLetterOrNumber() also accepts letters and digits of other scripts, so the range test is
    // what limits the prefix to ASCII.
    for (const QChar c : text)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

QString ZPRReleaseData::passwordPrefix()
{
    const auto setting = platform::UserDefaults::standard().string(passwordPrefixKey);
    if (setting && isPrefix(*setting))
        return *setting;
    // The message names the key only, because the value is part of every password.
    if (setting)
        platform::systemLog(QStringLiteral("The setting \"%1\" is not 8 letters and digits; the program's own is used.")
                                .arg(passwordPrefixKey));
    return kDefaultPasswordPrefix;
}

// With "03-05-2024" and "7" the prefix is followed by "240305" and "007". Padding does not
// shorten, so a count of "1234" keeps its four digits.
std::optional<QString> ZPRReleaseData::buildPassword(const QString& prefix, const QString& releaseDate,
                                                     const QString& fileCount)
{
    const QDate date = QDate::fromString(releaseDate, QStringLiteral("MM-dd-yyyy"));
    // An empty count has to be refused here, since the digit loop below would let it pass and it
    // would be padded to "000".
    if (!date.isValid() || fileCount.isEmpty())
        return std::nullopt;
    for (const QChar c : fileCount)
        if (c < '0' || c > '9')
            return std::nullopt;
    return prefix + date.toString(QStringLiteral("yyMMdd")) + fileCount.rightJustified(3, '0');
}

void ZPRReleaseData::parseWithURL(const QString& url, const platform::UrlLoader::Options& options)
{
    m_releases.clear();
    m_highestRelease = 0;
    platform::UrlLoader::Options bounded = options;
    // The caller's limit can lower the cap but not raise it.
    bounded.maxBytes = std::min(bounded.maxBytes, kMaxIndexBytes);
    const auto fetched = platform::UrlLoader::get(url, bounded);
    if (!fetched.ok) {
        platform::systemLog(QStringLiteral("The release index could not be fetched: %1").arg(fetched.error));
        return;
    }
    parse(fetched.body);
}

bool ZPRReleaseData::parse(const QByteArray& xml, const QString& prefix)
{
    m_releases.clear();
    m_highestRelease = 0;
    QXmlStreamReader reader(xml);
    // Names are compared as written in the index, and a prefix without a declaration is not an
    // error.
    reader.setNamespaceProcessing(false);
    // Files that follow a release the program cannot use belong to no release.
    bool inUsableRelease = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // A missing attribute reads as an empty text.
        const auto text = [&attributes](const char* name) { return attributes.value(QLatin1String(name)).toString(); };
        if (reader.qualifiedName() == QLatin1String("Release")) {
            ZPRRelease release{0, text("ReleaseID"), text("FileCount"), text("ReleaseDate"), {}, {}};
            bool numbered = false;
            release.number = release.releaseID.trimmed().toLongLong(&numbered);
            const auto password = buildPassword(prefix, release.releaseDate, release.fileCount);
            // The number must fit 64 bits and the password must be buildable. Until the next
            // usable release sets this again, File elements are skipped.
            inUsableRelease = numbered && password;
            if (!inUsableRelease) {
                platform::systemLog(QStringLiteral("The release index holds a release that cannot be used "
                                                   "(ReleaseID \"%1\", FileCount \"%2\", ReleaseDate \"%3\").")
                                        .arg(release.releaseID, release.fileCount, release.releaseDate));
                continue;
            }
            release.password = *password;
            // The highest number counts, not the last one read, so the index may list releases in
            // any order.
            m_highestRelease = std::max(m_highestRelease, release.number);
            m_releases.append(std::move(release));
        } else if (reader.qualifiedName() == QLatin1String("File") && inUsableRelease && attributes.hasAttribute(QLatin1String("Filename"))) {
            ZPRReleaseFile file{text("Filename"), text("Description"), text("FileType"), text("Destination"),
                                text("UpdateAction"), text("Signature"), std::nullopt};
            // Keeps an absent attribute (no value) apart from one that is present but empty.
            if (attributes.hasAttribute(QLatin1String("FormVersionId")))
                file.formVersionId = text("FormVersionId");
            // The flag is true only after a release was appended, so last() has an element to
            // return.
            m_releases.last().files.append(std::move(file));
        }
    }
    if (reader.hasError()) {
        platform::systemLog(QStringLiteral("The release index is not readable XML (line %1): %2")
                                .arg(reader.lineNumber())
                                .arg(reader.errorString()));
        // The error may come after some releases were read; a partial index is dropped whole.
        // Empty input ends here too.
        m_releases.clear();
        m_highestRelease = 0;
        return false;
    }
    return true;
}

void ZPRReleaseData::setReleases(const QList<ZPRRelease>& releases)
{
    m_releases = releases;
    // Recomputed from 0, so an empty list answers 0 as the latest release.
    m_highestRelease = 0;
    for (const ZPRRelease& release : releases)
        m_highestRelease = std::max(m_highestRelease, release.number);
}

QString ZPRReleaseData::getReleaseLabel(qint64 release) const
{
    // Searched from the back, so the later of two releases with the same number gives the label.
    for (auto it = m_releases.crbegin(); it != m_releases.crend(); ++it)
        if (it->number == release)
            return QStringLiteral("ID %1, dated %2").arg(it->releaseID, it->releaseDate);
    return QStringLiteral("<< no description available >>");
}
