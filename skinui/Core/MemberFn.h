#pragma once
// A member-function pointer kept as plain bytes, so that delegates and timers
// of different classes can be compared ("is this the same callback?")
// without knowing the class. Only equality is meaningful.
#include <string.h>

namespace SkinUI {

struct TMemberFn {
    unsigned char bytes[4 * sizeof(void*)];

    TMemberFn() { memset(bytes, 0, sizeof(bytes)); }

    template <typename Fn>
    static TMemberFn From(Fn fn)
    {
        static_assert(sizeof(Fn) <= sizeof(TMemberFn::bytes), "member-function pointer too large");
        TMemberFn f;
        memcpy(f.bytes, &fn, sizeof(Fn));
        return f;
    }

    bool IsNull() const { return *this == TMemberFn(); }
    bool operator==(const TMemberFn& other) const { return memcmp(bytes, other.bytes, sizeof(bytes)) == 0; }
    bool operator!=(const TMemberFn& other) const { return !(*this == other); }
};

} // namespace SkinUI
