#pragma once
// Where the processes of a benchmark run, and what processor time they take.
// On a machine whose idle processors sleep (a virtual machine), a wake-up of
// another processor costs tens of microseconds, more than a whole request on
// one processor; so a figure taken with freely placed processes follows the
// kernel's placement rather than the programs. Benchmarks pin the processes
// they compare to one processor and report free placement for information.

#include <dirent.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench
{

// The thread ids of a process.
inline std::vector<pid_t> threadsOf(pid_t pid)
{
    std::vector<pid_t> tids;
    DIR *dir = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (!dir)
        return tids;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            tids.push_back(pid_t(std::atoi(entry->d_name)));
    }
    ::closedir(dir);
    return tids;
}

// Processor time of all threads of a process so far, in ns; negative when it
// cannot be read.
inline double processorNs(pid_t pid)
{
    const std::vector<pid_t> tids = threadsOf(pid);
    if (tids.empty())
        return -1;
    double sum = 0;
    for (const pid_t tid : tids) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/schedstat");
        long long ns = -1;
        if (!(file >> ns) || ns < 0)
            return -1;
        sum += double(ns);
    }
    return sum;
}

// Pins every thread of a process to `cpu`; threads it starts later inherit it.
inline bool pinProcess(pid_t pid, int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    const std::vector<pid_t> tids = threadsOf(pid);
    if (tids.empty())
        return false;
    for (const pid_t tid : tids) {
        if (::sched_setaffinity(tid, sizeof set, &set) != 0)
            return false;
    }
    return true;
}

} // namespace bench
