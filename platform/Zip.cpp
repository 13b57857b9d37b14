/*
 * Reads and writes zip archives through libzip, with optional passwords. Reading opens the archive
 * read-only, finds entries by index and streams each through readEntry into a sink that counts
 * bytes and can stop the transfer. Both writing functions turn their input into a list of Source
 * values for writeArchive, which builds the archive under a temporary name and renames it into
 * place. Unpacking checks each name and stated size before it creates the first file. Failures
 * come back as false or an empty optional, with the reason in the caller's error text when one is
 * given.
 */
#include "platform/Zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace platform {

namespace {

// Returns false whatever happens, so a caller can store the reason and leave in one statement. A
// null error pointer means the caller does not want the text.
bool failWith(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

QString zipErrorText(zip_error_t* zerror)
{
    return QString::fromUtf8(zip_error_strerror(zerror));
}

// Closes an archive without writing changes, which suits the read-only handles that Archive owns.
// writeArchive keeps a raw pointer instead, since it has to end with zip_close.
struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, Discard>;

Archive openForReading(const QString& path, QString* error)
{
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        // A failed zip_open leaves no archive to ask, only a code, so the message is built from a
        // temporary error object. The text must be copied before zip_error_fini releases it.
        zip_error_t zerror;
        zip_error_init_with_code(&zerror, code);
        failWith(error, QStringLiteral("The archive \"%1\" could not be opened: %2").arg(path, zipErrorText(&zerror)));
        zip_error_fini(&zerror);
    }
    return Archive(archive);
}

// The position in the list is the entry's index in the archive, and unzipArchive relies on that.
// An unreadable name therefore becomes an empty text instead of being skipped; isSafeZipEntryName
// later refuses it.
QStringList namesOf(zip_t* archive)
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        names << (name ? QString::fromUtf8(name) : QString());
    }
    return names;
}

// Streams one entry to `sink` in pieces. The entry's check (CRC, or the AES authentication
// code) is verified by libzip as the last piece is read, so a wrong password cannot pass.
bool readEntry(zip_t* archive, zip_uint64_t index, const QString& password,
               const std::function<bool(const char*, qint64)>& sink, QString* error)
{
    // Kept in a variable so that the pointer handed to libzip stays valid during the call. An
    // empty password is passed as null, meaning none was given.
    const QByteArray secret = password.toUtf8();
    zip_file_t* file = zip_fopen_index_encrypted(archive, index, 0, password.isEmpty() ? nullptr : secret.constData());
    if (!file)
        return failWith(error, zipErrorText(zip_get_error(archive)));
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        // Pieces reach the sink before the entry's final check has run, so a caller must discard
        // what it collected when this function returns false. Reading on until 0 is what brings a
        // failed check to light.
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            ok = failWith(error, zipErrorText(zip_file_get_error(file)));
            break;
        }
        if (got == 0)
            break;
        // A sink that stops the transfer gets no error text from here; the caller knows why it
        // stopped and has to set the reason itself.
        if (!sink(buffer, got)) {
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    return ok;
}

// One entry to be written: bytes of the caller, a file on disk, or a folder.
struct Source {
    // With data set, the entry comes from memory, even when the bytes are empty. With only path
    // set, it comes from disk. With neither, it is a folder. The data is borrowed and must outlive
    // writeArchive.
    QString name;
    const QByteArray* data = nullptr;
    QString path;
};

