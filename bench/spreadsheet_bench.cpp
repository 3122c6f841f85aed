/*
 * Measures exporting a database to XLSX, previewing CSV and XLSX files against the database they
 * came from, and importing generated CSV files of growing size. Export and import run in child
 * processes of this same executable, which keeps their peak memory apart from the parent's, while
 * the previews run in the parent. The workbook left by the last export child is the input of the
 * XLSX preview, so the export has to come first. Children return their numbers in a small text
 * file whose order of values both sides share. The parent turns the results into medians, growth
 * exponents and multiples of the file size and compares those with limits.
 */
#include "spreadsheet_bench.h"

#include "database_generator.h"
#include "process_launcher.h"

#include "csv/csv_export.h"
#include "csv/csv_reader.h"
#include "document/inventory_database.h"
#include "spreadsheet/import_plan.h"
#include "spreadsheet/import_preview.h"
#include "xlsx/xlsx_export.h"
#include "xlsx/xlsx_reader.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>

namespace vorsel::bench {

namespace {

namespace fs = std::filesystem;

// The steady clock counts from an arbitrary point and is not moved by changes of the system time,
// so only differences between two calls are meaningful.
double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Adds up the time of all threads of this process, so its difference can exceed the wall time when
// several of them work at once.
double cpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Sorts its own copy, so the caller's vector keeps its order. Three samples 9, 4, 6 give 6, an
// even count averages the two middle values, and an empty vector gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A field of /proc/self/status in KiB: VmRSS now, VmHWM the peak so far.
long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        // The colon has to follow directly, so a name that is merely the beginning of a longer
        // field name does not match. strtol then skips the padding and stops at the unit. A field
        // that is not found gives 0.
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
    return 0;
}

// A CSV of about `bytes` bytes as an export of a large database would be: unique ten-digit numbers, Cyrillic text.
std::uint64_t writeCsv(const std::string& path, std::uint64_t bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    // Begins with the UTF-8 byte order mark. The eight headings stand in the same order as the
    // values in the row format below, so a change to one needs the same change in the other.
    std::string text = "\xEF\xBB\xBFНомер кабинета;Название кабинета;Описание кабинета;Ответственный за кабинет;"
                       "Инвентарный номер;Название;Описание;Ответственный\r\n";
    std::uint64_t written = 0;
    char row[512];
    // written counts what has gone to the file and text holds what has not, so their sum is the
    // size so far. The loop ends with the row that reaches the target, so the file exceeds `bytes`
    // by less than one row, as long as the heading alone is not longer.
    for (long i = 0; written + text.size() < bytes; ++i) {
        // A hundred rows share a room: i = 250 gives room 250 / 100 + 1 = 3. The same row gets the
        // item number 100000000 + 250, padded to 0100000250, which is unique because i never
        // repeats.
        const long room = i / 100 + 1;
        const int length = std::snprintf(row, sizeof row,
                                         "%ld;Кабинет №%ld;Главный корпус, этаж %ld;Иванова А. А.;%010ld;Стол "
                                         "ученический;дуб, инв. партия %ld;Петров П. П.\r\n",
                                         room, room, room % 5 + 1, 100000000L + i, i % 97);
        text.append(row, static_cast<std::size_t>(length));
        // Rows are gathered to a little over 1 MiB per write, so the memory used here does not
        // grow with the file.
        if (text.size() > (1 << 20)) {
            written += std::fwrite(text.data(), 1, text.size(), file);
            text.clear();
        }
    }
    written += std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return written;
}

// Results for one file size. The times are medians over the child runs and the peaks are the
// largest values seen, while baselineKiB comes from the last run.
struct CsvRun
{
    double bytes = 0;
    double readPlanMs = 0, applyMs = 0, wallMs = 0, cpuMs = 0;
    long baselineKiB = 0, planPeakKiB = 0, peakKiB = 0;
};

// The vector has exactly `count` entries whatever the file holds, so callers may index it
// directly. Values that are missing or cannot be read stay 0.
void readTimes(const std::string& path, std::vector<double>& values, std::size_t count)
{
    values.assign(count, 0);
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        for (double& value : values) {
            if (std::fscanf(file, "%lf", &value) != 1)
                break;
        }
        std::fclose(file);
    }
}

// value and limit are in the same unit; the unit itself is only printed.
struct Limit
{
    const char* label;
    double value;
    double limit;
    const char* unit;
};

} // namespace

