// CImageScreen: a JPEG's screen. Its markers are walked by their lengths
// as the decoder reads them, for its frame, its tables and scans (their
// set-up work charged as they are met), the bytes of entropy-coded data
// and the passes its scans make over the image.
#include "Image/ImageScreen.h"

#include "Image/ByteOrder.h"

#include <algorithm>
#include <string>

namespace SkinUI {

namespace {


// What a JPEG's markers say about the work of decoding it, for the frame
// header the decoder uses: the first.
struct TJpegSurvey {
    bool tablesFit = true;
    bool frame = false;
    // A second frame header before the end: the decoder allocates by the
    // first and fails at the second, after decoding the scans between.
    bool secondFrame = false;
    bool progressive = false;
    uint32_t width = 0, height = 0;
    uint32_t components = 0;
    uint32_t h[4] = {}, v[4] = {};
    // The frame rounded up to whole units of the largest sampling: the
    // decoder walks each component of a scan at this size.
    uint64_t paddedPixels = 0;
    uint64_t scans = 0;
    // Each scan's components times the padded pixels, summed: how often
    // the decoder walks the image.
    uint64_t scanWork = 0;
    // The largest successive-approximation bit position of any scan.
    uint32_t pointTransform = 0;
    // The Huffman tables defined so far, by class (DC, AC) and number; and
    // the first a scan decodes with before any segment defined it (class
    // -1: none). The decoder never clears its tables: one it reads before
    // a segment defines it is whatever its memory held.
    bool tableDefined[2][4] = {};
    int undefinedClass = -1, undefinedNumber = 0;
    // The bytes between markers: the scans' entropy-coded data, which the
    // decoder reads code by code.
    uint64_t entropyBytes = 0;
    // The set-up work met, charged to the budget as the walk goes: the
    // tables the decoder builds, its scans, and every other segment.
    // `workRefused` when the budget refused a charge, and the walk stopped
    // there.
    uint64_t tables = 0, segments = 0;
    bool workRefused = false;
};

// A JPEG's Huffman tables must each hold at most 256 codes: this stb_image
// builds a table's code sizes into an array of 257 without checking the
// counts' sum. As the decoder reads them: a table starts wherever the
// segment has bytes left, its counts may run on past the segment, and past
// the end of the data they read as 0. Counts the tables of each class the
// segment holds (the decoder builds an AC table's fast table besides), and
// marks those it defines.
bool HuffmanTablesFit(const unsigned char* data, size_t size, size_t from, size_t end, uint64_t& dc, uint64_t& ac,
                      bool (&defined)[2][4])
{
    size_t p = from;
    while (p < end) {
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i)
            if (i < size - p) codes += data[p + i];
        if (codes > 256) return false;
        const unsigned tableClass = data[p] >> 4, number = data[p] & 15;
        ++(tableClass == 1 ? ac : dc);
        // The decoder refuses any other class or number itself.
        if (tableClass <= 1 && number <= 3) defined[tableClass][number] = true;
        p += 17 + codes;
    }
    return true;
}

// The Huffman tables a scan decodes with, as the decoder picks them: a
// sequential scan both of each component's; a progressive one the DC
// table in a first DC scan, none in a DC refinement, the AC table in an AC
// scan. Records the first it uses that no segment defined yet. Past the
// segment's bytes this reads 0s: so does the decoder past the end of the
// data, and a scan header longer than its segment it refuses.
void CheckScanTables(const unsigned char* body, size_t bodySize, TJpegSurvey& survey)
{
    auto byte = [&](size_t i) -> unsigned { return i < bodySize ? body[i] : 0; };
    const size_t count = byte(0);
    const unsigned spectralStart = byte(1 + count * 2), high = byte(3 + count * 2) >> 4;
    const bool usesDc = !survey.progressive || (spectralStart == 0 && high == 0);
    const bool usesAc = !survey.progressive || spectralStart != 0;
    for (size_t i = 0; i < count && survey.undefinedClass < 0; ++i) {
        const unsigned dc = byte(2 + i * 2) >> 4, ac = byte(2 + i * 2) & 15;
        if (usesDc && dc <= 3 && !survey.tableDefined[0][dc]) {
            survey.undefinedClass = 0;
            survey.undefinedNumber = static_cast<int>(dc);
        } else if (usesAc && ac <= 3 && !survey.tableDefined[1][ac]) {
            survey.undefinedClass = 1;
            survey.undefinedNumber = static_cast<int>(ac);
        }
    }
}

// The quantisation tables of a segment, as the decoder reads them: 64
// values of one byte or two each after a byte of precision and number.
uint64_t QuantTables(const unsigned char* data, size_t from, size_t end)
{
    uint64_t tables = 0;
    for (size_t p = from; p < end; p += (data[p] >> 4) ? 129 : 65) ++tables;
    return tables;
}

// The markers are walked by their lengths, so payload bytes are never read
// as markers; entropy-coded data is skipped byte by byte (and counted, for
// the caller to charge), and a marker in it ends it, as for the decoder.
// Each structure's set-up work is charged to `budget` as it is met, those
// before the frame header twice (the decoder's header reader builds them
// as well).
TJpegSurvey SurveyJpeg(const unsigned char* data, size_t size, size_t at, CDecodeBudget& budget)
{
    TJpegSurvey survey;
    auto charge = [&](uint64_t count, uint64_t cost, uint64_t& counted) {
        counted += count;
        if (!survey.frame) count *= 2;
        if (!budget.ChargeWork(count, cost)) survey.workRefused = true;
        return !survey.workRefused;
    };
    while (size - at >= 2) {
        if (data[at] != 0xFF) {
            ++at;
            ++survey.entropyBytes;
            continue;
        }
        const unsigned char marker = data[at + 1];
        // Fill bytes, stuffed zeros, restarts and markers without a length.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            survey.entropyBytes += 2;
            continue;
        }
        if (marker == 0xD9 || size - at < 4) break;
        const size_t length = Be16(data + at + 2);
        const size_t end = length > size - at - 2 ? size : at + 2 + length;
        const unsigned char* body = data + at + 4;
        // A length below 2 does not even cover itself: no body.
        const size_t bodySize = end > at + 4 ? end - (at + 4) : 0;
        if (marker == 0xC4) {
            uint64_t dc = 0, ac = 0;
            if (!HuffmanTablesFit(data, size, at + 4, end, dc, ac, survey.tableDefined)) {
                survey.tablesFit = false;
                break;
            }
            if (!charge(dc, WorkCost::kJpegDcTable, survey.tables) || !charge(ac, WorkCost::kJpegAcTable, survey.tables))
                break;
        } else if (marker == 0xDB) {
            if (!charge(QuantTables(data, at + 4, end), WorkCost::kJpegQuantTable, survey.tables)) break;
        } else if (marker == 0xDA) {
            if (!charge(1, WorkCost::kJpegScan, survey.scans)) break;
        } else if (!charge(1, WorkCost::kJpegSegment, survey.segments)) {
            break;
        }
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (survey.frame) {
                survey.secondFrame = true;
                break;
            }
            survey.frame = true;
            if (bodySize >= 6) {
                survey.progressive = marker == 0xC2;
                survey.height = Be16(body + 1);
                survey.width = Be16(body + 3);
                survey.components = body[5];
                uint32_t maxH = 1, maxV = 1;
                for (uint32_t i = 0; i < survey.components && i < 4 && 6 + i * 3 + 1 < bodySize; ++i) {
                    survey.h[i] = body[6 + i * 3 + 1] >> 4;
                    survey.v[i] = body[6 + i * 3 + 1] & 15;
                    maxH = std::max(maxH, survey.h[i]);
                    maxV = std::max(maxV, survey.v[i]);
                }
                const uint64_t unitX = 8ull * maxH, unitY = 8ull * maxV;
                survey.paddedPixels =
                    (survey.width + unitX - 1) / unitX * unitX * ((survey.height + unitY - 1) / unitY * unitY);
            }
        }
        if (marker == 0xDA && bodySize >= 1) {
            if (survey.frame) {
                CheckScanTables(body, bodySize, survey);
                if (survey.undefinedClass >= 0) break;
            }
            const uint32_t count = body[0];
            survey.scanWork += count * survey.paddedPixels;
            const size_t approximation = 1 + count * 2 + 2;
            if (approximation < bodySize) {
                const uint32_t high = body[approximation] >> 4, low = body[approximation] & 15;
                survey.pointTransform = std::max({survey.pointTransform, high, low});
            }
        }
        at = end;
    }
    return survey;
}

