#pragma once

namespace vorsel::bench {

constexpr char kMergeFlag[] = "--merge";

// vorsel_bench --merge [--check]: the merge of two versions of database A (1000 rooms of 100 items), each with its
// own changes made by the program's commands, and the same merge where every item clashes. Prints the figures and
// their target; with --check the exit code is 1 when the target is missed (2 on an error).
int runMergeBench(int argc, char** argv);

} // namespace vorsel::bench