bool writeArchive(const QString& path, const std::vector<Source>& sources, const QString& password,
                  ZipEncryption encryption, QString* error, const std::function<void(double)>& progress = {})
{
    // Used only when a password is given. Support is tested before anything is created, so a
    // refusal leaves no temporary file behind.
    const zip_uint16_t method = encryption == ZipEncryption::Aes256 ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
    if (!password.isEmpty() && !zip_encryption_method_supported(method, 1))
        return failWith(error, QStringLiteral("This zip library cannot write the chosen encryption."));
    // The archive is written under a temporary name beside its place and renamed over the old
    // file once whole.
    QString partial;
    {
        // Creating the file claims a unique name in the target's own folder, which keeps the later
        // rename within one file system. Automatic removal is off because the name must outlast
        // this block, where the handle is closed before libzip opens the file.
        QTemporaryFile reserve(path + QStringLiteral(".partial-XXXXXX"));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return failWith(error, QStringLiteral("The archive \"%1\" could not be created: %2").arg(path, reserve.errorString()));
        partial = reserve.fileName();
    }
    // Removes the temporary file on every early return below. An empty path disarms it.
    struct RemovePartial {
        QString path;
        ~RemovePartial() { if (!path.isEmpty()) QFile::remove(path); }
    } removePartial{partial};
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t zerror;
        zip_error_init_with_code(&zerror, code);
        failWith(error, QStringLiteral("The archive \"%1\" could not be created: %2").arg(path, zipErrorText(&zerror)));
        zip_error_fini(&zerror);
        return false;
    }
    const QByteArray secret = password.toUtf8();
    for (const Source& source : sources) {
        const QByteArray name = source.name.toUtf8();
        zip_int64_t index = -1;
        if (!source.data && source.path.isEmpty()) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip only borrows a buffer (the last argument is 0), so the bytes must stay valid
            // until zip_close. For a file, 0 and -1 mean from its start to its end.
            zip_source_t* bytes = source.data
                ? zip_source_buffer(archive, source.data->constData(), zip_uint64_t(source.data->size()), 0)
                : zip_source_file(archive, QFile::encodeName(source.path).constData(), 0, -1);
            if (bytes) {
                // A repeated name replaces the earlier entry, so the last one wins. On success the
                // archive owns the source; on failure it is still ours and must be freed.
                index = zip_file_add(archive, name.constData(), bytes, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
                if (index < 0)
                    zip_source_free(bytes);
            }
            // zlib's usual level: the library's own default, the tightest, packs a large filing's
            // text twice as slowly for a few percent of its size.
            if (index >= 0 && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) < 0)
                index = -1;
            if (index >= 0 && !password.isEmpty() && zip_file_set_encryption(archive, zip_uint64_t(index), method, secret.constData()) < 0)
                index = -1;
        }
        if (index < 0) {
            // The message belongs to the archive, so it is read before zip_discard.
            failWith(error, QStringLiteral("\"%1\" could not be added to the archive: %2")
                                .arg(source.name, zipErrorText(zip_get_error(archive))));
            zip_discard(archive);
            return false;
        }
    }
    // Within an entry the library counts compressed bytes against the plain size, so a text
    // that packs tightly moves by a small part of each step: fine steps keep the calls frequent.
    if (progress)
        zip_register_progress_callback_with_state(
            archive, 0.001, [](zip_t*, double done, void* heard) { (*static_cast<const std::function<void(double)>*>(heard))(done); },
            nullptr, const_cast<std::function<void(double)>*>(&progress));
    // The actual reading, compressing and encrypting happens here, so a source file that cannot be
    // read may fail only now. A failed zip_close leaves the archive open, and it must still be
    // discarded.
    if (zip_close(archive) < 0) {
        failWith(error, QStringLiteral("The archive \"%1\" could not be written: %2")
                            .arg(path, zipErrorText(zip_get_error(archive))));
        zip_discard(archive);
        return false;
    }
    // libzip writes no file for an archive without entries.
    if (!QFileInfo::exists(partial))
        return QFile::remove(path) || !QFileInfo::exists(path) || failWith(error, QStringLiteral("The archive \"%1\" could not be replaced.").arg(path));
    // std::rename replaces an existing file in one step, so a reader sees either the old archive
    // or the new one. QFile::rename would refuse to overwrite.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0)
        return failWith(error, QStringLiteral("The archive \"%1\" could not be replaced.").arg(path));
    // The temporary name no longer belongs to this call after the rename, so the guard must not
    // delete it.
    removePartial.path.clear();
    return true;
}

