#pragma once

namespace vorsel::bench {

// The spreadsheet import and export on database A (rooms x items, 100,000 items by default):
//
//   vorsel_bench --spreadsheets [--rooms R] [--items I] [--huge] [--check]
//
// the preview of A's own CSV and of its XLSX export (reading, planning and building the preview window), the XLSX
// export in a process of its own with its peak memory, and the CSV import at two sizes (16.5 and 165 MB, and 1.5 GB
// with --huge) in processes of their own, giving the exponent of its time and its peak memory against the file's
// size. With --check the exit code is 1 when a target is missed.
constexpr char kSpreadsheetFlag[] = "--spreadsheets";
constexpr char kSpreadsheetChildFlag[] = "--spreadsheet-child";

int runSpreadsheetBench(int argc, char** argv);

// The children: "xlsx-export DATABASE XLSX TIMES" and "csv-import CSV TIMES".
int runSpreadsheetChild(int argc, char** argv);

} // namespace vorsel::bench
