// Prints log lines per second for one and for eight threads, beside plain
// buffered writes of the same bytes, so later changes can be compared.
#include "Log.h"
#include "LogWriter.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// Writes `bytes` line by line with stdio's buffering, as a reference.
double PlainWrite(const std::string& path, const std::string& bytes)
{
    const auto start = Clock::now();
    FILE* f = fopen(path.c_str(), "wb");
    size_t begin = 0;
    for (size_t end; (end = bytes.find('\n', begin)) != std::string::npos; begin = end + 1)
        fwrite(bytes.data() + begin, 1, end + 1 - begin, f);
    fclose(f);
    return Seconds(start);
}

void Run(int threads, int linesPerThread)
{
    const std::string folder = GetLogger()->LogFolder();
    const std::string module = "LogBench" + std::to_string(threads);
    const std::string path = folder + module + ".log";
    std::error_code ignored;
    std::filesystem::remove(path, ignored);

    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < linesPerThread; ++i)
                LogA(1, module, "..\\..\\bench\\LogBench.cpp", __LINE__, 0, "thread %d line %d of the benchmark", t, i);
        });
    for (auto& w : workers) w.join();
    const double logSeconds = Seconds(start);

    const std::string bytes = ReadAll(path);
    const double plainSeconds = PlainWrite(folder + "LogBenchPlain.log", bytes);
    const int lines = threads * linesPerThread;
    printf("%d thread(s): %8.0f lines/s logged, %10.0f lines/s plain buffered, logger %.1fx slower (%u bytes)\n",
           threads, lines / logSeconds, lines / plainSeconds, logSeconds / plainSeconds,
           static_cast<unsigned>(bytes.size()));
    // The logger keeps its file open for the life of the process; on Windows
    // it cannot be removed until then.
    std::filesystem::remove(folder + "LogBenchPlain.log", ignored);
}
} // namespace

int main()
{
    std::filesystem::create_directories(GetLogger()->LogFolder());
    Run(1, 40000);
    Run(8, 5000);
    return 0;
}
