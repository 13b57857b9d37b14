#include "import/ZPRWQDSupport.h"

#include "base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "company/ZPRSQLSupport.h"
#include "platform/Presenter.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>
#include <limits>

namespace {

// The leading number of a text as a single-precision value: leading blanks are skipped, then a
// sign, digits with one ".", and an exponent are taken as far as they go; a text that does not
// begin with a number reads 0. Read without the user's locale, so "3.02" is always 3.02.
float leadingFloat(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    const char* const start = p;
    const auto skipDigits = [&](const char* q) { while (q < end && *q >= '0' && *q <= '9') ++q; return q; };
    p = skipDigits(p);
    bool digits = p > start;
    if (p < end && *p == '.') {
        const char* fraction = skipDigits(p + 1);
        digits = digits || fraction > p + 1;
        p = fraction;
    }
    if (!digits)
        return 0;
    bool negativeExponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        negativeExponent = q < end && *q == '-';
        if (q < end && (*q == '-' || *q == '+'))
            ++q;
        const char* exponent = skipDigits(q);
        if (exponent > q)
            p = exponent;
    }
    double value = 0;
    if (std::from_chars(start, p, value).ec == std::errc::result_out_of_range)
        value = negativeExponent ? 0 : std::numeric_limits<double>::infinity();
    return float(negative ? -value : value);
}

} // namespace

// Every tag of the format, its minimum column count (the tag included) and its handler.
const ZPRWQDSupport::RecordKind ZPRWQDSupport::s_recordKinds[ZPRWQDTagCount] = {
    {ZPRWQDTag::VER, "VER", 4, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         return reader.handleVER(record.columns());
     }},
    {ZPRWQDTag::CMP, "CMP", 38, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleCMP(record.columns(), reader.m_formSet, *reader.m_ein);
         return true;
     }},
    {ZPRWQDTag::DAT, "DAT", 6, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleDAT(record.columns(), reader.m_formSet);
         return true;
     }},
    {ZPRWQDTag::PIM, "PIM", 8, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handlePIM(record.columns());
         return true;
     }},
    {ZPRWQDTag::CSI, "CSI", 15, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleCSI(record.columns());
         return true;
     }},
    {ZPRWQDTag::CLI, "CLI", 15, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleCLI(record.columns());
         return true;
     }},
    {ZPRWQDTag::GTO, "GTO", 35, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleGTO(record.columns());
         return true;
     }},
    {ZPRWQDTag::FFD, "FFD", 7, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleFFD(record.columns());
         return true;
     }},
    {ZPRWQDTag::CLP, "CLP", 6, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleCLP(record.columns());
         return true;
     }},
    {ZPRWQDTag::CSP, "CSP", 6, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleCSP(record.columns());
         return true;
     }},
    {ZPRWQDTag::EMP, "EMP", 66, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         if (ZPRWQDEmployeeList* employees = reader.employeeManager()) {
             employees->initWithLineParts(record.columns(), reader.m_includeAll, reader.m_stateStrings,
                                          reader.m_windowController);
         }
         return true;
     }},
    {ZPRWQDTag::GEN, "GEN", 27, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         if (ZPRWQDEmployeeList* employees = reader.employeeManager())
             employees->genWithColumns(reader.columnsOf(record));
         return true;
     }},
    {ZPRWQDTag::ESI, "ESI", 18, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         if (ZPRWQDEmployeeList* employees = reader.employeeManager()) {
             if (const qint64 local = employees->esiWithColumns(reader.columnsOf(record)))
                 employees->eliWithLineParts(eliColumnsFromESI(record.columns(), local));
         }
         return true;
     }},
    {ZPRWQDTag::ELI, "ELI", 16, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         if (ZPRWQDEmployeeList* employees = reader.employeeManager())
             employees->eliWithColumns(reader.columnsOf(record));
         return true;
     }},
    {ZPRWQDTag::PYR, "PYR", 25, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handlePYR(record.columns(), *reader.m_ein);
         return true;
     }},
    {ZPRWQDTag::RCP, "RCP", 28, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleRCP(record.columns());
         return true;
     }},
    {ZPRWQDTag::RMG, "RMG", 19, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleRMG(record.columns());
         return true;
     }},
    {ZPRWQDTag::RNG, "RNG", 5, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleRNG(record.columns());
         return true;
     }},
    {ZPRWQDTag::RNS, "RNS", 7, [](ZPRWQDSupport& reader, const ZPRWQDRecord& record) {
         reader.handleRNS(record.columns());
         return true;
     }},
};

