// SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "runstats.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Measures one start of a program from outside and sums up repeated runs. startOnce() spawns the
// child with its standard output on a pipe, collects that output until it ends or the time is up,
// reaps the child, and then takes the paint time from the output and the memory and processor time
// from the kernel's accounting. A run counts only if each of these steps succeeds; otherwise
// `failure` says why.
extern char** environ;

namespace quimbel::bench {

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Reads the child's output until it ends or the time is up; false on time-out.
bool readAll(int fd, std::string& output, long long deadlineNs)
{
    char buffer[4096];
    for (;;) {
        // Worked out afresh each round, so a child that keeps printing cannot extend the deadline.
        // Less than one whole millisecond left counts as time-out.
        const long long leftMs = (deadlineNs - monotonicNs()) / 1000000;
        if (leftMs <= 0)
            return false;
        pollfd watched{fd, POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(leftMs));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that every write end of the pipe is closed; a read error ends the output in
        // the same way.
        if (got <= 0)
            return true;
        output.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

StartRun startOnce(const std::string& program, const std::vector<std::string>& arguments, int timeoutMs)
{
    StartRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        run.failure = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These run in the child in this order: the write end must become standard output before the
    // original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Taken before the spawn, so creating the process is part of the measured time.
    const long long startNs = monotonicNs();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy of the write end still open, the read would never reach the end of the
    // output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        run.failure = program + ": " + std::strerror(spawned);
        return run;
    }

    std::string output;
    const bool ended = readAll(pipeFds[0], output, startNs + timeoutMs * 1000000LL);
    close(pipeFds[0]);
    // Without the kill, the wait below could block on a child that never ends.
    if (!ended)
        kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    // wait4() reaps this child and yields the usage of it alone, not of all children so far.
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!ended) {
        run.failure = "no first paint within the time limit";
        return run;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.failure = "the program did not end cleanly";
        return run;
    }
    long long paintNs = 0;
    const std::size_t at = output.find("firstpaint ");
    if (at == std::string::npos || std::sscanf(output.c_str() + at, "firstpaint %lld", &paintNs) != 1) {
        run.failure = "no firstpaint line";
        return run;
    }
    run.ok = true;
    // The child prints the same monotonic clock, so the two readings can be subtracted across
    // processes.
    run.wallMs = static_cast<double>(paintNs - startNs) / 1e6;
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
    const auto ms = [](const timeval& time) { return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return run;
}

Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    // No values leave all three figures at zero.
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count takes the mean of the middle two: 1, 2, 4, 9 give (2 + 4) / 2 = 3.
    spread.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    spread.min = values.front();
    spread.max = values.back();
    return spread;
}

} // namespace quimbel::bench