// The most stb_image holds at once for a JPEG: each component at its
// padded size (and a progressive one's coefficients, 2 bytes each), a row
// of each for resampling and the output.
uint64_t JpegHeld(const TJpegSurvey& s)
{
    const uint64_t pixels = static_cast<uint64_t>(s.width) * s.height;
    uint32_t maxH = 1, maxV = 1;
    for (uint32_t i = 0; i < s.components && i < 4; ++i) {
        maxH = std::max(maxH, s.h[i]);
        maxV = std::max(maxV, s.v[i]);
    }
    const uint64_t unitsX = (s.width + 8ull * maxH - 1) / (8ull * maxH);
    const uint64_t unitsY = (s.height + 8ull * maxV - 1) / (8ull * maxV);
    uint64_t held = 0;
    for (uint32_t i = 0; i < s.components && i < 4; ++i) {
        const uint64_t samples = unitsX * std::max(1u, s.h[i]) * 8 * unitsY * std::max(1u, s.v[i]) * 8;
        held += samples + 15 + (s.progressive ? samples * 2 + 15 : 0) + s.width + 3;
    }
    return CImageScreen::kSmallBlocks + held + pixels * 4 + 1;
}


} // namespace

TDecodeResult CImageScreen::ScreenJpeg(size_t start)
{
    // Before the decoder's header reader builds the Huffman tables.
    const TJpegSurvey survey = SurveyJpeg(m_bytes, m_size, start, m_budget);
    if (!survey.tablesFit) return DECODE_FAILED;
    if (survey.workRefused)
        return Refuse(DECODE_TOO_LARGE,
                      WorkRefusal("tables, scans and other segments (" + std::to_string(survey.tables) + ", " +
                                      std::to_string(survey.scans) + " and " + std::to_string(survey.segments) +
                                      " counted)",
                                  m_budget));
    if (survey.secondFrame)
        return Refuse(DECODE_REFUSED, "it has a second frame header before its end, and the decoder sizes the "
                                      "image by the first");
    if (survey.undefinedClass >= 0)
        return Refuse(DECODE_REFUSED,
                      RefusalText("a scan decodes with the %s Huffman table %d, which no table segment before it "
                                  "defines",
                                  survey.undefinedClass == 0 ? "DC" : "AC", survey.undefinedNumber));
    const TDecodeResult size = ScreenHeader();
    if (size != DECODE_OK) return size;
    if (survey.scanWork > kMaxJpegScanWork)
        return Refuse(DECODE_TOO_LARGE,
                      RefusalText("its %s scans walk %s component pixels, more than the %s an image may take",
                                  std::to_string(survey.scans).c_str(), std::to_string(survey.scanWork).c_str(),
                                  std::to_string(kMaxJpegScanWork).c_str()));
    // Past this a point transform shifts every bit of an 8-bit
    // sample's coefficients away; the decoder's arithmetic overflows.
    if (survey.progressive && survey.pointTransform > 10) return DECODE_FAILED;
    // Every code is charged as one of the longest, which the decoder
    // reads the slow way, bit length by bit length.
    if (!m_budget.ChargeWork(survey.entropyBytes, WorkCost::kJpegEntropyByte) ||
        !m_budget.ChargeWork(survey.scanWork, WorkCost::kJpegScanPixel))
        return Refuse(DECODE_TOO_LARGE,
                      WorkRefusal(RefusalText("%s bytes of entropy-coded data in %s scans over %s component "
                                              "pixels",
                                              std::to_string(survey.entropyBytes).c_str(),
                                              std::to_string(survey.scans).c_str(),
                                              std::to_string(survey.scanWork).c_str()),
                                  m_budget));
    return CheckHeld(JpegHeld(survey));
}

} // namespace SkinUI
