// CSkinImageBudget: the bytes a skin's images hold together.
#include "Image/SkinImageBudget.h"

namespace SkinUI {

CSkinImageBudget& CSkinImageBudget::Process()
{
    static CSkinImageBudget budget;
    return budget;
}

uint64_t CSkinImageBudget::Take(uint64_t most)
{
    uint64_t held = m_held.load();
    for (;;) {
        const uint64_t left = held < m_limit ? m_limit - held : 0;
        const uint64_t taken = most < left ? most : left;
        // A failed exchange reloads held, so the share is worked out again; with 190 MiB of 200
        // held, asking for 64 takes 10.
        if (m_held.compare_exchange_weak(held, held + taken)) return taken;
    }
}

void CSkinImageBudget::Give(uint64_t bytes)
{
    uint64_t held = m_held.load();
    // Giving more than is held stops at zero instead of wrapping.
    while (!m_held.compare_exchange_weak(held, held - (bytes <= held ? bytes : held))) {
    }
}

bool CSkinImageBudget::CShare::Keep(uint64_t bytes)
{
    if (bytes > m_bytes) return false;
    // The destructor then gives back only the rest; these bytes stay counted in m_held.
    m_bytes -= bytes;
    return true;
}

} // namespace SkinUI
