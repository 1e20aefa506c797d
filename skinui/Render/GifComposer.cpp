// CGifComposer: walking a GIF's blocks, and composing its frames.
#include "Render/GifComposer.h"

#include <string.h>

#include <new>
#include <string>

namespace SkinUI {

namespace {

// Beyond this many frames a GIF is refused like one too large: each frame
// becomes a bitmap of its own however small it is, and a process may hold
// 10,000 GDI objects by default, all of its windows' included.
const size_t kMaxGifFrames = 1000;

uint32_t Le16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }

// Bytes of a colour table whose flag and size bits are in `packed`.
size_t ColorTableBytes(unsigned char packed) { return (packed & 0x80) ? 3u * (2u << (packed & 7)) : 0; }

// Skips data sub-blocks from `at` up to and including the zero-length
// terminator; false when the data ends first.
bool SkipSubBlocks(const unsigned char* data, size_t size, size_t& at)
{
    while (at < size) {
        const size_t length = data[at];
        ++at;
        if (length == 0) return true;
        if (length > size - at) return false;
        at += length;
    }
    return false;
}

void Put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

} // namespace

CGifComposer::CGifComposer()
    : m_data(nullptr), m_size(0), m_width(0), m_height(0), m_globalTable(0), m_globalTableBytes(0)
{
}

CGifComposer::~CGifComposer() = default;

bool CGifComposer::IsGif(const unsigned char* data, size_t size)
{
    return data && size >= 6 && (memcmp(data, "GIF87a", 6) == 0 || memcmp(data, "GIF89a", 6) == 0);
}

TDecodeResult CGifComposer::Refuse(const std::string& why)
{
    m_refusal = why;
    return DECODE_TOO_LARGE;
}

TDecodeResult CGifComposer::Open(const unsigned char* data, size_t size)
{
    m_frames.clear();
    m_canvas.reset();
    m_saved.reset();
    m_data = data;
    m_size = size;
    m_width = m_height = 0;
    m_refusal.clear();
    if (!IsGif(data, size) || size < 13) return DECODE_FAILED;
    const uint32_t width = Le16(data + 6), height = Le16(data + 8);
    const unsigned char packed = data[10];
    size_t at = 13;
    m_globalTableBytes = ColorTableBytes(packed);
    m_globalTable = at;
    if (m_globalTableBytes > size - at) return DECODE_FAILED;
    at += m_globalTableBytes;
    if (width == 0 || height == 0) return DECODE_FAILED;
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    if (DecodedBytes(width, height) > kMaxDecodedImageBytes)
        return Refuse(RefusalText("its header announces a %u x %u screen (%s decoded), more than the %s an image "
                                  "may take",
                                  width, height, Mib(DecodedBytes(width, height)).c_str(),
                                  Mib(kMaxDecodedImageBytes).c_str()));

    // The graphic control extension applies to the next image only.
    int disposal = 0, delayMs = 0, transparent = -1;
    uint64_t decodedPixels = 0;
    while (at < size) {
        const unsigned char kind = data[at++];
        if (kind == 0x3B) break;
        if (kind == 0x21) {
            if (at >= size) break;
            const unsigned char label = data[at++];
            if (label == 0xF9 && at < size && data[at] >= 4 && size - at > 4) {
                const unsigned char* gce = data + at + 1;
                disposal = (gce[0] >> 2) & 7;
                delayMs = static_cast<int>(Le16(gce + 1)) * 10;
                transparent = (gce[0] & 1) ? gce[3] : -1;
            }
            if (!SkipSubBlocks(data, size, at)) break;
            continue;
        }
        if (kind != 0x2C || size - at < 10) break;
        TFrame frame = {};
        frame.descriptor = at - 1;
        frame.left = Le16(data + at);
        frame.top = Le16(data + at + 2);
        frame.width = Le16(data + at + 4);
        frame.height = Le16(data + at + 6);
        const bool interlaced = (data[at + 8] & 0x40) != 0;
        const size_t localBytes = ColorTableBytes(data[at + 8]);
        at += 9;
        if (localBytes > size - at) break;
        at += localBytes;
        // The LZW minimum code size, then the data.
        if (at >= size) break;
        ++at;
        if (!SkipSubBlocks(data, size, at)) break;
        frame.end = at;
        frame.disposal = disposal;
        frame.delayMs = delayMs;
        frame.transparent = transparent;
        disposal = 0;
        delayMs = 0;
        transparent = -1;
        // Rows are stored in order, each whole: only those on the screen
        // are decoded. Interlaced rows come in passes, so all of them. A
        // frame wholly off the screen is not decoded at all: it draws
        // nothing, yet shows for its delay and disposes of the one before.
        if (frame.left >= width || frame.top >= height)
            frame.rows = 0;
        else
            frame.rows = interlaced || frame.height < height - frame.top ? frame.height : height - frame.top;
        decodedPixels += static_cast<uint64_t>(frame.width) * frame.rows;
        if (m_frames.size() >= kMaxGifFrames)
            return Refuse(RefusalText("it has more than %u frames", static_cast<unsigned>(kMaxGifFrames)));
        m_frames.push_back(frame);
        const uint64_t composed = DecodedBytes(width, height, static_cast<uint32_t>(m_frames.size()));
        if (composed > kMaxDecodedGifBytes)
            return Refuse(RefusalText("its %u x %u screen in %u frames takes %s, more than the %s a GIF may take",
                                      width, height, static_cast<unsigned>(m_frames.size()), Mib(composed).c_str(),
                                      Mib(kMaxDecodedGifBytes).c_str()));
        if (decodedPixels * 4 > kMaxDecodedGifBytes)
            return Refuse(RefusalText("its %u frames decode %s of pixels, more than the %s a GIF may take",
                                      static_cast<unsigned>(m_frames.size()), Mib(decodedPixels * 4).c_str(),
                                      Mib(kMaxDecodedGifBytes).c_str()));
    }
    return m_frames.empty() ? DECODE_FAILED : DECODE_OK;
}

