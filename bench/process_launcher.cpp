/*
 * Runs programs from a small helper process and reports exit code, wall time, CPU time and peak
 * memory for each. The constructor forks the helper and connects it by two pipes; run then sends
 * one request and blocks until the helper has forked, executed and reaped the program and answered
 * with a Reply. Requests and replies strictly alternate and carry no identifiers, so calls on one
 * launcher must not overlap. Closing the request pipe is what tells the helper to leave, after
 * which the destructor reaps it.
 */
#include "process_launcher.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorsel::bench {

namespace {

// Crosses the pipe as raw bytes. That works because both ends are forks of one program and share
// its memory layout, and it rules out pointers or strings as members.
struct Reply
{
    std::int32_t exitCode;
    std::int64_t wallNs;
    std::int64_t cpuUs;
    std::int64_t peakKiB;
};

// write may take fewer bytes than offered, so the loop moves on and offers the rest: if 60 of 100
// are taken, 40 remain. A call interrupted by a signal is repeated, and any other failure gives
// false.
bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, p, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        p += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A result of 0 from read means that the other end is closed. This gives false even when part of
// the data has arrived, so callers act only on complete records.
bool readAll(int fd, void* data, std::size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, p, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Request: flag keepOutput, argument count, then every argument as length and bytes.
bool readRequest(int fd, std::vector<std::string>& argv, bool& keepOutput)
{
    std::uint32_t header[2];
    if (!readAll(fd, header, sizeof header))
        return false;
    keepOutput = header[0] != 0;
    // serve passes the same vector for each request, so assign also clears out the arguments of
    // the one before.
    argv.assign(header[1], std::string());
    for (std::string& argument : argv) {
        std::uint32_t length = 0;
        if (!readAll(fd, &length, sizeof length))
            return false;
        argument.resize(length);
        if (length > 0 && !readAll(fd, argument.data(), length))
            return false;
    }
    return true;
}

Reply launch(const std::vector<std::string>& argv, bool keepOutput)
{
    // execvp wants an array of non-const pointers ending in null. These borrow the strings of
    // argv, which has to stay unchanged meanwhile, and they are gathered before the clock starts.
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!keepOutput) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, STDOUT_FILENO);
                ::close(null);
            }
        }
        ::execvp(pointers[0], pointers.data());
        // Reached only when execvp has failed, since on success it does not return. _exit leaves
        // without running exit handlers or flushing buffers inherited from the helper, and 127 is
        // the shell's customary code for a command that could not be found.
        std::fprintf(stderr, "cannot run %s: %s\n", pointers[0], std::strerror(errno));
        ::_exit(127);
    }
    Reply reply{-1, 0, 0, 0};
    if (child < 0)
        return reply;
    int status = 0;
    rusage usage{};
    // wait4 gives the resource usage of exactly this child, whereas the totals for all children
    // would mix in the programs launched earlier.
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) { }
    const auto end = std::chrono::steady_clock::now();
    reply.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    reply.wallNs = std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    // User and system time are summed in microseconds: 1 s 200000 us of user time and 300000 us of
    // system time give 1500000.
    reply.cpuUs
        = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
    reply.peakKiB = usage.ru_maxrss;
    return reply;
}

// Runs in the helper alone and never returns into the caller's code. An empty argument list is
// answered with a failed Reply rather than skipped, because run waits for one answer to each
// request.
[[noreturn]] void serve(int requestFd, int replyFd)
{
    std::vector<std::string> argv;
    bool keepOutput = false;
    while (readRequest(requestFd, argv, keepOutput)) {
        const Reply reply = argv.empty() ? Reply{-1, 0, 0, 0} : launch(argv, keepOutput);
        if (!writeAll(replyFd, &reply, sizeof reply))
            break;
    }
    ::_exit(0);
}

} // namespace

ProcessLauncher::ProcessLauncher()
{
    // Close-on-exec keeps the launched programs from inheriting the pipe ends.
    int request[2];
    int reply[2];
    if (::pipe2(request, O_CLOEXEC) != 0 || ::pipe2(reply, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    std::fflush(nullptr); // nothing buffered may be written twice
    m_helper = ::fork();
    if (m_helper < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    // The helper has to close its copy of the writing end of the request pipe. Otherwise it would
    // never see the end of its own input, and the destructor would wait for it forever.
    if (m_helper == 0) {
        ::close(request[1]);
        ::close(reply[0]);
        serve(request[0], reply[1]);
    }
    ::close(request[0]);
    ::close(reply[1]);
    m_requestFd = request[1];
    m_replyFd = reply[0];
}

ProcessLauncher::~ProcessLauncher()
{
    if (m_requestFd >= 0)
        ::close(m_requestFd); // end of requests: the helper leaves
    if (m_replyFd >= 0)
        ::close(m_replyFd);
    // The wait comes after the request pipe is closed; in the other order the helper would still
    // be waiting for a request while this process waited for the helper.
    if (m_helper > 0) {
        int status = 0;
        while (::waitpid(m_helper, &status, 0) < 0 && errno == EINTR) { }
    }
}

// The byte layout has to match readRequest. For {"cat", "f"} without output it is 0, 2, 3, cat, 1,
// f: with four bytes for each number that makes 8 + 7 + 5 = 20 bytes.
ProcessRun ProcessLauncher::run(const std::vector<std::string>& argv, bool keepOutput)
{
    std::string request;
    const std::uint32_t header[2] = {keepOutput ? 1u : 0u, static_cast<std::uint32_t>(argv.size())};
    request.append(reinterpret_cast<const char*>(header), sizeof header);
    for (const std::string& argument : argv) {
        const auto length = static_cast<std::uint32_t>(argument.size());
        request.append(reinterpret_cast<const char*>(&length), sizeof length);
        request.append(argument);
    }
    Reply reply{};
    if (!writeAll(m_requestFd, request.data(), request.size()) || !readAll(m_replyFd, &reply, sizeof reply))
        throw std::runtime_error("the process launcher has gone");
    ProcessRun run;
    run.exitCode = reply.exitCode;
    run.wallMs = static_cast<double>(reply.wallNs) / 1e6;
    run.cpuMs = static_cast<double>(reply.cpuUs) / 1e3;
    run.peakKiB = static_cast<long>(reply.peakKiB);
    return run;
}

long ProcessLauncher::floorKiB()
{
    return run({"true"}).peakKiB;
}

} // namespace vorsel::bench
