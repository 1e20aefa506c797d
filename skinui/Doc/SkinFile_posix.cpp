/*
 * Serves the skin file calls with POSIX descriptors, the descriptor number itself travelling in
 * the void* slot, so a handle needs no memory of its own. Paths and the current folder are
 * converted between wide text and the ANSI code page on the way in and out. Apart from the read's
 * byte count, an out parameter is written only on success.
 */
#include "Doc/SkinFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <vector>

#include "CodePage.h"

namespace SkinUI {

namespace {

int Fd(SkinFileHandle file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }
// Descriptor 0 turns into a null pointer, so a null handle can be an open file here: go by the
// bool results instead.
SkinFileHandle Handle(int fd) { return reinterpret_cast<SkinFileHandle>(static_cast<intptr_t>(fd)); }

} // namespace

bool SkinFileOpenRead(const wchar_t* path, SkinFileHandle* file)
{
    // The first call only measures. The size has to include the terminating null, because open()
    // takes the buffer as a C string.
    const int n = WideToCodePage(CodePage::Ansi, true, path, -1, nullptr, 0);
    if (n <= 0) return false;
    std::vector<char> narrow(static_cast<size_t>(n));
    if (WideToCodePage(CodePage::Ansi, true, path, -1, narrow.data(), n) != n) return false;
    // Skin paths are written the Windows way.
    for (char& c : narrow)
        if (c == '\\') c = '/';
    const int fd = open(narrow.data(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // open() with O_RDONLY succeeds on a folder too, so folders are turned away here.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    *file = Handle(fd);
    return true;
}

bool SkinFileDuplicate(SkinFileHandle file, SkinFileHandle* copy)
{
    // Both descriptors share one file offset: reading or seeking through either moves the other.
    // Each needs its own close.
    const int fd = fcntl(Fd(file), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return false;
    *copy = Handle(fd);
    return true;
}

void SkinFileClose(SkinFileHandle file) { close(Fd(file)); }

bool SkinFileIsDisk(SkinFileHandle file)
{
    struct stat st;
    return fstat(Fd(file), &st) == 0 && S_ISREG(st.st_mode);
}

bool SkinFileTell(SkinFileHandle file, uint64_t* position)
{
    const off_t at = lseek(Fd(file), 0, SEEK_CUR);
    if (at < 0) return false;
    *position = static_cast<uint64_t>(at);
    return true;
}

bool SkinFileSeek(SkinFileHandle file, uint64_t position)
{
    return lseek(Fd(file), static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool SkinFileSize(SkinFileHandle file, uint64_t* size)
{
    struct stat st;
    if (fstat(Fd(file), &st) != 0) return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool SkinFileRead(SkinFileHandle file, void* buffer, uint32_t length, uint32_t* done)
{
    ssize_t n;
    do {
        // A signal may interrupt the read before any data arrives; it is then simply repeated.
        // True with *done 0 means end of file when `length` is not 0.
        n = read(Fd(file), buffer, length);
    } while (n < 0 && errno == EINTR);
    *done = n > 0 ? static_cast<uint32_t>(n) : 0;
    return n >= 0;
}

bool SkinCurrentFolder(std::wstring* folder)
{
    std::vector<char> narrow(PATH_MAX + 1);
    if (!getcwd(narrow.data(), narrow.size())) return false;
    const int n = CodePageToWide(CodePage::Ansi, false, narrow.data(), -1, nullptr, 0);
    if (n <= 0) return false;
    std::wstring text(static_cast<size_t>(n), L'\0');
    if (CodePageToWide(CodePage::Ansi, false, narrow.data(), -1, &text[0], n) != n) return false;
    // n counts the terminating null: "/tmp" gives 5, and the string is cut to 4.
    text.resize(static_cast<size_t>(n - 1));
    *folder = text;
    return true;
}

} // namespace SkinUI
