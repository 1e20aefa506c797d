/*
 * Reads and writes whole files as raw bytes and converts text by handing an output string to the
 * StringConvert functions.
 */
#include "HarnessSupport.h"

#include "StringConvert.h"

#include <fstream>
#include <sstream>

std::string ReadFileBytes(const std::string& path)
{
    // Binary mode keeps line ends as stored; a file that cannot be opened yields an empty string,
    // just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    Unicode2AnsiS(text, out);
    return out;
}

std::wstring Wide(const std::string& text)
{
    std::wstring out;
    Ansi2UnicodeS(text, out);
    return out;
}