// A flat archive's entry: one file name, not a folder, and not marked as a link or device.
bool isRegularFileEntry(zip_t* archive, zip_uint64_t index, const QString& name)
{
    if (name.contains('/'))
        return false;
    // The upper 16 bits of the attributes hold a Unix mode only if the entry was made on Unix;
    // others are accepted on their name alone. For example, 0xA1FF0000 gives mode 0120777, a
    // symbolic link, and is refused, while 0x81A40000 gives 0100644, a regular file. A mode
    // without type bits also passes.
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) < 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return true;
    const mode_t mode = mode_t(attributes >> 16);
    return (mode & S_IFMT) == 0 || S_ISREG(mode);
}

} // namespace

// Accepts only relative names whose segments all stay below the target folder. "a/b.txt" and
// "a..b" pass; "../a", "a/./b" and "a//b" do not. Backslashes are refused because some systems
// treat them as separators.
bool isSafeZipEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith('/'))
        return false;
    for (const QChar c : name) {
        if (c == '\\' || c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return false;
    }
    // A folder entry such as "a/b/" splits into "a", "b" and an empty text. That last part is
    // dropped, or the check for empty segments would refuse every folder.
    QStringList parts = name.split('/');
    if (name.endsWith('/'))
        parts.removeLast();
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

std::optional<QStringList> zipEntryNames(const QString& archive, QString* error)
{
    const Archive zip = openForReading(archive, error);
    if (!zip)
        return std::nullopt;
    return namesOf(zip.get());
}

// Works in two passes: the first checks the whole archive without touching the disk, the second
// writes. If the second fails, entries already unpacked stay in the folder.
bool unzipArchive(const QString& archive, const QString& folder, const QString& password, QString* error,
                  const UnzipLimits& limits)
{
    const Archive zip = openForReading(archive, error);
    if (!zip)
        return false;
    const QStringList names = namesOf(zip.get());
    if (names.size() > limits.maxEntries)
        return failWith(error, QStringLiteral("The archive holds %1 entries, more than %2.").arg(names.size()).arg(limits.maxEntries));
    qint64 declared = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        if (!isSafeZipEntryName(name))
            return failWith(error, QStringLiteral("The archive holds the entry \"%1\", which would be written "
                                                  "outside its folder.").arg(name));
        if (limits.singleFileNamesOnly && !isRegularFileEntry(zip.get(), zip_uint64_t(i), name))
            return failWith(error, QStringLiteral("The archive holds the entry \"%1\", which is not a plain file.").arg(name));
        // Each stated size is capped at one byte over the limit before it is added, so a huge
        // value cannot overflow the sum. With a limit of 100, an entry claiming 2^63 bytes counts
        // as 101 and is refused. An entry without a stated size is left to the count made while
        // writing.
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            declared += qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(limits.maxTotalBytes) + 1));
        if (declared > limits.maxTotalBytes)
            return failWith(error, QStringLiteral("The archive would unpack to more than %1 bytes.").arg(limits.maxTotalBytes));
    }
    qint64 written = 0;
    const QDir root(folder);
    if (!QDir().mkpath(folder))
        return failWith(error, QStringLiteral("The folder \"%1\" could not be created.").arg(folder));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString target = root.filePath(names[i]);
        if (names[i].endsWith('/')) {
            if (!QDir().mkpath(target))
                return failWith(error, QStringLiteral("The folder \"%1\" could not be created.").arg(target));
            continue;
        }
        // An archive need not list its folders, or may list them after their files, so the parent
        // is created for each file.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return failWith(error, QStringLiteral("The folder for \"%1\" could not be created.").arg(target));
        // QSaveFile puts the content at the target only on commit, so an entry that fails midway
        // leaves an existing file there unchanged.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return failWith(error, out.errorString());
        // The sizes an archive states may lie: the bytes themselves are counted too.
        bool tooLarge = false;
        bool writeFailed = false;
        const auto write = [&](const char* data, qint64 size) {
            // The count runs across all entries, and it is tested before the write, so the piece
            // that crosses the limit never reaches the disk.
            written += size;
            tooLarge = written > limits.maxTotalBytes;
            writeFailed = !tooLarge && out.write(data, size) != size;
            return !tooLarge && !writeFailed;
        };
        if (!readEntry(zip.get(), zip_uint64_t(i), password, write, error)) {
            // A write that failed (a full disk) says why, as a damaged entry does.
            const QString writeError = QStringLiteral("\"%1\" could not be written: %2").arg(target, out.errorString());
            // When the sink stopped the transfer, the reason is set below. Otherwise the text from
            // readEntry, such as a wrong password, stands.
            out.cancelWriting();
            if (tooLarge)
                failWith(error, QStringLiteral("The archive would unpack to more than %1 bytes.").arg(limits.maxTotalBytes));
            else if (writeFailed)
                failWith(error, writeError);
            return false;
        }
        if (!out.flush() || !out.commit())
            return failWith(error, out.errorString());
    }
    return true;
}

