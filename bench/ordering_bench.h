#pragma once

namespace vorsel::bench {

// Given as the first argument, runs the room-ordering and reading benchmark instead of the main one:
//
//   vorsel_bench --ordering [--rooms R] [--items I] [--check]
//
// On a database of R rooms x I items (default 10,000 x 100, database L): room ordering by each key alone and with
// its save, against the save alone; reading the file whole, against `cat` and against reading it into fresh memory as
// pugixml's own loading does; and the whole load. With --check the exit code is 1 when a target is missed.
constexpr char kOrderingFlag[] = "--ordering";

int runOrderingBench(int argc, char** argv);

} // namespace vorsel::bench
