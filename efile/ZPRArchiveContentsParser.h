#pragma once
// Puts the values of an archived filing's contents back into the pages of its reopened form set:
// each archived page's field names, item numbers and values go to the page of the set in the
// same place, and where the archived set had more pages of a form than the form chain gives, a
// further copy of the page before is read in first. Made for one read; main thread only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class ZPRForm;

class ZPRArchiveContentsParser {
public:
    // Reads one more copy of the form file of `source` into the window's set, placed at `index`
    // (the end when index is the set's size); the page read, or null.
    using InsertPage = std::function<ZPRForm*(ZPRForm& source, qsizetype index)>;

    // The page list the window shows (the reader sees the pages the insertion adds to it).
    void setFormSet(const QList<ZPRForm*>* pages, InsertPage insertPage);
    const QList<ZPRForm*>* formSet() const { return m_formSet; }

    // Reads the file (UTF-8) and fills the pages. False when the file could not be read; XML
    // that breaks off keeps what was filled before.
    bool parseWithFile(const QString& path);
    // The same read of the file's bytes; false without a form set.
    bool parse(const QByteArray& bytes);
    // A matrix field's item number on the page being read: less the rows of the pages before,
    // as the writer counted them. 0 (no row) stays as it is.
    QString normalizeItemNum(const QString& itemNum) const;
    // A copy of the page before the current place, inserted at it; null without one.
    ZPRForm* insertFormPage();

private:
    void endOfPage();

    const QList<ZPRForm*>* m_formSet = nullptr;
    InsertPage m_insertPage;
    QString m_currentPage;     // the archived page's form name
    qint64 m_pageNumber = 0;
    qsizetype m_currentIndex = 0;
    qint64 m_subtractForNormalize = 0;
    QStringList m_name, m_itemNum, m_value;
};