const ZPRWQDSupport::RecordKind* ZPRWQDSupport::kindOf(QByteArrayView column)
{
    // A tag matches whole, in any case of its three letters: " EMP" or ";;EMP" match nothing.
    if (column.size() != 3)
        return nullptr;
    quint32 key = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = column[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return nullptr;
        key = key << 8 | quint8(c & ~0x20);
    }
    // The tags of the employees' records, nearly every line of a file, are told first.
    const auto keyOf = [](const char* name) {
        return quint32(quint8(name[0])) << 16 | quint32(quint8(name[1])) << 8 | quint8(name[2]);
    };
    for (const ZPRWQDTag tag : {ZPRWQDTag::ESI, ZPRWQDTag::GEN, ZPRWQDTag::ELI, ZPRWQDTag::EMP})
        if (key == keyOf(s_recordKinds[size_t(tag)].name))
            return &s_recordKinds[size_t(tag)];
    for (const RecordKind& kind : s_recordKinds) {
        if (key == keyOf(kind.name))
            return &kind;
    }
    return nullptr;
}

const ZPRWQDSupport::RecordKind* ZPRWQDSupport::kindOfLine(QByteArrayView line)
{
    // A first column of three bytes ends the line or is followed by a TAB; a TAB within the
    // three is no letter and matches nothing, as the shorter column it ends would.
    if (line.size() == 3 || (line.size() > 3 && line[3] == '\t'))
        return kindOf(line.first(3));
    return nullptr;
}

std::optional<ZPRWQDTag> ZPRWQDSupport::tagOf(QByteArrayView column)
{
    const RecordKind* kind = kindOf(column);
    return kind ? std::optional(kind->tag) : std::nullopt;
}

qsizetype ZPRWQDSupport::minimumColumns(ZPRWQDTag tag)
{
    return s_recordKinds[size_t(tag)].minimumColumns;
}

void ZPRWQDSupport::handleCSI(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::CSI));
    m_managers.csiManager->processCSI(columns, m_managers.pimCodeManager.get(), currentRead());
}

void ZPRWQDSupport::handleCLI(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::CLI));
    m_managers.cliManager->processCLI(columns, m_managers.pimCodeManager.get(), currentRead());
}

void ZPRWQDSupport::handleGTO(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::GTO));
    m_managers.gtoManager->initWithLineParts(columns);
}

void ZPRWQDSupport::handleFFD(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::FFD));
    m_managers.ffdManager->processFFD(columns);
}

void ZPRWQDSupport::handleCLP(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::CLP));
    m_managers.paymentsManager->addPayment(true, columns);
}

void ZPRWQDSupport::handleCSP(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::CSP));
    m_managers.paymentsManager->addPayment(false, columns);
}

void ZPRWQDSupport::LineEndScan::lineEnded(const char* at, char byte)
{
    ++lines;
    if (!mixedLine && recordFollows(QByteArrayView(at + 1, m_text.data() + m_text.size() - at - 1))) {
        mixedLine = lines;
        mixedByte = byte;
    }
}

// A lone CR is a line end to an editor too: the lone CRs from where the count stands up to a lone
// LF or the CR LF that ends a line are counted as lines, in file order with the lone LFs. A CR just
// before a CR LF belongs to its line.
void ZPRWQDSupport::LineEndScan::loneCRs(const char* to)
{
    for (const char* p = m_crFrom; p < to;) {
        const void* hit = std::memchr(p, '\r', size_t(to - p));
        if (!hit)
            break;
        p = static_cast<const char*>(hit) + 1;
        if (p == to)
            break;
        lineEnded(p - 1, '\r');
    }
}

