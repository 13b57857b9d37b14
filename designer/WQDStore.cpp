/*
 * Loads and saves the whole dictionary as one XML document. open() reads the file at storePath()
 * and hands its bytes to parse(); save() turns the contents into bytes with serialize() and
 * replaces the file. The two format functions touch no file and no member, so they can be used on
 * plain bytes, and their element and attribute names have to agree. The first open() fixes the
 * read-only choice, so setReadOnly() has to come before it.
 */
#include "designer/WQDStore.h"

#include "base/DirectoryLocations.h"
#include "base/LeadingNumber.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <pugixml.hpp>

#include <memory>

namespace {

// Made once even under concurrent first calls (a function-local static); tests replace it.
std::unique_ptr<WQDStore>& instance()
{
    static std::unique_ptr<WQDStore> store = std::make_unique<WQDStore>();
    return store;
}

// A missing attribute reads as an empty string, because pugixml hands out an empty attribute whose
// value is "".
QString text(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// The fallback is for a missing attribute only; one that is present but holds no number goes
// through LeadingNumber like any other text.
qint32 number(const pugi::xml_node& node, const char* name, qint32 fallback = 0)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? LeadingNumber::whole32(QString::fromUtf8(a.value())) : fallback;
}

// as_bool() looks at the first character only and takes 1, t, T, y and Y as true, so the "1" and
// "0" written by put() read back unchanged.
bool flag(const pugi::xml_node& node, const char* name, bool fallback)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? a.as_bool() : fallback;
}

void put(pugi::xml_node& node, const char* name, const QString& value)
{
    node.append_attribute(name).set_value(value.toUtf8().constData());
}

// Callers cast smaller integers to qint64: a plain qint32 would convert equally well to qint64 and
// to bool, and the call would be ambiguous.
void put(pugi::xml_node& node, const char* name, qint64 value)
{
    node.append_attribute(name).set_value(QByteArray::number(value).constData());
}

void put(pugi::xml_node& node, const char* name, bool value)
{
    node.append_attribute(name).set_value(value ? "1" : "0");
}

// pugixml delivers its output in several pieces, so each call has to append to what is already
// there.
struct ToBytes : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), qsizetype(size)); }
};

} // namespace

WQDStore& WQDStore::sharedManager()
{
    return *instance();
}

// The former store is destroyed here, so a reference taken from sharedManager() earlier must not
// be used afterwards.
void WQDStore::resetSharedManager() { instance() = std::make_unique<WQDStore>(); }

void WQDStore::setReadOnly(bool readOnly)
{
    if (!m_opened)
        m_readOnly = readOnly;
}

QString WQDStore::storePath() const
{
    // A folder that cannot be had and an empty folder name are treated alike; joining an empty
    // name would put the file at the root of the disk.
    if (const auto folder = DirectoryLocations::applicationSupportDirectory(); folder && !folder->isEmpty())
        return *folder + "/" + fileName;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" + fileName;
}

WQDStoreContents WQDStore::open()
{
    // Set before anything can fail, so that even a missing or broken file settles the read-only
    // choice.
    m_opened = true;
    const QString path = storePath();
    // Having no file yet is a normal start and is not logged.
    if (!QFileInfo::exists(path))
        return {};
    QString error;
    const auto data = platform::readWholeFile(path, &error);
    // Stays empty when either reading or parsing fails; error then holds the message of the step
    // that failed.
    std::optional<WQDStoreContents> contents;
    if (data)
        contents = parse(*data, &error);
    if (contents)
        return std::move(*contents);
    platform::systemLog(QStringLiteral("************************ CDSM ERROR begins ***********************"));
    platform::systemLog(QStringLiteral("Path was: %1").arg(path));
    platform::systemLog(QStringLiteral("URL was: %1").arg(QUrl::fromLocalFile(path).toString()));
    platform::systemLog(QString());
    platform::systemLog(error + "\n");
    platform::systemLog(QStringLiteral("************************ CDSM ERROR ends ***********************"));
    return {};
}

bool WQDStore::save(const WQDStoreContents& contents, QString* error)
{
    // Refused before the path is worked out or anything is serialized, so the file is left
    // untouched.
    if (m_readOnly) {
        if (error)
            *error = QStringLiteral("The dictionary store is open read-only.");
        return false;
    }
    return platform::writeFileAtomically(storePath(), serialize(contents), error);
}

