// CGifComposer: walking a GIF's blocks, and composing its frames.
#include "Image/GifComposer.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "Image/GifLzw.h"
#include "Image/ByteOrder.h"

namespace SkinUI {

namespace {

// Bytes of a colour table whose flag and size bits are in `packed`.
size_t ColorTableBytes(unsigned char packed) { return (packed & 0x80) ? 3u * (2u << (packed & 7)) : 0; }

// Skips data sub-blocks from `at` up to and including the zero-length
// terminator, counting the bytes they hold into `payload`; false when the
// data ends first.
bool SkipSubBlocks(const unsigned char* data, size_t size, size_t& at, uint64_t* payload = nullptr)
{
    while (at < size) {
        const size_t length = data[at];
        ++at;
        if (length == 0) return true;
        if (length > size - at) return false;
        at += length;
        if (payload) *payload += length;
    }
    return false;
}

// The most codes image data of `payload` bytes can hold: every code at
// least a bit wider than the minimum code size (a clear code brings the
// width back to that).
uint64_t MostCodes(uint64_t payload, unsigned minimumCodeSize)
{
    return minimumCodeSize >= 1 && minimumCodeSize <= 8 ? payload * 8 / (minimumCodeSize + 1) : 0;
}

// The row an interlaced frame stores in the i-th place: every eighth row
// from 0, every eighth from 4, every fourth from 2, every second from 1.
uint32_t InterlacedRow(uint32_t i, uint32_t height)
{
    const uint32_t pass1 = (height + 7) / 8, pass2 = (height + 3) / 8, pass3 = (height + 1) / 4;
    if (i < pass1) return i * 8;
    i -= pass1;
    if (i < pass2) return 4 + i * 8;
    i -= pass2;
    if (i < pass3) return 2 + i * 4;
    i -= pass3;
    return 1 + i * 2;
}

} // namespace

CGifComposer::CGifComposer(CDecodeBudget* budget)
    : m_budget(budget ? budget : &m_ownBudget), m_charged(0), m_data(nullptr), m_size(0), m_width(0), m_height(0),
      m_restores(false), m_composeRefused(false), m_widest(0), m_indexesDecoded(0)
{
}

CGifComposer::~CGifComposer() { ReleaseAll(); }

void CGifComposer::ReleaseAll()
{
    m_canvas.reset();
    m_saved.reset();
    m_row.reset();
    m_budget->Release(m_charged);
    m_charged = 0;
}

void CGifComposer::TFree::operator()(unsigned char* p) const { free(p); }

unsigned char* CGifComposer::Hold(size_t bytes)
{
    if (!m_budget->Charge(bytes)) {
        m_composeRefused = true;
        m_refusal = RefusalText("composing it asked for %s more than the %s left", Mib(bytes).c_str(),
                                Mib(m_budget->Left()).c_str());
        return nullptr;
    }
    unsigned char* buffer = static_cast<unsigned char*>(calloc(bytes ? bytes : 1, 1));
    if (!buffer) {
        m_budget->Release(bytes);
        return nullptr;
    }
    m_charged += bytes;
    return buffer;
}

bool CGifComposer::IsGif(const unsigned char* data, size_t size)
{
    return data && size >= 6 && (memcmp(data, "GIF87a", 6) == 0 || memcmp(data, "GIF89a", 6) == 0);
}

TDecodeResult CGifComposer::Refuse(const std::string& why)
{
    m_refusal = why;
    return DECODE_TOO_LARGE;
}

uint64_t CGifComposer::HeldWhileComposing(size_t frames, bool restores, uint32_t widest) const
{
    const uint64_t screen = DecodedBytes(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height));
    // The file, the canvas, the copy restored from, a row of codes, and a
    // bitmap of the screen's size for each frame.
    return m_size + screen * (1 + (restores ? 1 : 0) + frames) + widest;
}

