#pragma once
// The dictionary's store: the file WQDItems.xml in the application support folder, holding the
// header, the tags and the columns. Opened read-only unless the dictionary editor is shown; only
// the download and the editor's save write it.
//
//   <WQDStore formatVersion="1">
//     <WQDMisc version="2.62" created="01/15/2020" modified="03/01/2021"/>
//     <WQDLine lineID="3" parentID="0" code="EMP" count="40" required="1" desc="..."/>
//     <WQDItem recordID="1000" tag="EMP" column="1" lineID="3" name="SSN" nameShort="SSN" type="1"
//              required="1" published="1" unused="0" depracated="0" desc="..." version="2.62"
//              format="[SSN]" min="" max=""/>
//   </WQDStore>
//
// A missing attribute takes the object's default.
#include "designer/WQDEntities.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct WQDStoreContents {
    WQDItemList items;
    WQDLineList lines;
    QList<WQDMisc> misc;
};

class WQDStore {
public:
    static inline const QString fileName = QStringLiteral("WQDItems.xml");

    static WQDStore& sharedManager();
    // Tests start from a new stack.
    static void resetSharedManager();

    // Takes effect only before the store is first opened.
    void setReadOnly(bool readOnly);
    bool openReadOnly() const { return m_readOnly; }

    // The store file: the downloaded file's path, or WQDItems.xml in the Documents folder when
    // that cannot be had.
    QString storePath() const;
    // The store's objects. A missing file is an empty store; a file that cannot be read as a
    // store logs the error block and also gives an empty store.
    WQDStoreContents open();
    // Writes the whole store atomically; refused for a store opened read-only.
    bool save(const WQDStoreContents& contents, QString* error = nullptr);

    // The file format, apart from any file.
    static std::optional<WQDStoreContents> parse(const QByteArray& data, QString* error = nullptr);
    static QByteArray serialize(const WQDStoreContents& contents);

private:
    bool m_readOnly = false;
    bool m_opened = false;
};
