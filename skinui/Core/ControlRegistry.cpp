#include "Core/ControlRegistry.h"

#include "Core/ControlUI.h"

namespace SkinUI {

namespace {

// The start-up registrations run before the entry point, as the registry is
// made while the program's static objects are constructed.
const CControlRegistry& g_startupRegistry = CControlRegistry::Instance();

// Converts a class name to the narrow key. Registered names are plain ASCII,
// so a name with any other character, or one that does not fit the buffer,
// cannot name a registered class.
bool NarrowName(const wchar_t* name, char (&buffer)[CControlRegistry::kNameBufferSize])
{
    if (!name) return false;
    int i = 0;
    for (; name[i] != L'\0'; ++i) {
        if (i >= CControlRegistry::kNameBufferSize - 1 || name[i] > 0x7F) return false;
        buffer[i] = static_cast<char>(name[i]);
    }
    buffer[i] = '\0';
    return true;
}

} // namespace

CControlRegistry::CControlRegistry() { RegisterStartupClasses(); }

CControlRegistry& CControlRegistry::Instance()
{
    // Made once, thread-safely, on first use; destroyed at process exit.
    static CControlRegistry registry;
    (void)g_startupRegistry;
    return registry;
}

void CControlRegistry::Register(const char* name, ControlCreateFn fn)
{
    if (!name || !fn) return;
    m_classes.emplace(name, fn);
}

CControlUI* CControlRegistry::Create(const wchar_t* className) const
{
    char key[kNameBufferSize] = {0};
    if (!NarrowName(className, key)) return nullptr;
    const auto it = m_classes.find(key);
    return it == m_classes.end() ? nullptr : it->second();
}

} // namespace SkinUI
