/*
 * Reads an INI file into a list of raw lines, answers lookups from that list and writes it back
 * whole. Lines are kept unparsed: find() runs parseLine() over them at each call, and reads and
 * writes alike use the location it gives, so a changed line is seen by the next lookup with no
 * index to keep in step. Writes alter m_lines alone; nothing reaches the disk before updateFile().
 * A failed read leaves m_lines empty and m_readError set, so that reads give defaults while
 * updateFile() throws.
 */
#include "platform/ini_file.h"

#include "files/atomic_write.h"
#include "platform/local_path.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vorsel {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

enum class LineKind { Other, Section, Key };

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QByteArray name;
    QByteArray value;
};

// A value in matching quotes stands for the text between them.
QByteArray unquoted(const QByteArray& value)
{
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        return value.mid(1, value.size() - 2);
    return value;
}

// A blank line, a ';' comment and a '[' without its ']' come back as Other, and text with no '='
// is a key with an empty value. Trimming also takes off a '\r' left from the line end.
ParsedLine parseLine(const QByteArray& line, bool firstLine)
{
    // A UTF-8 mark before the first section must not become part of its name.
    const QByteArray text = (firstLine && line.startsWith(kByteOrderMark) ? line.mid(3) : line).trimmed();
    if (text.isEmpty() || text.startsWith(';'))
        return {};
    if (text.startsWith('[')) {
        const int close = text.lastIndexOf(']');
        if (close < 0)
            return {};
        return {LineKind::Section, text.mid(1, close - 1).trimmed(), {}};
    }
    const int equals = text.indexOf('=');
    if (equals < 0)
        return {LineKind::Key, text, {}};
    // Split at the first '=': "path = a=b" gives the name "path" and the value "a=b". Trimming
    // comes before unquoting, so blanks inside quotes survive.
    return {LineKind::Key, text.left(equals).trimmed(), unquoted(text.mid(equals + 1).trimmed())};
}

bool sameName(const QByteArray& inFile, const QString& wanted)
{
    return QString::fromUtf8(inFile).compare(wanted, Qt::CaseInsensitive) == 0;
}

// Decimal, or hexadecimal after "0x"; a number beyond 32 bits is no number, as for the desktop's integer keys.
bool parseInteger(const QByteArray& text, qint64* number)
{
    bool ok = false;
    if (text.size() > 2 && text.at(0) == '0' && (text.at(1) == 'x' || text.at(1) == 'X')) {
        const QByteArray digits = text.mid(2);
        // toLongLong() takes a sign itself, so without this check "0x-1" would read as -1 and
        // count as a number.
        if (digits.startsWith('+') || digits.startsWith('-'))
            return false;
        *number = digits.toLongLong(&ok, 16);
        // Hexadecimal reaches the unsigned limit, "0xFFFFFFFF", while the decimal branch stops at
        // the signed one and refuses "2147483648".
        return ok && *number <= qint64(std::numeric_limits<quint32>::max());
    }
    *number = text.toLongLong(&ok, 10);
    return ok && *number >= std::numeric_limits<qint32>::min() && *number <= std::numeric_limits<qint32>::max();
}

} // namespace

IniFileError::IniFileError(const QString& path, const QString& reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString())
    , m_path(path)
    , m_reason(reason)
{
}

IniFile::IniFile(const QString& path)
    : m_path(path)
{
    // Without O_NONBLOCK opening a FIFO would wait for a writer; the type is checked before anything is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist is no error: m_readError stays empty, so updateFile() does
        // not refuse to write.
        if (errno != ENOENT)
            m_readError = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    QByteArray data;
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        m_readError = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(status.st_mode)) {
        m_readError = QStringLiteral("not a regular file");
    } else if (status.st_size > kMaxSize) {
        m_tooLarge = true;
    } else {
        // One byte past the limit tells a file that grew since fstat() from one that did not.
        data.resize(kMaxSize + 1);
        qint64 filled = 0;
        // read() may return fewer bytes than asked, so it is repeated until the buffer is full or
        // it gives 0, the end of the file.
        while (filled < data.size()) {
            const ssize_t count = ::read(fd, data.data() + filled, static_cast<size_t>(data.size() - filled));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                m_readError = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            if (count == 0)
                break;
            filled += count;
        }
        data.truncate(int(filled));
        m_tooLarge = filled > kMaxSize;
    }
    ::close(fd);
    if (m_tooLarge)
        m_readError = QStringLiteral("larger than 1 MiB");
    if (!m_readError.isEmpty() || data.isEmpty())
        return;
    // The final '\n' ends the last line and begins no other: without the chop "a\nb\n" would split
    // into three lines, and updateFile() would write one '\n' more than was read.
    if (data.endsWith('\n'))
        data.chop(1);
    m_lines = data.split('\n');
}

