#pragma once
// LineFile.h: the references of the log benchmark. A file written the way
// the logger writes its own: opened for appending, one unbuffered write call
// per line, optionally inside the same exclusive lock on a byte far past the
// end that the logger takes around each line (LockFileEx/UnlockFileEx on
// Windows, an fcntl record lock natively).
#include <cstddef>
#include <cstdint>
#include <string>

class LineFile {
public:
    // Creates the file empty (or empties it) and opens it for appending.
    explicit LineFile(const std::string& path);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    bool IsOpen() const;
    bool Write(const char* data, size_t length, bool locked);

private:
    intptr_t m_handle = -1;
};