std::optional<QByteArray> readZipEntry(const QString& archive, const QString& entryName, const QString& password,
                                       QString* error, qint64 maxBytes)
{
    const Archive zip = openForReading(archive, error);
    if (!zip)
        return std::nullopt;
    // The lookup ignores case, so "Data.XML" finds "data.xml".
    const zip_int64_t index = zip_name_locate(zip.get(), entryName.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0) {
        failWith(error, QStringLiteral("The archive does not hold \"%1\".").arg(entryName));
        return std::nullopt;
    }
    QByteArray data;
    bool tooLarge = false;
    const auto append = [&](const char* bytes, qint64 size) {
        // A body of exactly maxBytes is accepted. With a limit of 10 and 8 bytes held, a piece of
        // 2 is appended and a piece of 3 stops the reading.
        tooLarge = data.size() + size > maxBytes;
        if (!tooLarge)
            data.append(bytes, size);
        return !tooLarge;
    };
    if (!readEntry(zip.get(), zip_uint64_t(index), password, append, error)) {
        if (tooLarge)
            failWith(error, QStringLiteral("The entry \"%1\" is larger than %2 bytes.").arg(entryName).arg(maxBytes));
        return std::nullopt;
    }
    return data;
}

bool writeZip(const QString& archive, const std::vector<ZipItem>& items, const QString& password,
              ZipEncryption encryption, QString* error)
{
    std::vector<Source> sources;
    // Only the address of each item's bytes is stored; items outlives the call to writeArchive, so
    // nothing is copied.
    for (const ZipItem& item : items)
        sources.push_back({item.name, &item.data, {}});
    return writeArchive(archive, sources, password, encryption, error);
}

bool zipFolder(const QString& folder, const QString& archive, const QString& password, ZipEncryption encryption,
               QString* error, const std::function<void(double)>& progress)
{
    if (!QFileInfo(folder).isDir())
        return failWith(error, QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    const QDir root(folder);
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The trailing slash marks a folder, which lets empty folders be kept and tells the loop
        // below to leave the source path empty.
        entries << root.relativeFilePath(path) + (it.fileInfo().isDir() ? QStringLiteral("/") : QString());
    }
    // The iterator promises no order. Sorting makes the entry order repeatable and puts "a/" ahead
    // of "a/b.txt".
    entries.sort();
    std::vector<Source> sources;
    for (const QString& entry : entries)
        sources.push_back({entry, nullptr, entry.endsWith('/') ? QString() : root.filePath(entry)});
    return writeArchive(archive, sources, password, encryption, error, progress);
}

} // namespace platform
