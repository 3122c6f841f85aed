/*
 * Measures the time and memory needed to write four kinds of inventory sheets as PDF.
 * runSheetsBenchmark generates one database file and has the launcher start this same executable
 * three times per kind; runSheetsChild loads the database, builds the request, writes the PDF and
 * leaves its own timing in a text file. The parent joins that timing with the launcher's figures
 * and the page count from pdfinfo. Parent and child talk through arguments, files and the exit
 * code, so the argument order and the format of the times file have to change on both sides at
 * once.
 */
#include "sheets_bench.h"

#include "database_generator.h"
#include "process_launcher.h"

#include "document/inventory_database.h"
#include "printing/pdf_output.h"

#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace vorsel::bench {

namespace {

// Each string is the KIND handed to the child, the name of the PDF and the label of a table row,
// where kKinds[i] belongs to results[i]. "statement" has no branch in requestOf and so keeps the
// default form and scope.
const char* const kKinds[] = {"statement", "stocktaking", "rooms", "person"};

struct Options
{
    int rooms = 1000;
    int items = 100;
    bool check = false;
};

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // Holds i by reference and moves it onto the value, so the loop goes on with the next
        // option. Text without a number becomes 0 in atoi and is refused by the same test as 0
        // itself.
        const auto number = [&] {
            if (i + 1 >= argc)
                throw std::runtime_error(argument + " needs a number");
            const int value = std::atoi(argv[++i]);
            if (value < 1)
                throw std::runtime_error(argument + ": not a count");
            return value;
        };
        if (argument == "--rooms")
            options.rooms = number();
        else if (argument == "--items")
            options.items = number();
        else if (argument == "--check")
            options.check = true;
        else
            throw std::runtime_error("unknown argument " + argument
                                     + "\nusage: vorsel_bench --sheets [--rooms R] [--items I] [--check]");
    }
    return options;
}

std::string selfPath()
{
    // On Linux this link names the running executable, so the child can be started even when
    // argv[0] is a bare name that the shell found in PATH.
    return fs::read_symlink("/proc/self/exe").string();
}

// Gives -1 when pdfinfo cannot be run or prints no page line. The caller accepts only counts above
// zero, so in both cases the target is missed.
int pdfPages(const std::string& pdf)
{
    const std::string command = "pdfinfo '" + pdf + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int pages = -1;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        // The six characters of "Pages:" are skipped and atoi passes over the padding after them,
        // so "Pages:   12" gives 12.
        if (std::strncmp(line, "Pages:", 6) == 0)
            pages = std::atoi(line + 6);
    }
    ::pclose(pipe);
    return pages;
}

// What the dialog would ask for: `kind` of the request on this database.
SheetRequest requestOf(const std::string& kind, const InventoryDatabase& database)
{
    // These fields are constants, so repeated runs put the same heading data on the sheets.
    SheetRequest request;
    request.institution = QString::fromUtf8("МБОУ «Средняя общеобразовательная школа № 5»");
    request.date = QDate(2026, 12, 17);
    request.chair = QString::fromUtf8("Петрова А. Б.");
    request.members = {QString::fromUtf8("Сидоров В. Г."), QString::fromUtf8("Козлова Д. Е.")};
    if (kind == "stocktaking") {
        request.form = SheetForm::Stocktaking;
    } else if (kind == "rooms") {
        // Thirty rooms spread over the file, as a school prints one floor.
        const int rooms = database.root() ? InventoryDatabase::childCount(database.root()) : 0;
        request.scope = SheetScope::ChosenRooms;
        // Spreads at most 30 indexes evenly and without repeats: of 1000 rooms, i = 1 gives 1000 /
        // 30 = 33 and i = 29 gives 29000 / 30 = 966, while of 10 rooms each is taken once. The
        // product is computed in 64 bits so that a large room count cannot overflow it. Without
        // rooms the loop body never runs, so nothing is divided by zero.
        for (int i = 0; i < std::min(30, rooms); ++i)
            request.rooms.push_back(int(qint64(i) * rooms / std::min(30, rooms)));
    } else if (kind == "person") {
        // The person who answers for most items.
        QHash<QString, int> counts;
        SheetRequest all;
        for (const SheetList& list : sheetLists(database, all)) {
            const QString roomPerson = QString::fromUtf8(list.room.attribute("person").value());
            for (Element item : list.items) {
                // An item with a person of its own counts for that person, and one with an empty
                // attribute counts for the person of its room.
                const char* own = item.attribute("person").value();
                ++counts[*own ? QString::fromUtf8(own) : roomPerson];
            }
        }
        // Each count is at least 1, so the first entry always replaces -1. Only a strictly larger
        // count replaces it later, so among equals the first in the hash's iteration order stays.
        // Without items request.person keeps its default.
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                request.person = it.key();
            }
        }
        request.scope = SheetScope::Person;
    }
    return request;
}

// One row of the table: medians for the three times, the largest value for the peak, and pages and
// size of the PDF that the last run left.
struct Result
{
    double ms = 0; // the child's own timing of the PDF
    double processMs = 0;
    double processCpuMs = 0; // steadier than wall time on a busy machine
    long peakKiB = 0;
    int pages = 0;
    double mib = 0;
};

} // namespace

