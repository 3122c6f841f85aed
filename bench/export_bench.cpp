/*
 * Measures CSV export and import in the calling process and PDF output in child processes, then
 * compares the medians with fixed limits. measureCsv and measurePdf fill different fields of one
 * ExportFigures, and reportExports reads them all, so both have to run before it. runPdfChild is
 * the other end of measurePdf: it is started with the same executable, times only the PDF, and
 * hands that time back through a small text file. Wall time, CPU time and peak memory of the whole
 * child come from the launcher instead.
 */
#include "export_bench.h"

#include "csv/csv_export.h"
#include "csv/csv_import.h"
#include "document/inventory_database.h"
#include "printing/pdf_output.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <time.h>

namespace vorsel::bench {

namespace {

// Takes a copy, so sorting leaves the caller's order alone. 3, 1, 2 gives 2; 4, 1, 3, 2 gives (2 +
// 3) / 2 = 2.5. No values give 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Counts the CPU time of all threads of this process, so a difference of two readings can exceed
// the wall time. 2 s and 500000 ns give 2000.5.
double cpuNowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Parallel lists: timeMs appends one entry to each per run.
struct Timings
{
    std::vector<double> wall, cpu;
};

// The CPU readings enclose the wall clock readings, so the wall time does not include them. If the
// work throws, nothing is recorded.
template<typename Work>
double timeMs(Work work, Timings* timings = nullptr)
{
    const double cpu = cpuNowMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (timings) {
        timings->wall.push_back(ms);
        timings->cpu.push_back(cpuNowMs() - cpu);
    }
    return ms;
}

} // namespace

// The exports must come first, since the import reads the file they leave behind. Loading the
// source stays outside the timings.
void measureCsv(const std::string& database, const std::string& folder, ExportFigures& figures)
{
    InventoryDatabase source;
    source.load(database);
    const std::string csv = folder + "/export-a.csv";
    Timings exports;
    // Each run writes the same path, and the last result becomes the import's input.
    for (int i = 0; i < 5; ++i)
        timeMs([&] { exportCsv(source, csv, CsvLanguage::Russian); }, &exports);
    figures.csvExportMs = median(exports.wall);
    figures.csvExportCpuMs = median(exports.cpu);

    const std::string target = folder + "/imported-a.xml";
    Timings imports, saves;
    // Starts each run from a newly written empty file; a database kept from the previous run would
    // already hold the imported rows.
    for (int i = 0; i < 3; ++i) {
        InventoryDatabase empty;
        InventoryDatabase::writeEmptyFile(target);
        empty.load(target);
        CsvImportReport report;
        timeMs([&] { report = importCsvFile(empty, csv); }, &imports);
        timeMs([&] { empty.save(target); }, &saves);
        // Checked outside the clock. Skipped rows get their own message first, because they would
        // normally also make the comparison below fail.
        if (!report.skipped.empty())
            throw std::runtime_error("the import skipped rows");
        // The round trip has to reproduce the source text exactly, otherwise the times would
        // describe an incomplete import.
        if (empty.serialize() != source.serialize())
            throw std::runtime_error("the imported database differs from the exported one");
    }
    figures.csvImportMs = median(imports.wall);
    figures.csvImportCpuMs = median(imports.cpu);
    figures.csvImportSaveMs = median(saves.wall);
    figures.csvImportSaveCpuMs = median(saves.cpu);
}

// `self` is the executable to start again. The five arguments match what runPdfChild expects in
// argv, in that order.
void measurePdf(ProcessLauncher& launcher, const std::string& self, const std::string& database,
                const std::string& folder, ExportFigures& figures)
{
    const std::string pdf = folder + "/database-a.pdf";
    const std::string times = folder + "/pdf-times.txt";
    std::vector<double> wall, cpu, own;
    for (int i = 0; i < 3; ++i) {
        const ProcessRun run = launcher.run({self, kPdfChildFlag, database, pdf, times});
        if (run.exitCode != 0)
            throw std::runtime_error("the PDF child failed (exit code " + std::to_string(run.exitCode) + ")");
        wall.push_back(run.wallMs);
        cpu.push_back(run.cpuMs);
        // Peak memory keeps the highest run, not the median, and continues from the value already
        // in `figures`.
        figures.pdfPeakKiB = std::max(figures.pdfPeakKiB, run.peakKiB);
        double ms = 0;
        if (FILE* file = std::fopen(times.c_str(), "r")) {
            if (std::fscanf(file, "%lf", &ms) != 1)
                ms = 0;
            std::fclose(file);
        }
        own.push_back(ms);
    }
    figures.pdfMs = median(own);
    figures.pdfProcessMs = median(wall);
    figures.pdfProcessCpuMs = median(cpu);
    // The runs share one output path, so this is the size of the last PDF.
    figures.pdfMiB = static_cast<double>(std::filesystem::file_size(pdf)) / (1024.0 * 1024.0);
}

// Returns 2 for wrong arguments, 3 when loading or writing throws, and 0 otherwise. measurePdf
// treats anything but 0 as a failure.
int runPdfChild(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s %s DATABASE PDF TIMES\n", argv[0], kPdfChildFlag);
        return 2;
    }
    // Has to happen before the QGuiApplication is constructed, which picks its platform plugin
    // then. Offscreen needs no display; a platform set by the user is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt sees only the program name, not the benchmark's own arguments. It holds on to both
    // variables, so they must outlive the application object.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    try {
        InventoryDatabase database;
        database.load(argv[2]);
        // What the menu item does after its dialog: the sheets in the interface language, written atomically.
        const SheetWords words = SheetWords::from(russianMessages());
        const SheetHeader header{QStringLiteral("database-a.xml"), QStringLiteral("17.12.2026")};
        // The clock starts after the database is loaded; the load shows up only in the process
        // figures. A false result becomes an exception and so exit code 3.
        const double ms = timeMs([&] {
            if (!writeInventoryPdf(database, argv[3], words, header, [](int, int) { return true; }))
                throw std::runtime_error("the PDF was not written");
        });
        if (FILE* file = std::fopen(argv[4], "w")) {
            std::fprintf(file, "%.1f\n", ms);
            std::fclose(file);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kPdfChildFlag, error.what());
        return 3;
    }
    return 0;
}