void ZPRWQDSupport::LineEndScan::loneLF(const char* at)
{
    if (m_crlf)
        loneCRs(at);
    m_crFrom = at + 1;
    lineEnded(at, '\n');
}

void ZPRWQDSupport::LineEndScan::line(QByteArrayView line)
{
    if (m_crlf) {
        loneCRs(line.data() + line.size());
        m_crFrom = line.data() + line.size() + 2;
    }
    ++lines;
}

bool ZPRWQDSupport::readRecords(const QByteArray& text, QString& ein)
{
    return readLines(text, wqd::lineEndOf(text), ein);
}

bool ZPRWQDSupport::readLines(QByteArrayView text, wqd::LineEnd lineEnd, QString& ein)
{
    m_ein = &ein;
    bool goOn = true;
    // Numbers new in the thread, whose lookups keep what they keep per thread: nothing kept under
    // one is taken for another read.
    thread_local quint64 generations = 0;
    m_itemGeneration = ++generations;
    LineEndScan scan(text, lineEnd, m_linesBefore);
    // Records are handled one by one in file order: what a record can see is what the lines before
    // it left.
    wqd::forEachLine(text, lineEnd, [&](QByteArrayView line) {
        scan.line(line);
        if (scan.mixedLine) {
            goOn = false;
            return goOn;
        }
        if (const RecordKind* kind = kindOfLine(line)) {
            // The progress hears of the read every few hundred records.
            if ((++m_recordsRead & 0x1FF) == 0 && !readOn(m_bytesBefore + (line.data() - text.data()))) {
                goOn = false;
                return goOn;
            }
            // Only the other records change the payroll items or what they are looked up in.
            const bool employeeRecord = kind->tag >= ZPRWQDTag::EMP && kind->tag <= ZPRWQDTag::ELI;
            if (!employeeRecord)
                m_itemGeneration = 0;
            goOn = kind->handler(*this, ZPRWQDRecord(kind->tag, kind->minimumColumns, line));
            if (!employeeRecord)
                m_itemGeneration = ++generations;
        }
        return goOn;
    }, [&](const char* at) { scan.loneLF(at); });
    if (scan.mixedLine) {
        m_mixedLineEnd = scan.mixedLine;
        m_mixedLineEndByte = scan.mixedByte;
    }
    // The text ends where a line begins (a piece of the file) or with the file.
    m_linesBefore = scan.lines - 1;
    m_itemGeneration = 0;
    // The employee of the last EMP record has all of its records of the text.
    if (ZPRWQDEmployeeList* employees = employeeManager())
        employees->employeeRecordsRead();
    m_ein = nullptr;
    return goOn;
}

namespace {

// Where the last line of the text that is an EMP record begins, past its first line; 0 when no
// such line is known whole enough to tell. A line begins after a line end; its tag is its bytes
// up to a TAB or its end.
qsizetype lastEmployeeLine(QByteArrayView text, wqd::LineEnd lineEnd)
{
    const char separator = lineEnd == wqd::LineEnd::CR ? '\r' : '\n';
    const char* const begin = text.data();
    const qsizetype size = text.size();
    const auto upper = [](char c) { return char(c & ~0x20); };
    const auto endsLine = [&](qsizetype at) {
        if (lineEnd != wqd::LineEnd::CRLF)
            return text[at] == separator;
        return text[at] == '\r' && at + 1 < size && text[at + 1] == '\n';
    };
    const std::string_view bytes(begin, size_t(size));
    for (size_t end = bytes.size(); end > 0;) {
        const size_t hit = bytes.rfind(separator, end - 1);
        if (hit == std::string_view::npos)
            return 0;
        const qsizetype at = qsizetype(hit);
        end = hit;
        if (lineEnd == wqd::LineEnd::CRLF && (at == 0 || text[at - 1] != '\r'))
            continue;   // a lone LF is part of its line
        const qsizetype line = at + 1;
        if (line + 3 >= size)
            continue;
        if (upper(text[line]) != 'E' || upper(text[line + 1]) != 'M' || upper(text[line + 2]) != 'P')
            continue;
        if (text[line + 3] == '\t' || endsLine(line + 3))
            return line;
    }
    return 0;
}

} // namespace