int runSpreadsheetChild(int argc, char** argv)
{
    try {
        // A kind is accepted only with its exact number of arguments. Everything else falls
        // through to the usage text and code 2, while an exception gives 3.
        const std::string kind = argc > 2 ? argv[2] : "";
        if (kind == "xlsx-export" && argc == 6) {
            InventoryDatabase database;
            database.load(argv[3]);
            // The database is loaded before this clock starts, but the launcher's CPU time and
            // peak for this child still include the loading.
            const double start = nowMs();
            exportXlsx(database, argv[4], CsvLanguage::Russian);
            const double ms = nowMs() - start;
            std::ofstream(argv[5]) << ms << "\n";
            return 0;
        }
        if (kind == "csv-import" && argc == 5) {
            InventoryDatabase database;
            database.loadFromBuffer("<baza/>");
            // Taken before the CSV is opened, with the process and the empty database in place.
            // The parent subtracts it from the peaks, so that memory the process already held is
            // not charged to the import.
            const long baseline = statusKiB("VmRSS");
            const double start = nowMs();
            const ImportPlan plan = planImport(database, readCsvFile(argv[3]));
            const double planned = nowMs();
            // VmHWM never falls, so it has to be read before applyImport; afterwards it could
            // already contain the peak of applying.
            const long planPeak = statusKiB("VmHWM");
            const ImportSummary summary = applyImport(database, plan, plan.defaultSelection());
            const double applied = nowMs();
            // Refused rows or an import that adds nothing would mean less work and a time that
            // looks too good, so such a run counts as failed.
            if (plan.count(ImportGroup::Refused) != 0 || summary.itemsAdded == 0)
                throw std::runtime_error("the import refused rows or added nothing");
            // The parent reads these by position: 0 is reading and planning in ms, 1 applying in
            // ms, 2 the baseline and 3 the planning peak, both in KiB.
            std::ofstream(argv[4]) << planned - start << " " << applied - planned << " " << baseline << " " << planPeak
                                   << "\n";
            return 0;
        }
        std::fprintf(stderr, "usage: %s %s xlsx-export DATABASE XLSX TIMES | csv-import CSV TIMES\n", argv[0],
                     kSpreadsheetChildFlag);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kSpreadsheetChildFlag, error.what());
        return 3;
    }
}