bool reportExports(const ExportFigures& f)
{
    std::printf("\nCSV and PDF on database A (medians; CPU time of the same runs beside them):\n");
    std::printf("  %-58s %9.1f ms  cpu %7.1f ms\n", "CSV export (text, atomic write), n=5", f.csvExportMs,
                f.csvExportCpuMs);
    std::printf("  %-58s %9.1f ms  cpu %7.1f ms\n", "CSV import into an empty database (read, parse, add), n=3",
                f.csvImportMs, f.csvImportCpuMs);
    std::printf("  %-58s %9.1f ms  cpu %7.1f ms\n", "  its one save, n=3", f.csvImportSaveMs, f.csvImportSaveCpuMs);
    std::printf("  %-58s %9.1f ms\n", "PDF (lay out, paint, atomic write), n=3", f.pdfMs);
    std::printf("  %-58s %9.1f ms  cpu %7.1f ms\n", "  its whole process (load the database, PDF)", f.pdfProcessMs,
                f.pdfProcessCpuMs);
    std::printf("  %-58s %9.1f MiB\n", "PDF process peak memory (ru_maxrss)", f.pdfPeakKiB / 1024.0);
    std::printf("  %-58s %9.1f MiB\n", "PDF file size", f.pdfMiB);

    struct Limit
    {
        const char* label;
        double value;
        double limit;
        const char* unit;
    };
    // Memory is converted from KiB to MiB to match its limit: 256000 KiB is compared as 250.
    const Limit limits[] = {
        {"CSV export <= 300 ms", f.csvExportMs, 300, "ms"},
        {"CSV import <= 1000 ms (plus its one save)", f.csvImportMs, 1000, "ms"},
        {"PDF <= 15000 ms", f.pdfMs, 15000, "ms"},
        {"PDF peak memory < 500 MiB", f.pdfPeakKiB / 1024.0, 500, "MiB"},
    };
    bool all = true;
    std::printf("\nTargets of the CSV and PDF output:\n");
    for (const Limit& limit : limits) {
        const bool met = limit.value <= limit.limit;
        // Only collects the result; the loop goes on after a miss so that each target gets its
        // line.
        all = all && met;
        std::printf("  %-52s %9.1f %s  limit %9.1f %s  %s\n", limit.label, limit.value, limit.unit, limit.limit,
                    limit.unit, met ? "ok" : "MISSED");
    }
    return all;
}

} // namespace vorsel::bench