std::optional<WQDStoreContents> WQDStore::parse(const QByteArray& data, QString* error)
{
    pugi::xml_document doc;
    // load_buffer() works on its own copy of the bytes, so data stays unchanged.
    const pugi::xml_parse_result parsed = doc.load_buffer(data.constData(), size_t(data.size()));
    if (!parsed) {
        if (error)
            *error = QStringLiteral("The dictionary store could not be read: %1 at offset %2.")
                         .arg(QString::fromUtf8(parsed.description())).arg(parsed.offset);
        return std::nullopt;
    }
    const pugi::xml_node root = doc.document_element();
    // Both texts must match exactly. A missing formatVersion reads as "" and is refused too, as is
    // "1.0".
    if (std::string_view(root.name()) != "WQDStore" || std::string_view(root.attribute("formatVersion").value()) != "1") {
        if (error)
            *error = QStringLiteral("The file is not a dictionary store of a known format.");
        return std::nullopt;
    }
    WQDStoreContents c;
    // The three kinds of element may come in any mixture; each list keeps the order of its own
    // elements. Elements with other names are skipped.
    for (const pugi::xml_node node : root.children()) {
        const std::string_view kind = node.name();
        if (kind == "WQDMisc") {
            c.misc.append({text(node, "version"), text(node, "created"), text(node, "modified")});
        } else if (kind == "WQDLine") {
            auto line = std::make_shared<WQDLine>();
            line->lineID = number(node, "lineID");
            line->parentID = number(node, "parentID");
            line->code = text(node, "code");
            line->count = number(node, "count");
            line->required = flag(node, "required", false);
            line->desc = text(node, "desc");
            c.lines.append(line);
        } else if (kind == "WQDItem") {
            auto item = std::make_shared<WQDItem>();
            item->recordID = number(node, "recordID");
            item->tag = text(node, "tag");
            item->column = number(node, "column");
            item->lineID = number(node, "lineID");
            item->name = text(node, "name");
            item->nameShort = text(node, "nameShort");
            item->type = qint16(number(node, "type"));
            item->required = flag(node, "required", false);
            // The one flag that is true when its attribute is missing; the others default to
            // false.
            item->published = flag(node, "published", true);
            item->unused = flag(node, "unused", false);
            item->depracated = flag(node, "depracated", false);
            item->desc = text(node, "desc");
            // A version that does not parse leaves the item's default in place and does not fail
            // the load.
            if (const auto version = platform::Decimal::parse(text(node, "version")))
                item->version = *version;
            item->format = text(node, "format");
            item->min = text(node, "min");
            item->max = text(node, "max");
            c.items.append(item);
        }
    }
    return c;
}

// Writes headers, then tags, then columns, each in list order. An attribute added here needs its
// counterpart in parse(), or its value is lost at the next load.
QByteArray WQDStore::serialize(const WQDStoreContents& c)
{
    pugi::xml_document doc;
    // Without this node pugixml would write a declaration of its own that lacks the encoding. It
    // has to come before the root element.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("WQDStore");
    root.append_attribute("formatVersion") = "1";
    for (const WQDMisc& misc : c.misc) {
        pugi::xml_node n = root.append_child("WQDMisc");
        put(n, "version", misc.version);
        put(n, "created", misc.created);
        put(n, "modified", misc.modified);
    }
    for (const WQDLinePtr& line : c.lines) {
        pugi::xml_node n = root.append_child("WQDLine");
        put(n, "lineID", qint64(line->lineID));
        put(n, "parentID", qint64(line->parentID));
        put(n, "code", line->code);
        put(n, "count", qint64(line->count));
        put(n, "required", line->required);
        put(n, "desc", line->desc);
    }
    for (const WQDItemPtr& item : c.items) {
        pugi::xml_node n = root.append_child("WQDItem");
        put(n, "recordID", qint64(item->recordID));
        put(n, "tag", item->tag);
        put(n, "column", qint64(item->column));
        put(n, "lineID", qint64(item->lineID));
        put(n, "name", item->name);
        put(n, "nameShort", item->nameShort);
        put(n, "type", qint64(item->type));
        put(n, "required", item->required);
        put(n, "published", item->published);
        put(n, "unused", item->unused);
        put(n, "depracated", item->depracated);
        put(n, "desc", item->desc);
        put(n, "version", item->version.toString());
        put(n, "format", item->format);
        put(n, "min", item->min);
        put(n, "max", item->max);
    }
    ToBytes out;
    // The encoding given here has to agree with the one named in the declaration above.
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    return out.bytes;
}
