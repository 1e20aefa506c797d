// Prints the logger's cost per line for one and for eight threads beside
// three references that write the very bytes the logger wrote, in the same
// run, round by round in turn (logger, references, logger, ...):
//   - one unbuffered write call per line, as the logger must write (a line
//     is on disk when the call returns, also if the program dies next);
//   - the same with the lock the logger takes around each line, so that
//     writers in other processes cannot slip between seek and write;
//   - stdio's buffered writes, which the logger cannot use.
// With eight threads the references' threads share one file and take turns
// by a mutex, as the logger's writers do. Every round checks every side's
// file: the logger's holds every line, each reference's write calls all
// succeeded and its file holds the logger's bytes (in the same order with
// one thread; as many lines and bytes with eight, whose turns vary).
//   LogBench [rounds]   (default 7)
#include "BenchStats.h"
#include "LineFile.h"
#include "Log.h"
#include "LogWriter.h"

#include <algorithm>
#include <atomic>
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

// Stops the benchmark: a side did not do its work.
[[noreturn]] void Refuse(const std::string& what)
{
    printf("LogBench: %s\n", what.c_str());
    exit(1);
}

// The reference file holds the logger's lines: the same bytes with one
// thread, the same lines in some order with more.
void CheckReference(const std::string& path, const std::vector<std::string>& lines, bool ordered, const char* what)
{
    std::vector<std::string> got = Lines(ReadAll(path));
    std::vector<std::string> want = lines;
    if (!ordered) {
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
    }
    if (got != want) Refuse(std::string(what) + ": the file does not hold the logger's lines");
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
        const std::vector<std::string> written = Lines(ReadAll(folder + module + ".log"));
        if (int(written.size()) != lines)
            Refuse("round " + std::to_string(round) + ": the log holds " + std::to_string(written.size()) +
                   " lines, not " + std::to_string(lines));
        if (bytes.empty()) bytes = written;

        for (bool lock : {false, true}) {
            double seconds = 0;
            int failed = 0;
            {
                LineFile file(refPath);
                if (!file.IsOpen()) Refuse("cannot open " + refPath);
                std::mutex turn;
                seconds = OnThreads(threads, linesPerThread, [&](int t, int i) {
                    const std::string& line = bytes[size_t(t) * linesPerThread + i];
                    std::lock_guard<std::mutex> guard(turn);
                    if (!file.Write(line.data(), line.size(), lock)) ++failed;
                });
            }
            if (failed) Refuse(std::to_string(failed) + " write calls of the reference failed");
            CheckReference(refPath, bytes, threads == 1, lock ? "write per line with the lock" : "write per line");
            (lock ? locked : unlocked).Add(usPerLine * seconds);
        }

        const auto start = Clock::now();
        FILE* f = fopen(refPath.c_str(), "wb");
        if (!f) Refuse("cannot open " + refPath);
        std::atomic<int> failed{0};
        OnThreads(threads, linesPerThread, [&](int t, int i) {
            const std::string& line = bytes[size_t(t) * linesPerThread + i];
            if (fwrite(line.data(), 1, line.size(), f) != line.size()) ++failed;
        });
        if (fclose(f) != 0 || failed) Refuse("the buffered reference's writes failed");
        buffered.Add(usPerLine * Seconds(start));
        CheckReference(refPath, bytes, threads == 1, "stdio buffered");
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
    const double tickUs = BenchStats::SteadyClockTick() * 1e6 / lines;
    BenchStats::PrintRatio("logger / write per line", logged, unlocked, tickUs);
    BenchStats::PrintRatio("logger / write per line with the lock", logged, locked, tickUs);
    BenchStats::PrintRatio("logger / buffered", logged, buffered, tickUs);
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
