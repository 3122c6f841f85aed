#pragma once

namespace vorsel::bench {

// The inventory sheets of database A as PDF, each kind in a process of its own so that its peak memory is its own:
// the statement and the stocktaking list of the whole database, thirty chosen rooms, and the items of the person
// who answers for most. Targets: at most 15 s and under 500 MB each.
//
//   vorsel_bench --sheets [--rooms R] [--items I] [--check]
constexpr char kSheetsFlag[] = "--sheets";
constexpr char kSheetsChildFlag[] = "--sheets-child";

int runSheetsBenchmark(int argc, char** argv);

// The child: loads the database and writes one kind of sheets, timing that into the file TIMES.
// argv: self, flag, KIND, DATABASE, PDF, TIMES.
int runSheetsChild(int argc, char** argv);

} // namespace vorsel::bench
