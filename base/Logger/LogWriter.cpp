/*
 * Builds one text line per entry and appends it to a file chosen by module name. Write fills a
 * LogRecord, FormatRecord turns it into a line, and GetLogFileName finds or creates the state of
 * the target file. There are two levels of locking: m_lock covers just the lookup in the map, and
 * each LogFile's own lock covers opening, emptying and writing. A file is opened by the first
 * entry that needs it and then stays open for later ones.
 */
#include "LogWriter.h"

#include "LogPlatform.h"

#include <cstdio>

// State of one log file. The lock guards file and size; path is set before GetLogFileName hands
// the entry out and stays as it is. size is read on opening and then counted up with each line
// written here.
struct CLogWriter::LogFile {
    std::mutex lock;
    std::string path;
    LogPlatform::File file;
    uint64_t size = 0;
};

namespace {
// The record is a map sorted by key, so this list alone fixes the field order on the line. A key
// that is not listed here is not written.
const char* const kKeyOrder[] = {"Time",     "LogLevel", "PID",    "TID",    "CodeFile",
                                 "CodeLine", "LogInfo",  "PMInfo", "ModName"};

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // Meant for short numeric pieces: a time such as "2024-01-05 07:08:09" takes 19 characters.
    // Longer output is cut at 63.
    char buffer[64];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The part of a path after its last backslash. Build systems name sources
// with either separator, so a slash counts too.
std::string BaseName(const std::string& path)
{
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}
} // namespace

CLogWriter::CLogWriter() { Init(); }
CLogWriter::~CLogWriter() = default;

void CLogWriter::Init()
{
    m_processId = LogPlatform::ProcessId();
    const std::string exe = LogPlatform::ExecutablePath();
    std::string name = BaseName(exe);
    // Only the last extension goes: "app.v2.exe" gives "app.v2", and a name without a dot is kept
    // whole.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    m_programName = name;
    m_defaultFileName = name;
    m_logFolder = LogPlatform::LogFolder();
}

const char* CLogWriter::LevelText(int level)
{
    switch (level) {
    case 0: return "DEBUG";
    case 1: return "INFO";
    case 2: return "WARN";
    case 3: return "ERROR";
    case 4: return "FATAL";
    default: return "";
    }
}

bool CLogWriter::IsValidFileName(const std::string& name)
{
    // A name holding a path separator, a wildcard or another character Windows forbids in file
    // names is refused, and Write then falls back to the program's name.
    return !name.empty() && name.size() <= 260 && name.find_first_of("/\\:*?\"<>|") == std::string::npos;
}

std::string CLogWriter::EscapeValue(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // TAB separates fields and CR LF ends the line, so these characters inside a value would
        // break the record apart.
        if (c == '\t') out += "%09";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

std::string CLogWriter::FormatRecord(const LogRecord& record)
{
    std::string line;
    for (const char* key : kKeyOrder) {
        const auto it = record.find(key);
        if (it == record.end()) continue;
        line += key;
        line += ':';
        line += EscapeValue(it->second);
        line += '\t';
    }
    if (line.empty()) return "\r\n";
    // The loop leaves a TAB after the last field, which becomes the CR: LogLevel INFO and PID 7
    // give "LogLevel:INFO\tPID:7\r\n".
    line.back() = '\r';
    line += '\n';
    return line;
}

bool CLogWriter::MakeFolders(const std::string& folder)
{
    bool made = false;
    // Starting at index 1 steps over a leading separator. "/a/b/" makes "/a" and then "/a/b"; text
    // after the last separator is not made. An earlier failure does not stop the loop, since only
    // the last result counts.
    for (size_t at = folder.find_first_of("\\/", 1); at != std::string::npos; at = folder.find_first_of("\\/", at + 1)) {
        const std::string part = folder.substr(0, at);
        if (part.empty() || part.back() == ':') continue; // the root of a drive
        made = LogPlatform::MakeFolder(part);
    }
    return made;
}

CLogWriter::LogFile* CLogWriter::GetLogFileName(const std::string& fileName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A new name inserts a null pointer, filled in below. The LogFile itself is on the heap, so
    // the returned pointer stays valid when later names are added to the map.
    auto& entry = m_files[fileName];
    if (!entry) {
        entry = std::make_unique<LogFile>();
        entry->path = m_logFolder + fileName + ".log";
    }
    return entry.get();
}

void CLogWriter::Write(int level, const std::string& modName, const std::string& message,
                       const std::string& codeFile, int codeLine, unsigned long lastError, int kind)
{
    // A refused module name changes only the file; the record's ModName keeps the text as passed.
    const std::string& fileName = IsValidFileName(modName) ? modName : m_defaultFileName;

    LogRecord record;
    const LogPlatform::LocalTime t = LogPlatform::Now();
    record["Time"] = Printf("%04u%c%02u%c%02u%c%02u%c%02u%c%02u", t.year, '-', t.month, '-', t.day, ' ', t.hour,
                            ':', t.minute, ':', t.second);
    record["LogLevel"] = LevelText(level);
    record["PID"] = Printf("%u", static_cast<unsigned>(m_processId));
    record["TID"] = Printf("%u", static_cast<unsigned>(LogPlatform::ThreadId()));

    std::string text = message;
    // FormatRecord escapes this TAB like any other, so error 5 ends the value in the file as
    // "%09[Err:00005]".
    if (lastError != 0) text += Printf("\t[Err:%05lu]", lastError);
    if (kind == 0) {
        const bool noFile = codeFile.empty();
        record["CodeFile"] = noFile ? std::string("NONE") : BaseName(codeFile);
        record["CodeLine"] = Printf("%lu", static_cast<unsigned long>(noFile ? 0 : static_cast<unsigned>(codeLine)));
        record["LogInfo"] = text;
        record["ModName"] = modName;
    } else if (kind == 1) {
        record["PMInfo"] = text;
    }
    // Formatted before the file's lock is taken, so threads sharing a file wait only for file
    // work.
    const std::string line = FormatRecord(record);

    LogFile* file = GetLogFileName(fileName);
    std::lock_guard<std::mutex> guard(file->lock);
    if (!file->file.IsOpen()) {
        unsigned long error = 0;
        // The program logs before anything else has made its data folders:
        // a missing log folder is made rather than losing the first lines.
        if (!file->file.Open(file->path, file->size, error) &&
            !(MakeFolders(m_logFolder) && file->file.Open(file->path, file->size, error))) {
            // The file stays closed, so this entry is dropped and the next one tries to open it
            // again.
            LogPlatform::DebugOutput("Create file [" + file->path + "] failed. [Err:" + std::to_string(error) + "]");
            return;
        }
    }
    // A file of exactly kMaxFileSize bytes still takes a line. If emptying fails, size is kept,
    // the line is appended anyway and the next entry tries again.
    if (file->size > kMaxFileSize && file->file.Truncate()) file->size = 0;
    unsigned long error = 0;
    if (!file->file.Write(line.data(), line.size(), error)) {
        printf("%d\n", static_cast<int>(error));
        return;
    }
    file->size += line.size();
}

CLogWriter* GetLogger()
{
    // A function-local static is created once, thread-safely, on first use;
    // it is deliberately never destroyed so that logging keeps working while
    // other static objects are torn down.
    static CLogWriter* const logger = new CLogWriter();
    return logger;
}
