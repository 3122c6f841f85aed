#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vorsel::bench {

struct ProcessRun
{
    int exitCode = -1; // -1 when the process did not exit normally
    double wallMs = 0; // fork to reaped, measured inside the launcher
    double cpuMs = 0; // user and system time of the process
    long peakKiB = 0; // ru_maxrss of the process, from wait4
};

// Starts programs and reports their wall time and peak resident memory.
//
// Linux records the resident high-water mark of the replaced image in a process's ru_maxrss when it execs. A program
// forked (or vforked) straight from the benchmark would therefore report at least the benchmark's own size, which
// after loading a large database dwarfs what the program itself needs. So the launcher is a helper process forked
// at the very start of main(), while the benchmark is still small; every program is forked from that helper instead.
// floorKiB() measures what remains of that inheritance.
class ProcessLauncher
{
public:
    ProcessLauncher(); // forks the helper; call before anything large is allocated
    ~ProcessLauncher();
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;

    // Runs argv[0] (searched in PATH) with argv; its standard output goes to /dev/null unless keepOutput.
    ProcessRun run(const std::vector<std::string>& argv, bool keepOutput = false);

    // ru_maxrss of a program that allocates nothing (/bin/true): the least any launched program can report.
    long floorKiB();

private:
    pid_t m_helper = -1;
    int m_requestFd = -1;
    int m_replyFd = -1;
};

} // namespace vorsel::bench
