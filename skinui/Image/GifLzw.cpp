// CGifLzw: a GIF frame's codes to palette indexes.
#include "Image/GifLzw.h"

#include <string.h>

namespace SkinUI {

// Starts out ended with no string pending, so Read gives 0 indexes until a Begin succeeds; the
// table arrays hold nothing usable before that.
CGifLzw::CGifLzw()
    : m_data(nullptr), m_at(0), m_blockEnd(0), m_end(0), m_bits(0), m_bitCount(0), m_minSize(0), m_codeSize(0),
      m_clear(0), m_next(0), m_previous(-1), m_ended(true), m_stringAt(0), m_stringEnd(0)
{
}

bool CGifLzw::Begin(const unsigned char* data, size_t at, size_t end)
{
    // Set before the checks, so a Begin that fails leaves Read giving nothing rather than going on
    // with the frame before.
    m_ended = true;
    m_stringAt = m_stringEnd = 0;
    if (!data || at >= end) return false;
    m_minSize = data[at];
    if (m_minSize < 1 || m_minSize > 8) return false;
    m_data = data;
    m_end = end;
    // An empty current sub-block, so the first NextCode begins by reading a length byte.
    m_at = m_blockEnd = at + 1;
    m_bits = 0;
    m_bitCount = 0;
    m_clear = 1 << m_minSize;
    m_codeSize = m_minSize + 1;
    // The clear and end codes take the two numbers after the single indexes: with a minimum size
    // of 2 they are 4 and 5, the first entry added is 6 and codes start 3 bits wide.
    m_next = m_clear + 2;
    m_previous = -1;
    for (int i = 0; i < m_clear; ++i) {
        m_prefix[i] = 0;
        m_suffix[i] = static_cast<uint8_t>(i);
        m_first[i] = static_cast<uint8_t>(i);
        m_length[i] = 1;
    }
    m_ended = false;
    return true;
}

int CGifLzw::NextCode()
{
    while (m_bitCount < m_codeSize) {
        if (m_at >= m_blockEnd) {
            // The next sub-block, after its length byte; a zero length ends
            // the data.
            if (m_blockEnd >= m_end) return -1;
            const size_t length = m_data[m_blockEnd];
            if (length == 0) return -1;
            m_at = m_blockEnd + 1;
            // A sub-block that claims to run past the data is cut at its end; comparing with what
            // remains avoids overflowing the sum.
            m_blockEnd = length < m_end - m_at ? m_at + length : m_end;
            continue;
        }
        // Codes are packed from the lowest bit up. At most 11 bits wait here, so the new byte
        // always fits.
        m_bits |= static_cast<uint32_t>(m_data[m_at++]) << m_bitCount;
        m_bitCount += 8;
    }
    const int code = static_cast<int>(m_bits & ((1u << m_codeSize) - 1));
    m_bits >>= m_codeSize;
    m_bitCount -= m_codeSize;
    return code;
}

bool CGifLzw::Expand(int code)
{
    if (code >= m_next && code >= m_clear) return false;
    const int length = m_length[code];
    int c = code;
    // The prefix chain yields the last index first, so the string is filled from its end.
    for (int i = length - 1; i >= 0; --i) {
        m_string[i] = m_suffix[c];
        c = m_prefix[c];
    }
    m_stringAt = 0;
    m_stringEnd = length;
    return true;
}

size_t CGifLzw::Read(unsigned char* out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        // What an earlier call left of a string goes out before another code is read.
        if (m_stringAt < m_stringEnd) {
            size_t take = static_cast<size_t>(m_stringEnd - m_stringAt);
            if (take > count - done) take = count - done;
            memcpy(out + done, m_string + m_stringAt, take);
            m_stringAt += static_cast<int>(take);
            done += take;
            continue;
        }
        if (m_ended) break;
        const int code = NextCode();
        if (code < 0 || code == m_clear + 1) {
            m_ended = true;
            break;
        }
        if (code == m_clear) {
            m_codeSize = m_minSize + 1;
            m_next = m_clear + 2;
            m_previous = -1;
            continue;
        }
        if (m_previous < 0) {
            // After a clear (or at the start) only a single index can come.
            if (code >= m_clear) {
                m_ended = true;
                break;
            }
        } else if (m_next < kMaxCodes && code <= m_next) {
            // The new entry: the string before, and the first index of this
            // one (of the string before, when this is the entry itself).
            const int from = code == m_next ? m_previous : code;
            m_prefix[m_next] = static_cast<uint16_t>(m_previous);
            m_suffix[m_next] = m_first[from];
            m_first[m_next] = m_first[m_previous];
            m_length[m_next] = static_cast<uint16_t>(m_length[m_previous] + 1);
            ++m_next;
            // With 3-bit codes, adding entry 7 makes m_next 8, and the next code is read with 4
            // bits.
            if (m_next == (1 << m_codeSize) && m_codeSize < 12) ++m_codeSize;
        }
        // The entry must be added first, since the code may name it; a code beyond it ends the
        // data.
        if (!Expand(code)) {
            m_ended = true;
            break;
        }
        m_previous = code;
    }
    return done;
}

} // namespace SkinUI
