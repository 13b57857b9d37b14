#include "platform/TextEncoding.h"

#include <QDebug>

#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

// glibc's MACINTOSH table puts two characters elsewhere than the platform's own Mac Roman
// (the one that wrote our files): 0xC6 is U+2206 there, not U+0394, and the maker's logo 0xF0
// is U+F8FF, not U+E01E. Text on our side always uses the platform's characters.
constexpr char16_t kGlibcDelta = 0x0394, kMacDelta = 0x2206;
constexpr char16_t kGlibcLogo = 0xE01E, kMacLogo = 0xF8FF;

// Bytes of the UTF-8 character that starts with `lead`.
qsizetype utf8Length(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// One iconv run over the whole input; a character the target lacks becomes "?" and the run goes on.
QByteArray convert(const char* to, const char* from, const QByteArray& input, bool fromUtf8, bool* ok)
{
    if (ok)
        *ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        qWarning("iconv cannot convert from %s to %s", from, to);
        if (ok)
            *ok = false;
        return {};
    }
    QByteArray output(input.size() * 2 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char* out = output.data();
    size_t outLeft = size_t(output.size());
    const auto grow = [&] {
        const qsizetype used = out - output.data();
        output.resize(output.size() * 2);
        out = output.data() + used;
        outLeft = size_t(output.size() - used);
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            grow();
            continue;
        }
        // EILSEQ or EINVAL: one source character that does not fit (or is cut off).
        if (ok)
            *ok = false;
        const size_t skip = qMin(fromUtf8 ? size_t(utf8Length(static_cast<unsigned char>(*in))) : 1, inLeft);
        in += skip;
        inLeft -= skip;
        if (outLeft < 1)
            grow();
        *out++ = '?';
        --outLeft;
    }
    output.resize(out - output.data());
    iconv_close(cd);
    return output;
}

} // namespace

QString fromMacRoman(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(convert("UTF-8", "MACINTOSH", bytes, false, nullptr));
    return text.replace(QChar(kGlibcDelta), QChar(kMacDelta)).replace(QChar(kGlibcLogo), QChar(kMacLogo));
}

QByteArray toMacRoman(const QString& text, bool* ok)
{
    QString glibcText = text;
    glibcText.replace(QChar(kMacDelta), QChar(kGlibcDelta)).replace(QChar(kMacLogo), QChar(kGlibcLogo));
    return convert("MACINTOSH", "UTF-8", glibcText.toUtf8(), true, ok);
}

QString fromLatin1(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

QByteArray toLatin1(const QString& text, bool* ok)
{
    // Qt would give one "?" per UTF-16 unit; a character outside the BMP is still one character.
    QByteArray bytes;
    bytes.reserve(text.size());
    bool fits = true;
    for (const char32_t c : text.toUcs4()) {
        fits = fits && c <= 0xFF;
        bytes.append(c <= 0xFF ? char(c) : '?');
    }
    if (ok)
        *ok = fits;
    return bytes;
}

} // namespace platform
