#pragma once
// Bits as deflate and GIF's LZW pack them: the least significant first,
// for the test fixtures that write those streams bit by bit.
#include <cstddef>
#include <cstdint>
#include <string>

class CBitWriter {
public:
    void Put(uint32_t value, int width)
    {
        m_acc |= static_cast<uint64_t>(value) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_out += static_cast<char>(m_acc & 0xFF);
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    // A Huffman code goes most significant bit first.
    void PutCode(uint32_t code, int width)
    {
        for (int i = width - 1; i >= 0; --i) Put((code >> i) & 1, 1);
    }
    // Zero bits up to the next byte.
    void Align()
    {
        if (m_count > 0) Put(0, 8 - m_count);
    }
    size_t Size() const { return m_out.size(); }
    std::string Done()
    {
        std::string out = m_out;
        if (m_count > 0) out += static_cast<char>(m_acc & 0xFF);
        return out;
    }

private:
    std::string m_out;
    uint64_t m_acc = 0;
    int m_count = 0;
};
