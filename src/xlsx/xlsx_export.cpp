#include "xlsx/xlsx_export.h"

#include "files/atomic_write.h"

#include <xlsxwriter.h>

#include <QDir>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace vorsel {

namespace {

// Characters of UTF-8 text, up to `limit`.
std::size_t characters(const char* text, std::size_t limit)
{
    std::size_t count = 0;
    for (const char* p = text; *p && count < limit; ++p)
        count += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    return count;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Spreadsheets read "_xHHHH_" in a cell as the escape of a character, and libxlsxwriter writes such text as it is; the
// underscore of one that stands in a value is escaped itself, as "_x005F_", so that the value comes back unchanged.
const char* cellText(const char* value, std::string& escaped)
{
    if (!std::strstr(value, "_x"))
        return value;
    escaped.clear();
    for (const char* p = value; *p; ++p) {
        if (p[0] == '_' && p[1] == 'x' && isHex(p[2]) && isHex(p[3]) && isHex(p[4]) && isHex(p[5]) && p[6] == '_')
            escaped += "_x005F";
        escaped += *p;
    }
    return escaped.c_str();
}

// A folder only this process may enter, removed with everything in it when the export ends.
class PrivateFolder
{
public:
    PrivateFolder()
    {
        std::string pattern = QDir::tempPath().toStdString() + "/vorsel-xlsx-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw FileWriteError(pattern, errno);
        m_path = pattern;
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

struct WorkbookCloser
{
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

void check(lxw_error error, long row)
{
    if (error == LXW_NO_ERROR)
        return;
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw XlsxExportError(XlsxExportError::Reason::ValueTooLong, row);
    throw XlsxExportError(XlsxExportError::Reason::Library, row, lxw_strerror(error));
}

} // namespace

XlsxExportError::XlsxExportError(Reason reason, long row, std::string detail)
    : std::runtime_error("cannot write the workbook" + (row ? " at row " + std::to_string(row) : std::string())
                         + (detail.empty() ? std::string() : ": " + detail))
    , m_reason(reason)
    , m_row(row)
    , m_detail(std::move(detail))
{
}

void exportXlsx(const InventoryDatabase& database, const std::string& path, CsvLanguage language,
                WorkProgress* progress)
{
    const auto stopHere = [progress] {
        if (progress)
            progress->throwIfCancelled();
    };
    // One pass to learn the rows and the widths before anything is written.
    struct RoomRows
    {
        Element room;
        std::vector<Element> items;
    };
    std::vector<RoomRows> rooms;
    std::array<std::size_t, kCsvColumnCount> widths{};
    const auto& header = csvHeaderNames(language);
    for (int column = 0; column < kCsvColumnCount; ++column)
        widths[column] = characters(header[column], 255);
    constexpr std::size_t kWidest = 60;
    long rows = 1;
    const auto widen = [&](int first, Element element) {
        for (int a = 0; a < 4; ++a) {
            const char* value = element ? element.attribute(attributeName(kAllAttributes[a])).value() : "";
            std::size_t& width = widths[first + a];
            if (width < kWidest)
                width = std::max(width, characters(value, kWidest));
        }
    };
    for (Element room : database.existingPositionalChildren(database.root(), "room")) {
        RoomRows entry{room, database.existingPositionalChildren(room, "object")};
        widen(0, room);
        for (Element item : entry.items)
            widen(4, item);
        rows += std::max<long>(1, static_cast<long>(entry.items.size()));
        rooms.push_back(std::move(entry));
    }
    stopHere();
    if (progress)
        progress->setTotal(static_cast<std::uint64_t>(rows));
    if (rows > kXlsxRows)
        throw XlsxExportError(XlsxExportError::Reason::TooManyRows, kXlsxRows);

    PrivateFolder folder;
    const std::string file = folder.path() + "/export.xlsx";
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        options.tmpdir = const_cast<char*>(folder.path().c_str());
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(file.c_str(), &options));
        if (!workbook)
            throw XlsxExportError(XlsxExportError::Reason::Library, 0, "workbook_new_opt");
        lxw_worksheet* sheet
            = workbook_add_worksheet(workbook.get(), language == CsvLanguage::English ? "Inventory" : "Инвентарь");
        lxw_format* bold = workbook_add_format(workbook.get());
        format_set_bold(bold);
        lxw_format* text = workbook_add_format(workbook.get());
        format_set_num_format(text, "@");
        for (int column = 0; column < kCsvColumnCount; ++column) {
            const bool number
                = column == static_cast<int>(CsvColumn::RoomNumber) || column == static_cast<int>(CsvColumn::Number);
            // Cells typed later into the number columns are text too.
            check(worksheet_set_column(sheet, column, column, static_cast<double>(widths[column]) * 1.1 + 2,
                                       number ? text : nullptr),
                  0);
        }
        worksheet_freeze_panes(sheet, 1, 0);
        for (int column = 0; column < kCsvColumnCount; ++column)
            check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column), header[column], bold), 1);

        lxw_row_t row = 1;
        std::string escaped;
        const auto write = [&](int first, Element element) {
            for (int a = 0; a < 4; ++a) {
                const char* value = element ? element.attribute(attributeName(kAllAttributes[a])).value() : "";
                if (!*value)
                    continue;
                const int column = first + a;
                const bool number = a == 0;
                check(worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column), cellText(value, escaped),
                                             number ? text : nullptr),
                      static_cast<long>(row) + 1);
            }
        };
        for (const RoomRows& room : rooms) {
            stopHere();
            if (progress)
                progress->setDone(row);
            if (room.items.empty()) {
                write(0, room.room);
                ++row;
                continue;
            }
            for (Element item : room.items) {
                write(0, room.room);
                write(4, item);
                ++row;
            }
        }
        lxw_workbook* done = workbook.release();
        check(workbook_close(done), 0);
    }
    stopHere();

    writeFileAtomically(path, LinkHandling::WriteThrough, [&](ByteSink& sink) {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        if (!in)
            throw FileWriteError(path, errno);
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(in, &std::fclose);
        std::vector<char> buffer(1 << 20);
        std::size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
            sink.write(buffer.data(), got);
        if (std::ferror(in))
            throw FileWriteError(path, EIO);
    });
}

QString xlsxExportErrorText(const XlsxExportError& error, const QString& path, const MessageTexts& texts)
{
    QString reason;
    switch (error.reason()) {
    case XlsxExportError::Reason::ValueTooLong:
        reason = QString::fromUtf8(texts.xlsxValueTooLong).arg(kXlsxCellCharacters).arg(error.row());
        break;
    case XlsxExportError::Reason::TooManyRows:
        reason = QString::fromUtf8(texts.xlsxTooManyRows).arg(kXlsxRows);
        break;
    case XlsxExportError::Reason::Library:
        reason = QString::fromStdString(error.detail());
        break;
    }
    return QString::fromUtf8(texts.fileWriteFailed).arg(path) + QLatin1Char('\n')
        + QString::fromUtf8(texts.errorReason).arg(reason);
}

} // namespace vorsel