int runSheetsChild(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s %s KIND DATABASE PDF TIMES\n", argv[0], kSheetsChildFlag);
        return 2;
    }
    // The offscreen platform lets Qt start without a display, and a value already in the
    // environment is kept. It has to be set before the application object is constructed, because
    // that is when Qt picks its platform.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt is given the program name alone, so it does not look for options of its own among the
    // child's arguments. It keeps references to both variables, so they have to outlive the
    // application object.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    try {
        InventoryDatabase database;
        database.load(argv[3]);
        const SheetRequest request = requestOf(argv[2], database);
        const SheetWords words = SheetWords::of(UiLanguage::Russian);
        // Loading the database and choosing the request are done by now, so this clock covers the
        // PDF alone, while the launcher's process times include loading and Qt's start.
        const auto start = std::chrono::steady_clock::now();
        if (!writeInventoryPdf(database, argv[4], words, QStringLiteral("database-a.xml"), request,
                               [](int, int) { return true; }))
            throw std::runtime_error("the PDF was not written");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (FILE* file = std::fopen(argv[5], "w")) {
            std::fprintf(file, "%.1f\n", ms);
            std::fclose(file);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kSheetsChildFlag, error.what());
        return 3;
    }
    return 0;
}

int runSheetsBenchmark(int argc, char** argv)
{
    try {
        const Options options = parseOptions(argc, argv);
        ProcessLauncher launcher; // before anything large exists in this process
        char pattern[] = "/tmp/vorsel-sheets-XXXXXX";
        if (!::mkdtemp(pattern))
            throw std::runtime_error("cannot create a temporary folder");
        const fs::path folder = pattern;
        const std::string database = (folder / "database-a.xml").string();
        std::fprintf(stderr, "generating database A (%d rooms x %d items) in %s ...\n", options.rooms, options.items,
                     folder.c_str());
        const double databaseMib = writeDatabaseFile(database, options.rooms, options.items, 1) / (1024.0 * 1024.0);

        const std::string self = selfPath();
        std::vector<Result> results;
        for (const char* kind : kKinds) {
            std::fprintf(stderr, "measuring the %s sheets ...\n", kind);
            const std::string pdf = (folder / (std::string(kind) + ".pdf")).string();
            const std::string times = (folder / "times.txt").string();
            std::vector<double> own, wall, cpu;
            Result result;
            // Each run is a fresh process, so no run profits from memory or caches that an earlier
            // one built up in its own address space. All three write to the same PDF and times
            // file.
            for (int i = 0; i < 3; ++i) {
                const ProcessRun run = launcher.run({self, kSheetsChildFlag, kind, database, pdf, times});
                if (run.exitCode != 0)
                    throw std::runtime_error(std::string("the ") + kind + " child failed");
                double ms = 0;
                if (FILE* file = std::fopen(times.c_str(), "r")) {
                    if (std::fscanf(file, "%lf", &ms) != 1)
                        ms = 0;
                    std::fclose(file);
                }
                own.push_back(ms);
                wall.push_back(run.wallMs);
                cpu.push_back(run.cpuMs);
                result.peakKiB = std::max(result.peakKiB, run.peakKiB);
            }
            // Each list is sorted by itself, so the medians in a row may stem from different runs.
            // Index 1 is the middle only because there are exactly three: 5, 3, 4 sorts to 3, 4, 5
            // and gives 4.
            std::sort(own.begin(), own.end());
            std::sort(wall.begin(), wall.end());
            std::sort(cpu.begin(), cpu.end());
            result.ms = own[1];
            result.processMs = wall[1];
            result.processCpuMs = cpu[1];
            result.pages = pdfPages(pdf);
            result.mib = fs::file_size(pdf) / (1024.0 * 1024.0);
            results.push_back(result);
        }
        // The page count and file size are already stored in results, so the folder is no longer
        // needed for the report.
        fs::remove_all(folder);

        std::printf("\nInventory sheets of database A (%d rooms x %d items, %.1f MiB), PDF, medians of 3 runs:\n",
                    options.rooms, options.items, databaseMib);
        std::printf("  %-12s %10s %12s %12s %10s %8s %9s  %s\n", "kind", "PDF ms", "process ms", "process cpu",
                    "peak MiB", "pages", "PDF MiB", "targets: <= 15000 ms, < 500 MiB");
        bool met = true;
        for (std::size_t i = 0; i < results.size(); ++i) {
            const Result& r = results[i];
            // The peak is converted from KiB, and its limit is strict: 512000 KiB is exactly 500
            // MiB and misses. Requiring pages keeps a PDF that pdfinfo could not read from passing
            // on speed alone.
            const bool ok = r.ms <= 15000 && r.peakKiB / 1024.0 < 500 && r.pages > 0;
            met = met && ok;
            std::printf("  %-12s %10.1f %12.1f %12.1f %10.1f %8d %9.1f  %s\n", kKinds[i], r.ms, r.processMs,
                        r.processCpuMs, r.peakKiB / 1024.0, r.pages, r.mib, ok ? "ok" : "MISSED");
        }
        std::fflush(stdout);
        return options.check && !met ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorsel_bench --sheets: %s\n", error.what());
        return 2;
    }
}

} // namespace vorsel::bench
