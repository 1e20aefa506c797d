// The native side of the benchmarks that report a program's CPU time and
// memory under Wine. Wine's GetProcessTimes for another process misses most
// of what its threads ran, so the figures come from the Linux kernel's own
// counters of the wine process that runs the program.
//
//   WineProcHarness wine64 CastBench.exe [arguments...]
//
// Starts the command with PONDRA_PROC_HARNESS=1 in its environment, its
// standard input and output on pipes, and copies its output through. The
// benchmark asks with a line "@proc <program.exe>"; the harness finds the
// Linux processes below it whose command line names that program (it is
// the subreaper of everything the command starts, so Wine's double-forked
// processes stay below it) and answers on the benchmark's input with one
// line "<processes> <CPU ms, user and system> <resident KiB> <other CPU ms>
// <tick ms>": the other CPU is that of every other process below the
// harness (Wine's services, its desktop, the stand-ins); the persistent
// wineserver, which the Wine environment started before the harness, is
// not below it and not counted anywhere. The tick is the kernel's unit of
// CPU time (1000 / CLK_TCK ms). The figures are of one process: when none
// or more than one runs the program, the harness says so on its error
// output and answers with the count and no figures (zeros), so that the
// benchmark refuses them instead of reading a sum.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Lower(std::string text)
{
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Stat {
    int ppid = 0;
    double cpuMs = 0;
};

bool ReadStat(int pid, Stat& stat)
{
    const std::string text = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    unsigned long long utime = 0, stime = 0;
    if (sscanf(text.c_str() + close + 1, " %*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &stat.ppid, &utime,
               &stime) != 3)
        return false;
    stat.cpuMs = double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    return true;
}

long ResidentKiB(int pid)
{
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : atol(status.c_str() + at + 6);
}

bool Below(int pid, int ancestor)
{
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        Stat stat;
        if (!ReadStat(pid, stat)) return false;
        if (stat.ppid == ancestor) return true;
        pid = stat.ppid;
    }
    return false;
}

std::string Answer(const std::string& program)
{
    const std::string wanted = Lower(program);
    int count = 0;
    double cpuMs = 0, wineMs = 0;
    long kib = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        const int pid = atoi(entry->d_name);
        if (pid <= 0 || !Below(pid, getpid())) continue;
        std::string cmdline = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
        for (char& c : cmdline)
            if (c == '\0') c = ' ';
        Stat stat;
        if (!ReadStat(pid, stat)) continue;
        if (Lower(cmdline).find(wanted) != std::string::npos) {
            ++count;
            cpuMs = stat.cpuMs;
            kib = ResidentKiB(pid);
        } else {
            wineMs += stat.cpuMs;
        }
    }
    if (proc) closedir(proc);
    if (count != 1) {
        fprintf(stderr, "WineProcHarness: %d processes run %s; no figures\n", count, program.c_str());
        cpuMs = 0;
        kib = 0;
    }
    char line[160];
    snprintf(line, sizeof line, "%d %.0f %ld %.0f %.3f\n", count, cpuMs, kib, wineMs,
             1000.0 / double(sysconf(_SC_CLK_TCK)));
    return line;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: WineProcHarness <command> [arguments...]\n");
        return 2;
    }
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return 2;
    const pid_t child = fork();
    if (child == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        setenv("PONDRA_PROC_HARNESS", "1", 1);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    FILE* in = fdopen(fromChild[0], "r");
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, in)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.compare(0, 6, "@proc ") == 0) {
            const std::string answer = Answer(line.substr(6));
            if (write(toChild[1], answer.data(), answer.size()) < 0) break;
            continue;
        }
        fputs(buffer, stdout);
        fflush(stdout);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Orphans of the command (a wineserver that lingers) are ours to reap.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
