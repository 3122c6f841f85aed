#pragma once

namespace vorsel::bench {

constexpr char kStocktakingFlag[] = "--stocktaking";

// The stocktaking window on a generated database (database L unless told otherwise):
//
//   vorsel_bench --stocktaking [--rooms R] [--items I] [--check]
//
// times the start dialog's opening, the start of a responsible person's stocktake and of a room's, each until the
// window has painted its list, and scans of every kind from the Enter that ends the code until the window has painted
// the mark (the stocktake file written on the way). With --check the exit code is 1 when a target is missed.
int runStocktakingBenchmark(int argc, char** argv);

} // namespace vorsel::bench
