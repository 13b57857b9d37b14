#pragma once
// Reads the header of an archived filing back: the texts of its innermost elements, of which the
// vendor code, the taxpayer's EIN, the source program and the filing dates are kept, and makes the
// filing's company the current one of the company store, creating it from the header when the
// store does not know it. Made for one read; main thread only.
#include <QByteArray>
#include <QMap>
#include <QString>

class ZPRArchiveHeaderParser {
public:
    // Reads the file (written in Mac OS Roman). The texts of the innermost elements, trimmed, are
    // kept by element name, a later element replacing an earlier one of the same name. False when
    // the file could not be read; XML that breaks off keeps what was read before.
    bool parseWithFile(const QString& path);
    // The same read of the file's bytes.
    void parse(const QByteArray& bytes);
    // Parses, then makes the company of the header's EIN current; a company the store lacks is
    // added from the header's sender and taxpayer blocks (not written to disk here). A header
    // without an EIN makes no company current.
    bool checkHeaderFile(const QString& path);
    // The second half of checkHeaderFile, after a parse; `path` names the filing in the log.
    void makeCompanyCurrent(const QString& path);

    QString ein() const { return m_ein; }
    void setEin(const QString& value) { m_ein = value; }
    QString vendorCode() const { return m_vendorCode; }
    void setVendorCode(const QString& value) { m_vendorCode = value; }
    QString vendorApp() const { return m_vendorApp; }
    void setVendorApp(const QString& value) { m_vendorApp = value; }
    QString firstDate() const { return m_firstDate; }
    void setFirstDate(const QString& value) { m_firstDate = value; }
    QString lastDate() const { return m_lastDate; }
    void setLastDate(const QString& value) { m_lastDate = value; }
    const QMap<QString, QString>& parsedCompany() const { return m_parsedCompany; }

private:
    QString m_ein, m_vendorCode, m_vendorApp, m_firstDate, m_lastDate;
    QMap<QString, QString> m_parsedCompany;
};