bool ZPRWQDSupport::readRecordsInPieces(const QString& path, qint64 start, qint64 size, wqd::LineEnd lineEnd,
                                        QString& ein, qint64 piece)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(start))
        return true;   // nothing more to read: what was read is kept
    // One buffer for the whole read: the lines not handled yet move to its front and the next
    // piece goes behind them; it grows only for an employee longer than what it holds.
    std::vector<char> buffer(size_t(std::min<qint64>(size, piece)) + 1);
    size_t kept = 0;
    qint64 left = size;
    for (;;) {
        const qint64 wanted = std::min<qint64>(left, piece);
        if (buffer.size() < kept + size_t(wanted))
            buffer.resize(std::max(kept + size_t(wanted), 2 * buffer.size()));
        const qint64 got = wanted > 0 ? file.read(buffer.data() + kept, wanted) : 0;
        const size_t filled = kept + size_t(std::max<qint64>(got, 0));
        left = got == wanted ? left - got : 0;
        const QByteArrayView text(buffer.data(), qsizetype(filled));
        m_bytesBefore = size - left - qint64(filled);
        if (left == 0)
            return readLines(text, lineEnd, ein);
        // A piece ends where the last employee whose records are all in it begins.
        const qsizetype cut = lastEmployeeLine(text, lineEnd);
        kept = filled;
        if (cut == 0)
            continue;
        if (!readLines(text.first(cut), lineEnd, ein))
            return false;
        kept = filled - size_t(cut);
        std::memmove(buffer.data(), buffer.data() + cut, kept);
    }
}

bool ZPRWQDSupport::versionIsRead(const QString& version)
{
    return leadingFloat(version) <= highestVersion;
}

bool ZPRWQDSupport::handleVER(QStringList columns)
{
    ZPRUtilities::validateArray(columns, 4);
    m_versionString = columns[1];
    m_sourceVendor = columns[2];
    if (m_sourceVendor.compare(QLatin1String("Hollowmere"), Qt::CaseInsensitive) == 0) {
        m_vendorCode = QStringLiteral("PWB563");
        m_managers.csiManager->setVendorCode(m_vendorCode);
    }
    m_sourceProgram = columns[3];
    if (m_efiler)
        m_efiler->setSourceProgram(m_sourceProgram);
    if (versionIsRead(m_versionString))
        return true;
    platform::Presenter::shared().alert(
        QStringLiteral("WQD file version conflict!"),
        QStringLiteral("Found %1, can understand up to %2; skipping WQD merge. Please select the "
                       "\"Check for updates\" command in the Tallisk menu.")
            .arg(m_versionString, QString::asprintf("%.2f", double(highestVersion))),
        {QStringLiteral("OK")});
    return false;
}

void ZPRWQDSupport::loadESIToELIConvertions(qint64 year)
{
    ZPRSQLSupport::sharedInstance().loadKestrinDatabase(year);
}

QStringList ZPRWQDSupport::eliColumnsFromESI(QStringList esiColumns, qint64 eliUniqueID)
{
    ZPRUtilities::validateArray(esiColumns, minimumColumns(ZPRWQDTag::ESI));
    QStringList eli = esiColumns.first(16);
    eli[0] = QStringLiteral("ELI");
    // Booked under the local item the conversion made, not the state item the line named.
    eli[3] = QString::number(eliUniqueID);
    eli.append(QString());
    return eli;
}