TDecodeResult CGifComposer::Open(const unsigned char* data, size_t size, size_t maxFrames)
{
    ReleaseAll();
    m_frames.clear();
    m_data = data;
    m_size = size;
    m_width = m_height = 0;
    m_restores = false;
    m_composeRefused = false;
    m_widest = 0;
    m_indexesDecoded = 0;
    m_refusal.clear();
    if (m_budget == &m_ownBudget) m_ownBudget.ForgetWork();
    if (!IsGif(data, size) || size < 13) return DECODE_FAILED;
    if (size > kMaxImageFileBytes)
        return Refuse(RefusalText("its %s of data are more than the %s an image file may hold", Mib(size).c_str(),
                                  Mib(kMaxImageFileBytes).c_str()));
    // The file is held while its frames are composed.
    if (!m_budget->Charge(size))
        return Refuse(RefusalText("its %s of data are more than the %s an image may hold", Mib(size).c_str(),
                                  Mib(m_budget->Left()).c_str()));
    m_charged += size;
    const uint32_t width = Le16(data + 6), height = Le16(data + 8);
    const unsigned char packed = data[10];
    size_t at = 13;
    const size_t globalBytes = ColorTableBytes(packed);
    const size_t globalTable = globalBytes ? at : 0;
    if (globalBytes > size - at) return DECODE_FAILED;
    at += globalBytes;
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
    uint64_t walkedPixels = 0, extensions = 0, codes = 0;
    auto workRefusal = [&]() {
        return Refuse(WorkRefusal("extensions and frames (" + std::to_string(extensions) + " and " +
                                      std::to_string(m_frames.size()) + " counted)",
                                  *m_budget));
    };
    while (at < size && m_frames.size() < maxFrames) {
        const unsigned char kind = data[at++];
        if (kind == 0x3B) break;
        if (kind == 0x21) {
            ++extensions;
            if (!m_budget->ChargeWork(1, WorkCost::kGifExtension)) return workRefusal();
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
        if (!m_budget->ChargeWork(1, WorkCost::kGifFrame)) return workRefusal();
        TFrame frame = {};
        frame.left = Le16(data + at);
        frame.top = Le16(data + at + 2);
        frame.width = Le16(data + at + 4);
        frame.height = Le16(data + at + 6);
        frame.interlaced = (data[at + 8] & 0x40) != 0;
        const size_t localBytes = ColorTableBytes(data[at + 8]);
        at += 9;
        if (localBytes > size - at) break;
        frame.table = localBytes ? at : globalTable;
        frame.tableBytes = localBytes ? localBytes : globalBytes;
        at += localBytes;
        // The LZW minimum code size, then the data.
        if (at >= size) break;
        frame.data = at;
        ++at;
        uint64_t payload = 0;
        if (!SkipSubBlocks(data, size, at, &payload)) break;
        frame.end = at;
        frame.disposal = disposal;
        frame.delayMs = delayMs;
        frame.transparent = transparent;
        disposal = 0;
        delayMs = 0;
        transparent = -1;
        // Rows are stored in order, each whole: only those on the screen
        // are walked. Interlaced rows come in passes, so all of them. A
        // frame wholly off the screen is not decoded at all: it draws
        // nothing, yet shows for its delay and disposes of the one before.
        if (frame.left >= width || frame.top >= height || frame.width == 0)
            frame.rows = 0;
        else
            frame.rows = frame.interlaced || frame.height < height - frame.top ? frame.height : height - frame.top;
        walkedPixels += static_cast<uint64_t>(frame.width) * frame.rows;
        if (m_frames.size() >= kMaxFrames)
            return Refuse(RefusalText("it has more than %u frames", static_cast<unsigned>(kMaxFrames)));
        m_frames.push_back(frame);
        if (frame.disposal == 3) m_restores = true;
        if (frame.rows != 0 && frame.width > m_widest) m_widest = frame.width;
        const uint64_t composed = DecodedBytes(width, height, static_cast<uint32_t>(m_frames.size()));
        if (composed > kMaxDecodedGifBytes)
            return Refuse(RefusalText("its %u x %u screen in %u frames takes %s, more than the %s a GIF may take",
                                      width, height, static_cast<unsigned>(m_frames.size()), Mib(composed).c_str(),
                                      Mib(kMaxDecodedGifBytes).c_str()));
        if (walkedPixels * 4 > kMaxDecodedGifBytes)
            return Refuse(RefusalText("its %u frames decode %s of pixels, more than the %s a GIF may take",
                                      static_cast<unsigned>(m_frames.size()), Mib(walkedPixels * 4).c_str(),
                                      Mib(kMaxDecodedGifBytes).c_str()));
        // Decoded, each of its codes costs what one yielding an index does
        // (a table entry, its string walked and copied), whatever it
        // yields, and each index read is drawn.
        if (frame.rows != 0) {
            const uint64_t most = MostCodes(payload, data[frame.data]);
            codes += most;
            if (!m_budget->ChargeWork(most, WorkCost::kLzwCode) ||
                !m_budget->ChargeWork(static_cast<uint64_t>(frame.width) * frame.rows, WorkCost::kGifIndex))
                return Refuse(WorkRefusal("frames' codes and pixels (up to " + std::to_string(codes) + " codes, " +
                                              std::to_string(walkedPixels) + " pixels counted)",
                                          *m_budget));
        }
        // The file is charged already; the rest comes while composing.
        const uint64_t held = HeldWhileComposing(m_frames.size(), m_restores, m_widest);
        if (held - size > m_budget->Left())
            return Refuse(RefusalText("composing its %u x %u screen in %u frames holds %s with %s, more than the %s an "
                                      "image may hold",
                                      width, height, static_cast<unsigned>(m_frames.size()), Mib(held).c_str(),
                                      m_restores ? "the canvas and the copy it restores from"
                                                 : "the canvas",
                                      Mib(m_budget->Limit()).c_str()));
    }
    return m_frames.empty() ? DECODE_FAILED : DECODE_OK;
}

bool CGifComposer::DrawFrame(const TFrame& frame, unsigned char* row)
{
    if (frame.rows == 0) return true;
    // A frame without colours is broken.
    if (frame.table == 0 || frame.tableBytes == 0) return false;
    CGifLzw lzw;
    if (!lzw.Begin(m_data, frame.data, frame.end)) return false;
    const uint32_t width = static_cast<uint32_t>(m_width), height = static_cast<uint32_t>(m_height);
    const uint32_t columns = frame.width < width - frame.left ? frame.width : width - frame.left;
    const uint32_t visible = frame.height < height - frame.top ? frame.height : height - frame.top;
    const unsigned char* palette = m_data + frame.table;
    const size_t colours = frame.tableBytes / 3;
    uint32_t drawn = 0;
    for (uint32_t i = 0; i < frame.height && drawn < visible; ++i) {
        const size_t got = lzw.Read(row, frame.width);
        m_indexesDecoded += got;
        const uint32_t y = frame.interlaced ? InterlacedRow(i, frame.height) : i;
        if (y < visible) {
            unsigned char* out = m_canvas.get() + ((static_cast<size_t>(frame.top) + y) * width + frame.left) * 4;
            const uint32_t shown = got < columns ? static_cast<uint32_t>(got) : columns;
            for (uint32_t x = 0; x < shown; ++x, out += 4) {
                const unsigned index = row[x];
                if (static_cast<int>(index) == frame.transparent || index >= colours) continue;
                const unsigned char* colour = palette + index * 3;
                out[0] = colour[0];
                out[1] = colour[1];
                out[2] = colour[2];
                out[3] = 255;
            }
            ++drawn;
        }
        // The data ended: the rest of the frame keeps what was there.
        if (got < frame.width) break;
    }
    return true;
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

CGifComposer::TBuffer CGifComposer::TakeCanvas(uint64_t& charged)
{
    charged = m_canvas ? DecodedBytes(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height)) : 0;
    m_charged -= charged;
    return std::move(m_canvas);
}

int CGifComposer::Compose(FrameSink sink, void* context)
{
    m_composeRefused = false;
    if (m_frames.empty() || !sink) return 0;
    const size_t canvasBytes = static_cast<size_t>(DecodedBytes(static_cast<uint32_t>(m_width),
                                                                static_cast<uint32_t>(m_height)));
    if (m_canvas) {
        memset(m_canvas.get(), 0, canvasBytes);
    } else {
        m_canvas.reset(Hold(canvasBytes));
        if (!m_canvas) return 0;
    }
    if (!m_row && m_widest) {
        m_row.reset(Hold(m_widest));
        if (!m_row) return 0;
    }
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
            if (!m_saved) m_saved.reset(Hold(canvasBytes));
            if (!m_saved) return shown;
            memcpy(m_saved.get(), m_canvas.get(), canvasBytes);
        }
        // An empty frame draws nothing but still shows (and disposes).
        if (!DrawFrame(frame, m_row.get())) return shown;
        if (!sink(context, m_canvas.get(), frame.delayMs)) return shown;
        ++shown;
    }
    return shown;
}

} // namespace SkinUI
