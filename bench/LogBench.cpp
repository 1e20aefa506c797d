// Prints the logger's cost per line for one and for eight threads beside
// three references that write the very bytes the logger wrote, in the same
// run, round by round in turn (logger, references, logger, ...):
//   - one unbuffered write call per line, as the logger must write (a line
//     is on disk when the call returns, also if the program dies next);
//   - the same with the lock the logger takes around each line, so that
//     writers in other processes cannot slip between seek and write;
//   - stdio's buffered writes, which the logger cannot use.
// With eight threads the references' threads share one file and take turns
// by a mutex, as the logger's writers do.
//   LogBench [rounds]   (default 7)
#include "BenchStats.h"
#include "LineFile.h"
#include "Log.h"
#include "LogWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The lines of `bytes`, newline included.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    for (size_t end; (end = bytes.find('\n', begin)) != std::string::npos; begin = end + 1)
        lines.push_back(bytes.substr(begin, end + 1 - begin));
    return lines;
}

// Runs `work(thread, index)` for every line of every thread; seconds.
template <class Work>
double OnThreads(int threads, int linesPerThread, Work work)
{
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < linesPerThread; ++i) work(t, i);
        });
    for (auto& w : workers) w.join();
    return Seconds(start);
}

void Run(int threads, int linesPerThread, int rounds)
{
    const std::string folder = GetLogger()->LogFolder();
    const std::string refPath = folder + "LogBenchReference.log";
    const int lines = threads * linesPerThread;
    const double usPerLine = 1e6 / lines;
    BenchStats logged, unlocked, locked, buffered;
    std::vector<std::string> bytes;
    std::error_code ignored;

    for (int round = 0; round < rounds; ++round) {
        // A file of its own each round, as a fresh log; the logger keeps its
        // files open for the life of the process.
        const std::string module = "LogBench" + std::to_string(threads) + "_" + std::to_string(round);
        std::filesystem::remove(folder + module + ".log", ignored);
        logged.Add(usPerLine * OnThreads(threads, linesPerThread, [&](int t, int i) {
            LogA(1, module, "..\\..\\bench\\LogBench.cpp", __LINE__, 0, "thread %d line %d of the benchmark", t, i);
        }));
        if (bytes.empty()) bytes = Lines(ReadAll(folder + module + ".log"));
        if (int(bytes.size()) != lines) {
            printf("the log holds %u lines, not %d\n", unsigned(bytes.size()), lines);
            exit(1);
        }

        for (bool lock : {false, true}) {
            LineFile file(refPath);
            std::mutex turn;
            const double seconds = OnThreads(threads, linesPerThread, [&](int t, int i) {
                const std::string& line = bytes[size_t(t) * linesPerThread + i];
                std::lock_guard<std::mutex> guard(turn);
                file.Write(line.data(), line.size(), lock);
            });
            (lock ? locked : unlocked).Add(usPerLine * seconds);
        }

        const auto start = Clock::now();
        FILE* f = fopen(refPath.c_str(), "wb");
        OnThreads(threads, linesPerThread, [&](int t, int i) {
            const std::string& line = bytes[size_t(t) * linesPerThread + i];
            fwrite(line.data(), 1, line.size(), f);
        });
        fclose(f);
        buffered.Add(usPerLine * Seconds(start));
    }
    std::filesystem::remove(refPath, ignored);

    size_t total = 0;
    for (const std::string& line : bytes) total += line.size();
    printf("%d thread(s), %d lines of %u bytes on average, %d rounds (us per line):\n", threads, lines,
           unsigned(total / bytes.size()), rounds);
    logged.Print("logger (LogA)", "us");
    unlocked.Print("one write call per line, no lock (ref)", "us");
    locked.Print("one write call per line with the lock (ref)", "us");
    buffered.Print("stdio buffered (ref)", "us");
    BenchStats::PrintRatio("logger / write per line", logged, unlocked);
    BenchStats::PrintRatio("logger / write per line with the lock", logged, locked);
    BenchStats::PrintRatio("logger / buffered", logged, buffered);
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    std::filesystem::create_directories(GetLogger()->LogFolder());
    Run(1, 10000, rounds);
    Run(8, 1250, rounds);
    return 0;
}
