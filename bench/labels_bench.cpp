/*
 * Measures the label PDF in three child processes and reports medians against a time and a memory
 * target. measureLabels starts the same executable again, and runLabelsChild does the work there
 * and writes five numbers to a text file that the parent reads back. The launcher supplies the
 * figures of the whole process, while the file supplies those of the PDF step alone. Both sides
 * must agree on the order of the arguments and of the five numbers.
 */
#include "labels_bench.h"

#include "document/inventory_database.h"
#include "labels/label_output.h"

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

// Sorts its own copy. With three runs it is the middle one: 820, 790, 805 gives 805, so a single
// slow run does not shift the figure.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The thread clock covers only the thread that asks, so both readings of a difference have to be
// taken on the same thread.
double cpuMs(clockid_t clock)
{
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

void measureLabels(ProcessLauncher& launcher, const std::string& self, const std::string& database,
                   const std::string& folder, LabelFigures& figures)
{
    const std::string pdf = folder + "/labels-a.pdf";
    const std::string times = folder + "/labels-times.txt";
    // wall and cpu come from the launcher and include start-up and loading; the other three come
    // from the child's own file.
    std::vector<double> wall, cpu, own, ownCpu, mainCpu;
    for (int i = 0; i < 3; ++i) {
        const ProcessRun run = launcher.run({self, kLabelsChildFlag, database, pdf, times});
        if (run.exitCode != 0)
            throw std::runtime_error("the labels child failed (exit code " + std::to_string(run.exitCode) + ")");
        wall.push_back(run.wallMs);
        cpu.push_back(run.cpuMs);
        // The highest of the runs counts, since the target is an upper bound on memory.
        figures.peakKiB = std::max(figures.peakKiB, run.peakKiB);
        double ms = 0, allCpu = 0, mainMs = 0;
        if (FILE* file = std::fopen(times.c_str(), "r")) {
            // Reads in the order in which runLabelsChild prints. The two counts go straight into
            // `figures` and so keep the last run's values, which is enough because each run labels
            // the same database.
            if (std::fscanf(file, "%lf %lf %lf %d %d", &ms, &allCpu, &mainMs, &figures.labels, &figures.sheets) != 5)
                ms = 0;
            std::fclose(file);
        }
        own.push_back(ms);
        ownCpu.push_back(allCpu);
        mainCpu.push_back(mainMs);
    }
    figures.ms = median(own);
    figures.cpuMs = median(ownCpu);
    figures.mainCpuMs = median(mainCpu);
    figures.processMs = median(wall);
    figures.processCpuMs = median(cpu);
    figures.pdfMiB = static_cast<double>(std::filesystem::file_size(pdf)) / (1024.0 * 1024.0);
}

// Exit code 2 means wrong arguments and 3 an exception; the parent throws on either.
int runLabelsChild(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s %s DATABASE PDF TIMES\n", argv[0], kLabelsChildFlag);
        return 2;
    }
    // Qt reads this variable while the application object is constructed, so setting it later
    // would have no effect.
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A separate argument list keeps the benchmark's flag and paths away from Qt. It must live as
    // long as the application.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    try {
        InventoryDatabase database;
        database.load(argv[2]);
        // What "Этикетки в PDF…" does after its dialogs: every item of every room, on the first format.
        LabelRequest request;
        request.rooms = allRoomPositions(database);
        request.format = standardLabelFormats().front();
        // Counted before the clocks start, so the counting is not part of the measured time.
        const int labels = labelCount(database, request);
        // Filled by the callback below from its second argument; it stays 0 if the callback is
        // never called.
        int sheets = 0;
        // The process clock includes helper threads, the thread clock only this one. If they
        // advance by 5200 ms and 1900 ms, the other threads used 3300 ms.
        const double processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double threadStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        if (!writeLabelsPdf(database, argv[3], request, [&](int, int total) {
                sheets = total;
                return true;
            }))
            throw std::runtime_error("the labels were not written");
        // The wall time is taken first after the work, so the two CPU readings do not add to it.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double processCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        const double threadCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - threadStart;
        if (FILE* file = std::fopen(argv[4], "w")) {
            // The order and number of these fields must match the fscanf in measureLabels, which
            // expects exactly five.
            std::fprintf(file, "%.1f %.1f %.1f %d %d\n", ms, processCpu, threadCpu, labels, sheets);
            std::fclose(file);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kLabelsChildFlag, error.what());
        return 3;
    }
    return 0;
}

bool reportLabels(const LabelFigures& f)
{
    std::printf("\nLabels on database A (%d labels with Code 128 and QR, %d sheets of A4 3x8; medians, n=3):\n",
                f.labels, f.sheets);
    std::printf("  %-58s %9.1f ms\n", "labels PDF (encode, lay out, paint, atomic write)", f.ms);
    std::printf("  %-58s %9.1f ms\n", "  its CPU time, all threads", f.cpuMs);
    std::printf("  %-58s %9.1f ms\n", "  its CPU time on the painting thread (codes encoded beside)", f.mainCpuMs);
    std::printf("  %-58s %9.1f ms  cpu %7.1f ms\n", "  its whole process (load the database, PDF)", f.processMs,
                f.processCpuMs);
    std::printf("  %-58s %9.1f MiB\n", "labels process peak memory (ru_maxrss)", f.peakKiB / 1024.0);
    std::printf("  %-58s %9.1f MiB\n", "labels PDF file size", f.pdfMiB);
    // The time limit is inclusive and the memory limit is not: 30000.0 ms passes, while 512000
    // KiB, exactly 500 MiB, is a miss. The limits are repeated as text in the lines below, so a
    // change has to be made in both places.
    const bool timeMet = f.ms <= 30000;
    const bool memoryMet = f.peakKiB / 1024.0 < 500;
    std::printf("\nTargets of the labels:\n");
    std::printf("  %-52s %9.1f ms   limit   30000.0 ms   %s\n", "labels PDF <= 30000 ms", f.ms,
                timeMet ? "ok" : "MISSED");
    std::printf("  %-52s %9.1f MiB  limit     500.0 MiB  %s\n", "labels peak memory < 500 MiB", f.peakKiB / 1024.0,
                memoryMet ? "ok" : "MISSED");
    return timeMet && memoryMet;
}

} // namespace vorsel::bench
