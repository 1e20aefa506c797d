#pragma once
// The process-wide structured logger: one line of TAB-separated key:value
// fields per entry, appended to <log folder><module>.log.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// One entry: key -> value. FormatRecord writes the keys that are present,
// in the fixed order Time, LogLevel, PID, TID, CodeFile, CodeLine, LogInfo,
// PMInfo, ModName.
using LogRecord = std::map<std::string, std::string>;

class CLogWriter {
public:
    // Files past this size are emptied before the next line is written.
    static constexpr uint64_t kMaxFileSize = 10485760;

    CLogWriter();
    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;
    ~CLogWriter();

    // kind 0: code location, message as LogInfo and module name;
    // kind 1: message as PMInfo only; other kinds: no message at all.
    void Write(int level, const std::string& modName, const std::string& message, const std::string& codeFile,
               int codeLine, unsigned long lastError, int kind);

    const std::string& LogFolder() const { return m_logFolder; }
    const std::string& ProgramName() const { return m_programName; }

    // TAB -> %09, CR -> %0D, LF -> %0A ("%" itself is kept).
    static std::string EscapeValue(const std::string& value);
    static std::string FormatRecord(const LogRecord& record);
    static const char* LevelText(int level);
    static bool IsValidFileName(const std::string& name);
    // Makes each missing folder of a path ending in a separator; true when
    // the last one exists afterwards.
    static bool MakeFolders(const std::string& folder);

private:
    struct LogFile;

    void Init();
    LogFile* GetLogFileName(const std::string& fileName);

    std::string m_logFolder;
    std::string m_programName;
    std::string m_defaultFileName;
    uint32_t m_processId = 0;
    std::map<std::string, std::unique_ptr<LogFile>> m_files;
    std::mutex m_lock;
};

// The single logger, created on first use and never destroyed.
CLogWriter* GetLogger();
