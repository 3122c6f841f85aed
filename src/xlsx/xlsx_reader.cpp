#include "xlsx/xlsx_reader.h"

#include "document/database_error.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace vorsel {

namespace {

using Reason = SpreadsheetError::Reason;

// Parts are read without namespace processing, which costs expat much of its time on a large sheet; names are
// matched by their local part, whatever prefix a writer gave them.
const char* localName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool isNamed(const char* name, const char* local)
{
    return std::strcmp(localName(name), local) == 0;
}

// The attribute with this name and no prefix, or, with `prefixed`, with this local name after some prefix (as r:id).
const char* attributeOf(const char** attributes, const char* local, bool prefixed = false)
{
    for (const char** a = attributes; *a; a += 2) {
        const char* name = a[0];
        const char* colon = std::strchr(name, ':');
        if (prefixed ? colon && std::strncmp(name, "xmlns", 5) != 0 && std::strcmp(colon + 1, local) == 0
                     : !colon && std::strcmp(name, local) == 0)
            return a[1];
    }
    return nullptr;
}

void appendUtf8(std::string& out, unsigned int c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Spreadsheet strings carry characters XML cannot, and literal "_x" sequences, as _xHHHH_ escapes.
std::string unescaped(const std::string& text)
{
    if (text.find("_x") == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '_' && i + 7 <= text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            unsigned int c = 0;
            bool hex = true;
            for (int k = 2; k < 6 && hex; ++k) {
                const int digit = hexDigit(text[i + k]);
                hex = digit >= 0;
                c = c * 16 + static_cast<unsigned int>(std::max(digit, 0));
            }
            if (hex && !(c >= 0xD800 && c <= 0xDFFF)) {
                appendUtf8(out, c);
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Whether the file is an Office workbook protected by a password: a compound file (the container of the old binary
// formats) holding the stream "EncryptedPackage", in which Excel and LibreOffice keep the encrypted XLSX.
bool encryptedPackage(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct Closer
    {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};
    static const unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    unsigned char head[sizeof kSignature] = {};
    if (std::fread(head, 1, sizeof head, file) != sizeof head || std::memcmp(head, kSignature, sizeof head) != 0)
        return false;
    // Stream names stand in the directory in UTF-16; the directory may be anywhere in the file.
    std::string name;
    for (const char c : std::string_view("EncryptedPackage")) {
        name += c;
        name += '\0';
    }
    std::string data;
    std::vector<char> buffer(1 << 16);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
        data.append(buffer.data(), got);
        if (data.find(name) != std::string::npos)
            return true;
        // Only the tail that may hold the start of the name is kept.
        data.erase(0, data.size() > name.size() ? data.size() - name.size() : 0);
    }
    return false;
}

// The parts of a workbook, unpacked within the limits.
class Archive
{
public:
    Archive(const std::string& path, const XlsxLimits& limits)
        : m_limits(limits)
    {
        int error = 0;
        m_zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_zip) {
            if (error == ZIP_ER_NOZIP)
                throw SpreadsheetError(encryptedPackage(path) ? Reason::Encrypted : Reason::NotZip, 0);
            zip_error_t reason;
            zip_error_init_with_code(&reason, error);
            const std::string text = zip_error_strerror(&reason);
            zip_error_fini(&reason);
            throw SpreadsheetError(Reason::BrokenArchive, 0, text);
        }
    }
    ~Archive() { zip_discard(m_zip); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool has(const std::string& name) const { return zip_name_locate(m_zip, name.c_str(), 0) >= 0; }

    // Unpacks the part piece by piece into `sink`; `progress` gets bytes unpacked of the part's declared size.
    void read(const std::string& name, const std::function<void(const char*, std::size_t)>& sink,
              const SpreadsheetProgress& progress = {})
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
        if (index < 0)
            throw SpreadsheetError(Reason::NoWorksheet, 0, name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            throw SpreadsheetError(Reason::BrokenArchive, 0, zip_strerror(m_zip));
        // What the archive declares is refused at once; what it hides is counted below.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > m_limits.unpackedBytes - m_unpacked)
            throw SpreadsheetError(Reason::UnpackedTooLarge, 0, std::to_string(m_limits.unpackedBytes));
        zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
        if (!file)
            throw SpreadsheetError(Reason::BrokenArchive, 0, zip_strerror(m_zip));
        struct Closer
        {
            zip_file_t* file;
            ~Closer() { zip_fclose(file); }
        } closer{file};
        std::vector<char> buffer(std::size_t(1) << 16);
        std::uint64_t done = 0;
        const auto total = static_cast<qint64>((stat.valid & ZIP_STAT_SIZE) ? stat.size : 0);
        for (;;) {
            const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
            if (got < 0)
                throw SpreadsheetError(Reason::BrokenArchive, 0, zip_file_strerror(file));
            if (got == 0)
                break;
            m_unpacked += static_cast<std::uint64_t>(got);
            done += static_cast<std::uint64_t>(got);
            if (m_unpacked > m_limits.unpackedBytes)
                throw SpreadsheetError(Reason::UnpackedTooLarge, 0, std::to_string(m_limits.unpackedBytes));
            sink(buffer.data(), static_cast<std::size_t>(got));
            if (progress && (done & 0xFFFFF) < static_cast<std::uint64_t>(got)
                && !progress(static_cast<qint64>(done), std::max(total, static_cast<qint64>(done))))
                throw SpreadsheetCancelled();
        }
    }

private:
    const XlsxLimits& m_limits;
    zip_t* m_zip = nullptr;
    std::uint64_t m_unpacked = 0;
};

// An expat parser over one part; handlers never throw through expat but stop it and leave their error here.
class PartParser
{
public:
    explicit PartParser(std::string part)
        : m_part(std::move(part))
        , m_parser(XML_ParserCreate(nullptr))
    {
        if (!m_parser)
            throw std::bad_alloc();
        XML_SetUserData(m_parser, this);
        XML_SetStartDoctypeDeclHandler(
            m_parser, [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                // No workbook part has a document type; one that does is after entities.
                static_cast<PartParser*>(self)->fail(SpreadsheetError(
                    Reason::BrokenXml, 0,
                    static_cast<PartParser*>(self)->m_part + ": a document type declaration is not allowed"));
            });
        XML_SetElementHandler(
            m_parser,
            [](void* self, const XML_Char* name, const XML_Char** attributes) {
                static_cast<PartParser*>(self)->start(name, attributes);
            },
            [](void* self, const XML_Char* name) { static_cast<PartParser*>(self)->end(name); });
        XML_SetCharacterDataHandler(m_parser, [](void* self, const XML_Char* text, int length) {
            static_cast<PartParser*>(self)->text(text, static_cast<std::size_t>(length));
        });
    }
    virtual ~PartParser() { XML_ParserFree(m_parser); }
    PartParser(const PartParser&) = delete;
    PartParser& operator=(const PartParser&) = delete;

    void feed(const char* data, std::size_t size, bool final)
    {
        while (size > 0 || final) {
            const int piece = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
            const bool last = final && static_cast<std::size_t>(piece) == size;
            if (XML_Parse(m_parser, data, piece, last) != XML_STATUS_OK) {
                if (m_error)
                    throw *m_error;
                throw SpreadsheetError(Reason::BrokenXml, 0,
                                       m_part + ": " + XML_ErrorString(XML_GetErrorCode(m_parser)) + " (line "
                                           + std::to_string(XML_GetCurrentLineNumber(m_parser)) + ")");
            }
            data += piece;
            size -= static_cast<std::size_t>(piece);
            if (last)
                break;
        }
    }

    void parseFrom(Archive& archive, const SpreadsheetProgress& progress = {})
    {
        archive.read(
            m_part, [this](const char* data, std::size_t size) { feed(data, size, false); }, progress);
        feed(nullptr, 0, true);
    }

protected:
    virtual void start(const char* name, const char** attributes) = 0;
    virtual void end(const char*) { }
    virtual void text(const char*, std::size_t) { }

    void fail(const SpreadsheetError& error)
    {
        if (!m_error)
            m_error = error;
        XML_StopParser(m_parser, XML_FALSE);
    }

    std::string m_part;

private:
    XML_Parser m_parser;
    std::optional<SpreadsheetError> m_error;
};

struct Relationship
{
    std::string id;
    std::string type;
    std::string target;
};

class RelationshipsParser : public PartParser
{
public:
    using PartParser::PartParser;
    std::vector<Relationship> relationships;

protected:
    void start(const char* name, const char** attributes) override
    {
        if (!isNamed(name, "Relationship"))
            return;
        const char* mode = attributeOf(attributes, "TargetMode");
        if (mode && std::strcmp(mode, "External") == 0)
            return;
        const char* id = attributeOf(attributes, "Id");
        const char* type = attributeOf(attributes, "Type");
        const char* target = attributeOf(attributes, "Target");
        if (id && type && target)
            relationships.push_back({id, type, target});
    }
};

class WorkbookParser : public PartParser
{
public:
    using PartParser::PartParser;
    std::string firstSheet; // its relationship id

protected:
    void start(const char* name, const char** attributes) override
    {
        if (!firstSheet.empty() || !isNamed(name, "sheet"))
            return;
        if (const char* id = attributeOf(attributes, "id", true))
            firstSheet = id;
    }
};

bool typeEndsWith(const std::string& type, const char* suffix)
{
    const std::size_t length = std::strlen(suffix);
    return type.size() >= length && type.compare(type.size() - length, length, suffix) == 0;
}

// A relationship's target as a part name: relative to the folder of the part that names it, or from the root.
std::string resolve(const std::string& folder, const std::string& target)
{
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += (result.empty() ? "" : "/") + part;
    return result;
}

std::string folderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string relationshipsOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? "_rels/" + part + ".rels"
                                      : part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

std::vector<Relationship> relationshipsIn(Archive& archive, const std::string& part)
{
    const std::string name = relationshipsOf(part);
    if (!archive.has(name))
        return {};
    RelationshipsParser parser(name);
    parser.parseFrom(archive);
    return std::move(parser.relationships);
}

// The table's text grows as cells are read; cells are kept as offsets, so moving it costs nothing.
class Arena
{
public:
    explicit Arena(TextBuffer& buffer)
        : m_buffer(buffer)
    {
    }
    SheetTable::Cell append(std::string_view text)
    {
        if (m_used + text.size() > m_buffer.size())
            m_buffer.resize(std::max<std::size_t>(m_buffer.size() * 2, m_used + text.size() + 4096));
        std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
        const SheetTable::Cell cell{static_cast<std::uint32_t>(m_used), static_cast<std::uint32_t>(text.size())};
        m_used += text.size();
        return cell;
    }
    // Text as a spreadsheet stores it: escapes decoded, copied only when there are any.
    SheetTable::Cell appendString(const std::string& text)
    {
        return text.find("_x") == std::string::npos ? append(text) : append(unescaped(text));
    }
    std::string_view view(SheetTable::Cell cell) const
    {
        return std::string_view(m_buffer.data() + cell.offset, cell.length);
    }
    void finish() { m_buffer.resize(m_used); }

private:
    TextBuffer& m_buffer;
    std::size_t m_used = 0;
};

class SharedStringsParser : public PartParser
{
public:
    SharedStringsParser(std::string part, Arena& arena)
        : PartParser(std::move(part))
        , m_arena(arena)
    {
    }
    std::vector<SheetTable::Cell> strings;

protected:
    void start(const char* name, const char**) override
    {
        const char* local = localName(name);
        if (std::strcmp(local, "si") == 0) {
            m_inItem = true;
            m_text.clear();
        } else if (std::strcmp(local, "rPh") == 0) {
            ++m_phonetic;
        } else if (std::strcmp(local, "t") == 0) {
            m_inText = m_inItem && m_phonetic == 0;
        }
    }
    void end(const char* name) override
    {
        const char* local = localName(name);
        if (std::strcmp(local, "si") == 0) {
            strings.push_back(m_arena.appendString(m_text));
            m_inItem = false;
        } else if (std::strcmp(local, "rPh") == 0) {
            --m_phonetic;
        } else if (std::strcmp(local, "t") == 0) {
            m_inText = false;
        }
    }
    void text(const char* data, std::size_t size) override
    {
        if (m_inText)
            m_text.append(data, size);
    }

private:
    Arena& m_arena;
    std::string m_text;
    bool m_inItem = false;
    bool m_inText = false;
    int m_phonetic = 0;
};

class SheetParser : public PartParser
{
public:
    SheetParser(std::string part, SheetTable& table, Arena& arena, const std::vector<SheetTable::Cell>& shared,
                const XlsxLimits& limits)
        : PartParser(std::move(part))
        , m_table(table)
        , m_arena(arena)
        , m_shared(shared)
        , m_limits(limits)
    {
    }

    void finish()
    {
        if (!m_headerSeen)
            throw SpreadsheetError(Reason::Empty, 1);
    }

protected:
    void start(const char* name, const char** attributes) override
    {
        const char* local = localName(name);
        if (std::strcmp(local, "c") == 0) {
            if (++m_cells > m_limits.cells) {
                fail(SpreadsheetError(Reason::TooManyCells, m_row, std::to_string(m_limits.cells)));
                return;
            }
            m_column = columnOf(attributeOf(attributes, "r"), m_column + 1);
            const char* type = attributeOf(attributes, "t");
            m_type = Type::Other;
            if (type && std::strcmp(type, "s") == 0)
                m_type = Type::Shared;
            else if (type && (std::strcmp(type, "inlineStr") == 0 || std::strcmp(type, "str") == 0))
                m_type = Type::Text;
            m_value.clear();
            m_inCell = true;
        } else if (std::strcmp(local, "row") == 0) {
            const char* r = attributeOf(attributes, "r");
            m_row = r ? std::strtol(r, nullptr, 10) : m_row + 1;
            m_column = -1;
            m_rowCells.clear();
            m_anything = false;
        } else if (m_inCell && std::strcmp(local, "v") == 0) {
            m_inText = true;
        } else if (m_inCell && std::strcmp(local, "rPh") == 0) {
            ++m_phonetic;
        } else if (m_inCell && std::strcmp(local, "t") == 0) {
            m_inText = m_phonetic == 0;
        }
    }

    void end(const char* name) override
    {
        const char* local = localName(name);
        if (std::strcmp(local, "v") == 0 || std::strcmp(local, "t") == 0) {
            m_inText = false;
        } else if (std::strcmp(local, "rPh") == 0) {
            --m_phonetic;
        } else if (std::strcmp(local, "c") == 0) {
            m_inCell = false;
            endCell();
        } else if (std::strcmp(local, "row") == 0) {
            endRow();
        }
    }

    void text(const char* data, std::size_t size) override
    {
        if (m_inText)
            m_value.append(data, size);
    }

private:
    static long columnOf(const char* reference, long otherwise)
    {
        if (!reference)
            return otherwise;
        long column = 0;
        int letters = 0;
        for (const char* p = reference; *p >= 'A' && *p <= 'Z' && letters < 4; ++p, ++letters)
            column = column * 26 + (*p - 'A' + 1);
        return letters ? column - 1 : otherwise;
    }

    void endCell()
    {
        SheetTable::Cell cell;
        if (m_type == Type::Shared) {
            char* end = nullptr;
            const unsigned long index = std::strtoul(m_value.c_str(), &end, 10);
            if (end == m_value.c_str() || index >= m_shared.size()) {
                // Well-formed XML that names what is not there: a workbook written wrongly, not a broken part.
                fail(SpreadsheetError(Reason::MissingSharedString, m_row,
                                      (end == m_value.c_str() ? m_value : std::to_string(index)) + " "
                                          + std::to_string(m_shared.size())));
                return;
            }
            cell = m_shared[index];
        } else if (m_value.empty()) {
            return;
        } else {
            cell = m_type == Type::Text ? m_arena.appendString(m_value) : m_arena.append(m_value);
        }
        if (cell.length == 0)
            return;
        m_anything = true;
        if (!m_headerSeen) {
            m_rowCells.push_back({m_column, cell});
            return;
        }
        if (m_column >= 0 && m_column < static_cast<long>(m_columnOfIndex.size()) && m_columnOfIndex[m_column] >= 0)
            m_rowCells.push_back({m_columnOfIndex[m_column], cell});
    }

    void endRow()
    {
        if (!m_anything)
            return;
        if (!m_headerSeen) {
            long widest = 0;
            for (const auto& [column, cell] : m_rowCells)
                widest = std::max(widest, column + 1);
            std::vector<std::string_view> fields(static_cast<std::size_t>(widest));
            for (const auto& [column, cell] : m_rowCells) {
                if (column >= 0)
                    fields[static_cast<std::size_t>(column)] = m_arena.view(cell);
            }
            try {
                m_table.setHeader(fields, m_row);
            } catch (const SpreadsheetError& error) {
                fail(error);
                return;
            }
            m_columnOfIndex.assign(fields.size(), -1);
            for (int column = 0; column < kCsvColumnCount; ++column) {
                const int index = m_table.headerIndex(static_cast<CsvColumn>(column));
                if (index >= 0)
                    m_columnOfIndex[static_cast<std::size_t>(index)] = column;
            }
            m_headerSeen = true;
            return;
        }
        SheetTable::Row row;
        row.number = static_cast<std::uint32_t>(m_row);
        row.fieldCount = m_table.headerFieldCount();
        for (const auto& [column, cell] : m_rowCells)
            row.cells[static_cast<std::size_t>(column)] = cell;
        m_table.rowsForBuilding().push_back(row);
    }

    SheetTable& m_table;
    Arena& m_arena;
    const std::vector<SheetTable::Cell>& m_shared;
    const XlsxLimits& m_limits;
    std::uint64_t m_cells = 0;
    long m_row = 0;
    long m_column = -1;
    enum class Type { Shared, Text, Other } m_type = Type::Other;
    std::string m_value;
    bool m_inCell = false;
    bool m_inText = false;
    int m_phonetic = 0;
    bool m_anything = false;
    bool m_headerSeen = false;
    std::vector<std::pair<long, SheetTable::Cell>> m_rowCells; // the header's by sheet column, later by CsvColumn
    std::vector<int> m_columnOfIndex; // the CsvColumn of each sheet column, or -1
};

} // namespace

std::shared_ptr<const SheetTable> readXlsxFile(const std::string& path, const SpreadsheetProgress& progress,
                                               const XlsxLimits& limits)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0)
        throw systemError(DatabaseError::Operation::Load, path, errno);
    if (!S_ISREG(info.st_mode))
        throw DatabaseError(DatabaseError::Operation::Load, path, "not a regular file", 0,
                            DatabaseError::Cause::NotRegularFile);
    if (static_cast<std::uint64_t>(info.st_size) > limits.fileBytes)
        throw SpreadsheetError(Reason::FileTooLarge, 0, std::to_string(limits.fileBytes));
    // Cells are kept as 32-bit offsets into one text.
    XlsxLimits bounded = limits;
    bounded.unpackedBytes = std::min<std::uint64_t>(limits.unpackedBytes, std::numeric_limits<std::uint32_t>::max());

    Archive archive(path, bounded);
    std::string workbook = "xl/workbook.xml";
    for (const Relationship& relationship : relationshipsIn(archive, "")) {
        if (typeEndsWith(relationship.type, "/officeDocument")) {
            workbook = resolve("", relationship.target);
            break;
        }
    }
    if (!archive.has(workbook))
        throw SpreadsheetError(Reason::NoWorksheet, 0);
    WorkbookParser workbookParser(workbook);
    workbookParser.parseFrom(archive);
    std::string sheet;
    std::string sharedStrings;
    for (const Relationship& relationship : relationshipsIn(archive, workbook)) {
        if (relationship.id == workbookParser.firstSheet)
            sheet = resolve(folderOf(workbook), relationship.target);
        else if (typeEndsWith(relationship.type, "/sharedStrings"))
            sharedStrings = resolve(folderOf(workbook), relationship.target);
    }
    if (workbookParser.firstSheet.empty() || sheet.empty() || !archive.has(sheet))
        throw SpreadsheetError(Reason::NoWorksheet, 0);

    auto table = std::make_shared<SheetTable>();
    Arena arena(table->text());
    std::vector<SheetTable::Cell> shared;
    if (!sharedStrings.empty() && archive.has(sharedStrings)) {
        SharedStringsParser parser(sharedStrings, arena);
        parser.parseFrom(archive);
        shared = std::move(parser.strings);
    }
    SheetParser parser(sheet, *table, arena, shared, bounded);
    parser.parseFrom(archive, progress);
    parser.finish();
    arena.finish();
    table->rowsForBuilding().shrink_to_fit();
    return table;
}

} // namespace vorsel
