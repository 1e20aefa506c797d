/*
 * Keeps the file descriptor in m_handle and appends each line with a single write call, taking a
 * one-byte record lock first when asked and dropping it afterwards.
 */
#include "LineFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
bool Lock(int fd, short type)
{
    struct flock region = {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = off_t(0x7FFFFFFF) << 32;
    region.l_len = 1;
    return fcntl(fd, F_SETLKW, &region) == 0;
}
} // namespace

LineFile::LineFile(const std::string& path) { m_handle = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND, 0644); }

LineFile::~LineFile()
{
    if (IsOpen()) close(static_cast<int>(m_handle));
}

bool LineFile::IsOpen() const { return m_handle >= 0; }

bool LineFile::Write(const char* data, size_t length, bool locked)
{
    const int fd = static_cast<int>(m_handle);
    if (locked && !Lock(fd, F_WRLCK)) return false;
    // A short write counts as failure, and the lock is released either way.
    const bool ok = write(fd, data, length) == ssize_t(length);
    if (locked) Lock(fd, F_UNLCK);
    return ok;
}