bool CGifComposer::DecodeFrame(const TFrame& frame, CDecodedImage& pixels) const
{
    if (frame.width == 0 || frame.rows == 0) return false;
    // The frame alone, as a GIF of its own: its rows that are decoded as
    // the screen, the global colour table, its transparent colour, its
    // descriptor at 0,0 and its data as they are (the rows past the screen
    // are read and dropped).
    std::string gif("GIF89a", 6);
    Put16(gif, frame.width);
    Put16(gif, frame.rows);
    gif += static_cast<char>(m_globalTableBytes ? m_data[10] & 0x87 : 0);
    gif += '\0'; // background 0: stb leaves undrawn pixels transparent
    gif += '\0';
    gif.append(reinterpret_cast<const char*>(m_data + m_globalTable), m_globalTableBytes);
    if (frame.transparent >= 0) {
        gif += std::string("\x21\xF9\x04\x01\x00\x00", 6);
        gif += static_cast<char>(frame.transparent);
        gif += '\0';
    }
    gif += static_cast<char>(0x2C);
    Put16(gif, 0);
    Put16(gif, 0);
    Put16(gif, frame.width);
    Put16(gif, frame.rows);
    const size_t rest = frame.descriptor + 9; // flags, tables, data
    gif.append(reinterpret_cast<const char*>(m_data + rest), frame.end - rest);
    gif += static_cast<char>(0x3B);
    return pixels.Decode(reinterpret_cast<const unsigned char*>(gif.data()), gif.size()) == DECODE_OK &&
           static_cast<uint32_t>(pixels.Width()) == frame.width &&
           static_cast<uint32_t>(pixels.Height()) == frame.rows;
}

void CGifComposer::Draw(const TFrame& frame, const unsigned char* pixels)
{
    const uint32_t width = static_cast<uint32_t>(m_width), height = static_cast<uint32_t>(m_height);
    if (frame.left >= width || frame.top >= height) return;
    const uint32_t columns = frame.width < width - frame.left ? frame.width : width - frame.left;
    const uint32_t rows = frame.rows < height - frame.top ? frame.rows : height - frame.top;
    for (uint32_t y = 0; y < rows; ++y) {
        const unsigned char* in = pixels + (static_cast<size_t>(y) * frame.width) * 4;
        unsigned char* out = m_canvas.get() + ((static_cast<size_t>(frame.top) + y) * width + frame.left) * 4;
        for (uint32_t x = 0; x < columns; ++x, in += 4, out += 4)
            if (in[3] != 0) memcpy(out, in, 4);
    }
}

void CGifComposer::ClearRect(const TFrame& frame, const unsigned char* from)
{
    const uint32_t width = static_cast<uint32_t>(m_width), height = static_cast<uint32_t>(m_height);
    if (frame.left >= width || frame.top >= height) return;
    const uint32_t columns = frame.width < width - frame.left ? frame.width : width - frame.left;
    const uint32_t rows = frame.height < height - frame.top ? frame.height : height - frame.top;
    for (uint32_t y = 0; y < rows; ++y) {
        const size_t offset = ((static_cast<size_t>(frame.top) + y) * width + frame.left) * 4;
        if (from)
            memcpy(m_canvas.get() + offset, from + offset, static_cast<size_t>(columns) * 4);
        else
            memset(m_canvas.get() + offset, 0, static_cast<size_t>(columns) * 4);
    }
}

int CGifComposer::Compose(FrameSink sink, void* context)
{
    if (m_frames.empty() || !sink) return 0;
    const size_t canvasBytes = static_cast<size_t>(DecodedBytes(static_cast<uint32_t>(m_width),
                                                                static_cast<uint32_t>(m_height)));
    m_canvas.reset(new (std::nothrow) unsigned char[canvasBytes]);
    if (!m_canvas) return 0;
    memset(m_canvas.get(), 0, canvasBytes);
    int shown = 0;
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const TFrame& frame = m_frames[i];
        if (i > 0) {
            const TFrame& previous = m_frames[i - 1];
            if (previous.disposal == 2) ClearRect(previous, nullptr);
            else if (previous.disposal == 3 && m_saved) ClearRect(previous, m_saved.get());
        }
        if (frame.disposal == 3) {
            // What this frame covers comes back after it.
            if (!m_saved) m_saved.reset(new (std::nothrow) unsigned char[canvasBytes]);
            if (!m_saved) return shown;
            memcpy(m_saved.get(), m_canvas.get(), canvasBytes);
        }
        // An empty frame draws nothing but still shows (and disposes).
        if (frame.width != 0 && frame.rows != 0) {
            CDecodedImage pixels;
            if (!DecodeFrame(frame, pixels)) return shown;
            Draw(frame, pixels.Pixels());
        }
        if (!sink(context, m_canvas.get(), frame.delayMs)) return shown;
        ++shown;
    }
    return shown;
}

} // namespace SkinUI
