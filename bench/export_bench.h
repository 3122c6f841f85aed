#pragma once

#include "process_launcher.h"

#include <string>

namespace vorsel::bench {

// The spreadsheet and PDF output of database A: CSV export, import of that export into an empty database and its
// one save, and the whole database as a PDF, whose time and peak memory come from a separate process.
struct ExportFigures
{
    // Medians of wall time, with the CPU time of the same runs beside them: on a busy machine the CPU time shows
    // what the work itself costs.
    double csvExportMs = 0, csvExportCpuMs = 0;
    double csvImportMs = 0, csvImportCpuMs = 0; // read, parse and add everything to an empty database
    double csvImportSaveMs = 0, csvImportSaveCpuMs = 0; // the one save after it
    double pdfMs = 0; // the child processes' own timing of the PDF
    double pdfProcessMs = 0, pdfProcessCpuMs = 0; // the whole child process
    long pdfPeakKiB = 0;
    double pdfMiB = 0;
};

constexpr char kPdfChildFlag[] = "--pdf-peak-child";

// In this process: CSV export and import of `database` (a file), working in `folder`.
void measureCsv(const std::string& database, const std::string& folder, ExportFigures& figures);

// In separate processes started through `launcher`: the PDF of `database`.
void measurePdf(ProcessLauncher& launcher, const std::string& self, const std::string& database,
                const std::string& folder, ExportFigures& figures);

// The child: loads the database and writes its PDF, timing that into the file TIMES. argv: self, flag, DATABASE, PDF,
// TIMES.
int runPdfChild(int argc, char** argv);

// Prints the figures and their targets; false when one is missed.
bool reportExports(const ExportFigures& figures);

} // namespace vorsel::bench
