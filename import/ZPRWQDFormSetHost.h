#pragma once
// What the payroll-data reader asks of the form window that reads a data file into its pages,
// and of that window's e-filer. The form window implements ZPRWQDFormSetHost and gives itself to
// the reader with setWindowController; its e-filer implements ZPRWQDEfilerLink. Page operations
// that a page cannot answer by itself yet are asked of the window here, one page at a time.
#include <QList>
#include <QString>

class ZPRForm;

// The pages of a form set in page order. The form window owns the pages and the list; the
// reader holds the list it is given and never deletes a page.
using ZPRFormArray = QList<ZPRForm*>;

class ZPRWQDFormSetHost {
public:
    virtual ~ZPRWQDFormSetHost() = default;

    // Calculates every field of the page once in field order (when the page's calculation is on
    // and not suspended); with runRules it then runs the page's rules.
    virtual void calculateForm(ZPRForm& page, bool runRules) = 0;

    // Reads the form file at path into a new page of the window's set, placed after the page at
    // index insertAfter, or behind the set's pages for kAppendPage; the window marks the page as
    // added after the fact. The new page, or none when the file could not be read (a host that
    // reads no form files adds none).
    static constexpr qint64 kAppendPage = -1;
    virtual ZPRForm* insertFormFile(const QString& path, qint64 insertAfter)
    {
        (void)path;
        (void)insertAfter;
        return nullptr;
    }

    // The page at the position of the window's set (0 is page 1), none outside it.
    virtual ZPRForm* returnFormAt(qint64 position) const
    {
        (void)position;
        return nullptr;
    }
};

class ZPRWQDEfilerLink {
public:
    virtual ~ZPRWQDEfilerLink() = default;

    // The accounting program that wrote the data file, for the filing header.
    virtual void setSourceProgram(const QString& sourceProgram) = 0;
};
