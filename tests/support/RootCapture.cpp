/*
 * Takes a picture of the X root window by sending a helper script a file path and decoding the xwd
 * dump left there into packed RGB bytes. Start brings up the link and picks the scratch file;
 * Capture relies on both, so Start must succeed first. ParseXwd uses no link or member state and
 * can be given bytes directly. When Start or Capture returns false, the reason is in m_error.
 */
#include "RootCapture.h"

#include "QrReader.h"

#include <windows.h>

#include <fstream>
#include <iterator>

namespace {
const int kTimeoutMs = 60000;
// Bounds a row at 16384 * 4 = 65536 bytes, so the width product in ParseXwd fits a 32-bit unsigned
// long.
const unsigned long kMaxSide = 16384;

// The caller makes sure that four bytes exist from `at` on. Bytes 00 00 01 02 give 258; the cast
// keeps bytes above 0x7F from being sign-extended.
unsigned long Big32(const std::string& bytes, size_t at)
{
    unsigned long value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Counts the zero bits below the lowest set bit: 0x00FF0000 gives 16. Testing `mask` first lets an
// empty mask return 0 instead of looping forever.
int Shift(unsigned long mask)
{
    int shift = 0;
    while (mask && !((mask >> shift) & 1)) ++shift;
    return shift;
}
} // namespace

unsigned long RootImage::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // Rows follow each other without padding: in an image 10 pixels wide, x = 2, y = 1 starts at
    // byte (10 + 2) * 3 = 36.
    const unsigned char* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    return (static_cast<unsigned long>(p[0]) << 16) | (static_cast<unsigned long>(p[1]) << 8) | p[2];
}

bool RootCapture::Start()
{
    std::string ready;
    if (!m_link.Start(PONDRA_SOURCE_DIR "/tests/support/root_capture.py", {}, ready, kTimeoutMs) ||
        ready != "READY") {
        m_error = "root_capture.py did not start: " + m_link.Error();
        return false;
    }
    wchar_t folder[MAX_PATH + 1] = {}, file[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, folder);
    // With 0 as the number, Windows picks a free name and creates the file itself, which keeps the
    // name taken.
    GetTempFileNameW(folder, L"xwd", 0, file);
    for (const wchar_t* p = file; *p; ++p) m_scratch += static_cast<char>(*p); // a plain ASCII temp path
    return true;
}

bool RootCapture::Capture(RootImage& image)
{
    const std::string path = QrReader::LinuxPathOf(m_scratch);
    if (path.empty()) {
        m_error = "no Linux path for " + m_scratch;
        return false;
    }
    std::string reply;
    if (!m_link.Command(path, reply, kTimeoutMs)) {
        m_error = m_link.Error();
        return false;
    }
    if (reply != "DONE") {
        m_error = reply;
        return false;
    }
    // Read only after the DONE reply. A file that cannot be opened gives no bytes, which ParseXwd
    // then rejects.
    std::ifstream in(m_scratch, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the delete, since Windows does not remove a file this stream still holds open.
    // Deleting before parsing also clears away a dump that is rejected.
    in.close();
    DeleteFileA(m_scratch.c_str());
    if (!ParseXwd(bytes, image)) {
        m_error = "xwd wrote " + std::to_string(bytes.size()) + " bytes this reader does not take";
        return false;
    }
    return true;
}

bool RootCapture::ParseXwd(const std::string& bytes, RootImage& image)
{
    // The header: 25 big-endian 32-bit fields, then the window name.
    if (bytes.size() < 100) return false;
    const unsigned long headerSize = Big32(bytes, 0), format = Big32(bytes, 8);
    const unsigned long width = Big32(bytes, 16), height = Big32(bytes, 20), byteOrder = Big32(bytes, 28);
    const unsigned long bitsPerPixel = Big32(bytes, 44), bytesPerLine = Big32(bytes, 48);
    const unsigned long masks[3] = {Big32(bytes, 56), Big32(bytes, 60), Big32(bytes, 64)};
    const unsigned long colours = Big32(bytes, 76);
    const int zPixmap = 2;
    // Rows may be longer than their pixels need, but never shorter. As the width is not 0, this
    // also makes bytesPerLine nonzero, and it is a divisor below.
    if (format != zPixmap || (bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || height == 0 ||
        width > kMaxSide || height > kMaxSide || headerSize < 100 || headerSize > bytes.size() || colours > 65536 ||
        bytesPerLine < width * (bitsPerPixel / 8))
        return false;
    // Colour map entries of 12 bytes each lie between header and pixels. Checking `start` first
    // keeps the subtraction from wrapping, and dividing avoids an overflowing height product.
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (start > bytes.size() || (bytes.size() - start) / bytesPerLine < height) return false;

    const size_t step = bitsPerPixel / 8;
    int shifts[3];
    for (int i = 0; i < 3; ++i) shifts[i] = Shift(masks[i]);
    // The caller's image is first touched here, so a rejected dump leaves it as it was.
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    unsigned char* out = image.rgb.data();
    for (unsigned long y = 0; y < height; ++y) {
        const unsigned char* row = reinterpret_cast<const unsigned char*>(bytes.data()) + start + y * bytesPerLine;
        for (unsigned long x = 0; x < width; ++x, row += step) {
            // Byte order 0 has the lowest byte first: 33 22 11 00 becomes 0x00112233, and a mask
            // of 0xFF0000 with shift 16 then yields 0x11. For other values the index runs
            // backwards.
            unsigned long value = 0;
            for (size_t i = 0; i < step; ++i)
                value |= static_cast<unsigned long>(row[byteOrder == 0 ? i : step - 1 - i]) << (8 * i);
            for (int c = 0; c < 3; ++c) *out++ = static_cast<unsigned char>((value & masks[c]) >> shifts[c]);
        }
    }
    return true;
}