// Unlike runSpreadsheetChild, this passes exceptions on to its caller. The returned code tells
// only whether a limit was missed under --check.
int runSpreadsheetBench(int argc, char** argv)
{
    int rooms = 1000;
    int items = 100;
    bool huge = false;
    bool check = false;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // Counts below 1 are raised to 1. An option that stands last without its number fails the
        // i + 1 test and ends up in the unknown-argument error.
        if ((argument == "--rooms" || argument == "--items") && i + 1 < argc)
            (argument == "--rooms" ? rooms : items) = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--huge")
            huge = true;
        else if (argument == "--check")
            check = true;
        else
            throw std::runtime_error("unknown argument " + argument);
    }
    ProcessLauncher launcher; // before anything large exists in this process
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // mkdtemp fills in the X characters within this string, so folder is built from it only after
    // the call.
    std::string pattern = (fs::temp_directory_path() / "vorsel-spreadsheet-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    const fs::path folder = pattern;
    // Also runs when an exception unwinds this function. Errors from deleting are dropped, because
    // a destructor that throws during unwinding would end the program.
    struct Remover
    {
        fs::path path;
        ~Remover()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } remover{folder};
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string databasePath = (folder / "database-a.xml").string();
    const std::string csvPath = (folder / "database-a.csv").string();
    const std::string xlsxPath = (folder / "database-a.xlsx").string();
    const std::string times = (folder / "times.txt").string();

    std::fprintf(stderr, "generating database A (%d x %d) ...\n", rooms, items);
    writeDatabaseFile(databasePath, rooms, items, 1);

    std::fprintf(stderr, "measuring the XLSX export ...\n");
    std::vector<double> exportMs, exportCpuMs;
    long exportPeakKiB = 0;
    for (int i = 0; i < 3; ++i) {
        const ProcessRun run
            = launcher.run({self, kSpreadsheetChildFlag, "xlsx-export", databasePath, xlsxPath, times});
        if (run.exitCode != 0)
            throw std::runtime_error("the XLSX export child failed");
        std::vector<double> values;
        readTimes(times, values, 1);
        exportMs.push_back(values[0]);
        exportCpuMs.push_back(run.cpuMs);
        exportPeakKiB = std::max(exportPeakKiB, run.peakKiB);
    }
    // This copy serves both previews. The CSV exported from it is input for the CSV preview, and
    // writing it is not timed.
    InventoryDatabase database;
    database.load(databasePath);
    exportCsv(database, csvPath, CsvLanguage::Russian);

    std::fprintf(stderr, "measuring the previews ...\n");
    // The application object keeps references to these two, so they are named locals that live
    // longer than it does.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    struct PreviewTimes
    {
        std::vector<double> read, plan, window, cpu;
    } csvPreview, xlsxPreview;
    // Reads, plans and shows the window three times for one format. CPU time is taken right after
    // planning, so it leaves the window out.
    const auto preview = [&](PreviewTimes& timesOf, bool xlsx) {
        for (int i = 0; i < 3; ++i) {
            const double start = nowMs();
            const double startCpu = cpuMs();
            std::shared_ptr<const SheetTable> table = xlsx ? readXlsxFile(xlsxPath) : readCsvFile(csvPath);
            const double read = nowMs();
            const ImportPlan plan = planImport(database, std::move(table));
            const double planned = nowMs();
            timesOf.cpu.push_back(cpuMs() - startCpu);
            // show() leaves events in the queue, and processEvents handles them before the time is
            // taken. Without it the figure would miss that part of bringing up the window.
            ImportPreview window(database, plan, UiLanguage::Russian);
            window.show();
            application.processEvents();
            const double shown = nowMs();
            // The file was exported from this very database, so each of its rooms x items entries
            // has to come back as identical. The check follows the last time stamp and so costs
            // nothing in the figures.
            if (plan.count(ImportGroup::Identical) != rooms * items)
                throw std::runtime_error("the database's own spreadsheet is not identical to it");
            timesOf.read.push_back(read - start);
            timesOf.plan.push_back(planned - read);
            timesOf.window.push_back(shown - planned);
        }
    };
    preview(csvPreview, false);
    preview(xlsxPreview, true);

    std::fprintf(stderr, "measuring the CSV import at growing sizes ...\n");
    // The exponents below compare runs 0 and 1, so these two sizes have to stay first; --huge only
    // appends a third.
    std::vector<std::uint64_t> sizes = {16500000, 165000000};
    if (huge)
        sizes.push_back(1500000000);
    std::vector<CsvRun> runs;
    for (std::uint64_t size : sizes) {
        const std::string path = (folder / ("import-" + std::to_string(size) + ".csv")).string();
        CsvRun result;
        result.bytes = static_cast<double>(writeCsv(path, size));
        std::vector<double> wall, readPlan, apply, cpu;
        // Files above 200000000 bytes are imported once, the others three times. The median of a
        // single value is that value.
        for (int i = 0; i < (size > 200000000 ? 1 : 3); ++i) {
            const ProcessRun run = launcher.run({self, kSpreadsheetChildFlag, "csv-import", path, times});
            if (run.exitCode != 0)
                throw std::runtime_error("the CSV import child failed");
            std::vector<double> values;
            readTimes(times, values, 4);
            readPlan.push_back(values[0]);
            apply.push_back(values[1]);
            wall.push_back(run.wallMs);
            cpu.push_back(run.cpuMs);
            result.baselineKiB = static_cast<long>(values[2]);
            result.planPeakKiB = std::max(result.planPeakKiB, static_cast<long>(values[3]));
            result.peakKiB = std::max(result.peakKiB, run.peakKiB);
        }
        result.readPlanMs = median(readPlan);
        result.applyMs = median(apply);
        result.wallMs = median(wall);
        result.cpuMs = median(cpu);
        runs.push_back(result);
        // Deleted at once, so the temporary folder never holds more than one of the import files.
        fs::remove(path);
    }

    std::printf("\nSpreadsheets on database A (%d items; medians of 3):\n", rooms * items);
    const auto line = [](const char* label, double value, const char* unit) {
        std::printf("  %-62s %9.1f %s\n", label, value, unit);
    };
    line("CSV preview: read the file", median(csvPreview.read), "ms");
    line("CSV preview: plan against the database", median(csvPreview.plan), "ms");
    line("CSV preview: build and show the window", median(csvPreview.window), "ms");
    line("CSV preview: CPU time of reading and planning", median(csvPreview.cpu), "ms");
    line("XLSX preview: read the workbook", median(xlsxPreview.read), "ms");
    line("XLSX preview: plan against the database", median(xlsxPreview.plan), "ms");
    line("XLSX preview: build and show the window", median(xlsxPreview.window), "ms");
    line("XLSX preview: CPU time of reading and planning", median(xlsxPreview.cpu), "ms");
    line("XLSX export (child process)", median(exportMs), "ms");
    line("XLSX export: CPU time of the whole child (loading the database too)", median(exportCpuMs), "ms");
    line("XLSX export process peak (loaded database included)", exportPeakKiB / 1024.0, "MiB");
    std::printf("\nCSV import into an empty database (child processes):\n");
    // The multiples are the growth over the baseline divided by the file size. A baseline of 40000
    // KiB and a peak of 72000 KiB on 16500000 bytes give 32000 x 1024 / 16500000 = 1.99.
    for (const CsvRun& run : runs) {
        const double mib = run.bytes / (1024.0 * 1024.0);
        std::printf("  %8.1f MiB: read+plan %9.1f ms, apply %9.1f ms, process %9.1f ms (cpu %9.1f ms); peak over "
                    "the start: read+plan %.2f x file, whole import %.2f x file\n",
                    mib, run.readPlanMs, run.applyMs, run.wallMs, run.cpuMs,
                    (run.planPeakKiB - run.baselineKiB) * 1024.0 / run.bytes,
                    (run.peakKiB - run.baselineKiB) * 1024.0 / run.bytes);
    }
    // If time grows as size to the power k, the logarithm of the time ratio over that of the size
    // ratio is k. At ten times the size, a rise from 100 to 1000 ms gives 1, which is linear, and
    // one to 1100 ms gives 1.04. The member pointer selects which time is compared.
    const auto exponent = [&](double CsvRun::*field, std::size_t a, std::size_t b) {
        return std::log(runs[b].*field / runs[a].*field) / std::log(runs[b].bytes / runs[a].bytes);
    };
    const double readPlanExponent = exponent(&CsvRun::readPlanMs, 0, 1);
    // Written out because it adds two fields, while the lambda takes a single one. It uses the
    // child's own clocks, so starting the process does not count.
    const double wholeExponent
        = std::log((runs[1].readPlanMs + runs[1].applyMs) / (runs[0].readPlanMs + runs[0].applyMs))
        / std::log(runs[1].bytes / runs[0].bytes);
    // This covers the whole process, including a start-up cost that does not grow with the file
    // and so pulls the exponent down. It is printed but has no limit.
    const double cpuExponent = std::log(runs[1].cpuMs / runs[0].cpuMs) / std::log(runs[1].bytes / runs[0].bytes);
    std::printf("  exponent of the time from 16.5 to 165 MB: read+plan %.2f, read+plan+apply %.2f, process CPU %.2f\n",
                readPlanExponent, wholeExponent, cpuExponent);
    // The largest multiple of any size decides, including the third size when --huge is given.
    double worstPlanPeak = 0;
    for (const CsvRun& run : runs)
        worstPlanPeak = std::max(worstPlanPeak, (run.planPeakKiB - run.baselineKiB) * 1024.0 / run.bytes);

    // The preview limits take the sum of two medians, reading and planning, and leave the window
    // out. CPU times, window times and the peak of the whole import are reported above but not
    // judged here.
    const Limit limits[] = {
        {"CSV preview <= 1000 ms before the window shows", median(csvPreview.read) + median(csvPreview.plan), 1000,
         "ms"},
        {"XLSX preview <= 1000 ms before the window shows", median(xlsxPreview.read) + median(xlsxPreview.plan), 1000,
         "ms"},
        {"XLSX export <= 2000 ms", median(exportMs), 2000, "ms"},
        {"XLSX export peak < 300 MiB", exportPeakKiB / 1024.0, 300, "MiB"},
        {"CSV import time exponent <= 1.02", wholeExponent, 1.02, ""},
        {"CSV read+plan peak <= 2 x the file", worstPlanPeak, 2, "x"},
    };
    bool all = true;
    std::printf("\nTargets of the spreadsheets:\n");
    for (const Limit& limit : limits) {
        const bool met = limit.value <= limit.limit;
        all = all && met;
        std::printf("  %-52s %9.2f %-3s limit %9.2f  %s\n", limit.label, limit.value, limit.unit, limit.limit,
                    met ? "ok" : "MISSED");
    }
    std::fflush(stdout);
    return check && !all ? 1 : 0;
}

} // namespace vorsel::bench
