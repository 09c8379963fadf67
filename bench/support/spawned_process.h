#pragma once
// Child processes of the benchmarks, without Qt: the simulator program on
// free loopback ports, a forked server, and the wall time of a whole program
// run. Every wait is bounded; every child is ended by its own id.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench
{

// Replaces this (child) process by the program argv[0] with its arguments;
// returns only when that program could not be started.
inline void execProgram(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
}

// Reads one line from fd within limitMs; empty when none came.
inline std::string readLine(int fd, int limitMs)
{
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (line.size() < 256) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return {};
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            return {};
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
    return {};
}

// A child process that is killed and reaped when this object goes.
class Child
{
public:
    Child() = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { stop(); }

    // Runs `body` in a forked child that reports on the pipe's write end;
    // the parent keeps the read end in `out`.
    bool fork(const std::function<int(int reportFd)> &body)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            ::close(fds[0]);
            std::_Exit(body(fds[1]));
        }
        ::close(fds[1]);
        out = fds[0];
        return true;
    }

    // Starts a program with its standard output on the pipe `out`.
    bool exec(const std::vector<std::string> &argv, bool quiet = true)
    {
        return fork([&](int reportFd) {
            ::dup2(reportFd, STDOUT_FILENO);
            if (quiet) {
                const int null = ::open("/dev/null", O_WRONLY);
                if (null >= 0)
                    ::dup2(null, STDERR_FILENO);
            }
            execProgram(argv);
            return 127;
        });
    }

    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 200 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                ::usleep(10000);
            if (::waitpid(m_pid, &status, WNOHANG) == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
            m_pid = -1;
        }
        if (out >= 0) {
            ::close(out);
            out = -1;
        }
    }

    // The child's process id; -1 when none runs.
    pid_t pid() const { return m_pid; }

    int out = -1;

private:
    pid_t m_pid = -1;
};

// The simulator program serving `station` statically on free loopback ports.
struct Simulator {
    Child process;
    int modbusPort = 0;
    int commandPort = 0;

    bool start(const std::string &program, const std::string &station)
    {
        if (!process.exec({program, "--station", station, "--static", "--bind", "127.0.0.1", "--modbus-port", "0",
                           "--command-port", "0"}))
            return false;
        const std::string line = readLine(process.out, 10000);
        return std::sscanf(line.c_str(), "ready modbus=%d command=%d", &modbusPort, &commandPort) == 2;
    }
};

// Wall time of one whole run of a program (start to exit), in ms; negative
// when it failed, did not start or ran past limitMs (then it is killed).
inline double timeRun(const std::vector<std::string> &argv, int limitMs = 10000)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        execProgram(argv);
        std::_Exit(127);
    }
    // Waits on a descriptor of the child, so the waiting costs the child no
    // processor time.
    int status = 0;
    const int pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
    pollfd p{pidFd, POLLIN, 0};
    if (pidFd < 0 || ::poll(&p, 1, limitMs) != 1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        if (pidFd >= 0)
            ::close(pidFd);
        return -1;
    }
    ::close(pidFd);
    ::waitpid(pid, &status, 0);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace bench