// With the lines "[a]", "x=1", "", "[b]", looking for y in a gives sectionLine 0, keyLine -1 and
// insertAt 2, right after "x=1"; the search stops at "[b]". Lines above the first header belong to
// no section and are passed over.
IniFile::Location IniFile::find(const QString& section, const QString& key) const
{
    Location location;
    for (int i = 0; i < m_lines.size(); ++i) {
        const ParsedLine line = parseLine(m_lines.at(i), i == 0);
        if (line.kind == LineKind::Section) {
            if (location.sectionLine >= 0)
                break;
            if (sameName(line.name, section)) {
                location.sectionLine = i;
                location.insertAt = i + 1;
            }
            continue;
        }
        if (location.sectionLine < 0)
            continue;
        if (line.kind == LineKind::Key && location.keyLine < 0 && sameName(line.name, key))
            location.keyLine = i;
        // A new key goes after the section's last key or comment, before the blank lines that part it from the next.
        if (!m_lines.at(i).trimmed().isEmpty())
            location.insertAt = i + 1;
    }
    return location;
}

bool IniFile::rawValue(const QString& section, const QString& key, QByteArray* value) const
{
    const Location location = find(section, key);
    if (location.keyLine < 0)
        return false;
    *value = parseLine(m_lines.at(location.keyLine), location.keyLine == 0).value;
    return true;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    QByteArray value;
    return rawValue(section, key, &value) ? QString::fromUtf8(value) : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    QByteArray value;
    qint64 number = 0;
    if (!rawValue(section, key, &value) || !parseInteger(value, &number))
        return defaultValue;
    return number != 0;
}

QByteArray IniFile::lineEnd() const
{
    // The file's own line ends: a file written on the desktop's home system keeps its carriage returns.
    return !m_lines.isEmpty() && m_lines.first().endsWith('\r') ? QByteArray("\r") : QByteArray();
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const Location location = find(section, key);
    const QByteArray cr = lineEnd();
    if (location.keyLine >= 0) {
        // The key keeps its spelling and whatever stood before its value; only the value is replaced.
        QByteArray& line = m_lines[location.keyLine];
        // The '\r' is cut away with the old value and has to be put back. "Show = 0\r" set to 1
        // becomes "Show =1\r": blanks after the '=' go with the old value.
        const bool endsWithCr = line.endsWith('\r');
        const int equals = line.indexOf('=');
        QByteArray head = equals >= 0 ? line.left(equals + 1) : line.trimmed() + '=';
        line = head + value.toUtf8() + (endsWithCr ? QByteArray("\r") : QByteArray());
        return;
    }
    const QByteArray keyLine = key.toUtf8() + '=' + value.toUtf8() + cr;
    if (location.sectionLine >= 0) {
        m_lines.insert(location.insertAt, keyLine);
        return;
    }
    // A blank line parts the new section from the text above it; an empty list, or one that
    // already ends in a blank line, gets none.
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        m_lines.append(cr);
    m_lines.append('[' + section.toUtf8() + ']' + cr);
    m_lines.append(keyLine);
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::updateFile() const
{
    if (!m_readError.isEmpty())
        throw IniFileError(m_path, m_readError);

    QByteArray contents = m_lines.join('\n');
    // join() puts '\n' between lines only, so the last line's own is added here. An empty list
    // gives an empty file.
    if (!m_lines.isEmpty())
        contents += '\n';
    try {
        writeFileAtomically(localPath(m_path), LinkHandling::WriteThrough,
                            std::string(contents.constData(), static_cast<std::size_t>(contents.size())));
    } catch (const FileWriteError& error) {
        throw IniFileError(m_path, QString::fromLocal8Bit(error.reason().c_str()));
    }
}

} // namespace vorsel
