#pragma once

#include "process_launcher.h"

#include <string>

namespace vorsel::bench {

// Label sheets with both codes for every item of database A, written as a PDF in a separate process, whose time and
// peak memory are taken like the application's.
struct LabelFigures
{
    int labels = 0;
    int sheets = 0;
    double ms = 0; // the child's own timing of the PDF (median)
    double cpuMs = 0; // the CPU time of the PDF's work on all threads (median)
    double mainCpuMs = 0; // ... on the painting thread alone: the codes are encoded beside it
    double processMs = 0, processCpuMs = 0; // the whole child process (medians)
    long peakKiB = 0;
    double pdfMiB = 0;
};

constexpr char kLabelsChildFlag[] = "--labels-peak-child";

void measureLabels(ProcessLauncher& launcher, const std::string& self, const std::string& database,
                   const std::string& folder, LabelFigures& figures);

// The child: loads the database and writes the labels of all its items as a PDF, timing that and writing the time,
// its CPU times, the label count and the sheet count into TIMES. argv: self, flag, DATABASE, PDF, TIMES.
int runLabelsChild(int argc, char** argv);

// Prints the figures and their targets; false when one is missed.
bool reportLabels(const LabelFigures& figures);

} // namespace vorsel::bench
