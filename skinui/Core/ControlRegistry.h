#pragma once
// The control factory: one process-wide map from a class name such as
// "CButtonUI" to the function that makes a new control of that class. The
// dialog builder forms "C<element>UI" from a skin element and asks it.
//
// Every control class of the toolkit is entered from one explicit table
// (ControlRegistryTable.cpp) that the registry itself calls when it is
// created. The toolkit is a static library, and a linker keeps only the
// objects something refers to: a self-registering object in each control's
// own file would be dropped together with its class.
#include <map>
#include <string>

namespace SkinUI {

class CControlUI;

// Makes a new control with the ordinary allocator; the caller owns it.
typedef CControlUI* (*ControlCreateFn)();

class CControlRegistry {
public:
    // Lookup names are converted into a narrow buffer of this size (the last
    // slot is the terminator); a longer name can never be registered.
    static const int kNameBufferSize = 64;

    // The registry, created on first use with the start-up table entered.
    static CControlRegistry& Instance();

    // The first registration of a name wins; later ones change nothing.
    void Register(const char* name, ControlCreateFn fn);
    // A new control of the named class, or null when the name is unknown
    // (wrong case, a partial name, an empty or too long name).
    CControlUI* Create(const wchar_t* className) const;

    // The classes every dialog builder enters again when it is constructed.
    static void RegisterBuilderClasses();

    CControlRegistry(const CControlRegistry&) = delete;
    CControlRegistry& operator=(const CControlRegistry&) = delete;

private:
    CControlRegistry();
    // The classes entered before the program's entry point runs.
    void RegisterStartupClasses();

    std::map<std::string, ControlCreateFn> m_classes;
};

} // namespace SkinUI
