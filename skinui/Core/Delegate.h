#pragma once
// Delegates bind a member function of an object, with one fixed extra value,
// to a notification type (named form) or an event type (typed form), so that
// controls can hang handlers on their init, destroy, size, event and notify
// points. A CDelegateList keeps copies and calls them in order.
#include <windows.h>

#include "Core/MemberFn.h"
#include "Core/NotifyMsg.h"
#include "Core/UIEvent.h"
#include "Utils/UIString.h"

namespace SkinUI {

class IDelegate {
public:
    virtual ~IDelegate() = default;
    virtual const TMemberFn& GetFn() const = 0;
    virtual UINT_PTR GetValue1() const = 0;
    virtual UINT_PTR GetValue2() const = 0;
    virtual IDelegate* Copy() const = 0;
    // Each form gets the parameter and the two bound values and answers
    // whether the caller may go on (true) or must stop (false).
    virtual bool InvokeNamed(void* param, UINT_PTR value1, UINT_PTR value2) = 0;
    virtual bool InvokeTyped(void* param, UINT_PTR value1, UINT_PTR value2) = 0;
    virtual bool Invoke(void* param, UINT_PTR value1, UINT_PTR value2) = 0;
};

// The stored form: what a list compares and copies. Type 0 and an empty name
// mean "any".
class CDelegateBase : public IDelegate {
public:
    CDelegateBase(void* object, const TMemberFn& fn, UINT_PTR value1, int type, const wchar_t* name)
        : m_pObject(object), m_fn(fn), m_value1(value1), m_value2(0), m_type(type), m_name(name)
    {
    }
    CDelegateBase(const CDelegateBase& other) = default;

    const TMemberFn& GetFn() const override { return m_fn; }
    UINT_PTR GetValue1() const override { return m_value1; }
    UINT_PTR GetValue2() const override { return m_value2; }
    CDelegateBase* Copy() const override = 0;

    void* GetObject() const { return m_pObject; }
    int GetType() const { return m_type; }
    // An observer is called like any delegate, but it never speaks for the
    // list: a notification that only observers saw is not consumed
    // (CDelegateList::HasConsumers).
    bool IsObserver() const { return m_bObserver; }
    void SetObserver(bool observer) { m_bObserver = observer; }
    const CUIString& GetName() const { return m_name; }
    // Same object, function, type and name: a list keeps only one of them.
    bool IsSameAs(const CDelegateBase& other) const
    {
        return m_pObject == other.m_pObject && m_fn == other.m_fn && m_type == other.m_type && m_name == other.m_name;
    }

protected:
    void* m_pObject;
    TMemberFn m_fn;
    UINT_PTR m_value1;
    UINT_PTR m_value2;
    int m_type;
    CUIString m_name;
    bool m_bObserver = false;
};

// O is the object's class, T the class that declares the member function
// (O or one of its bases), P the type of the bound value (a pointer or an
// integer).
template <class O, class T, class P>
class CDelegate : public CDelegateBase {
public:
    typedef bool (T::*NamedFn)(TNotifyMsg* msg, P value);
    typedef bool (T::*TypedFn)(TControlEvent* event, P value);
    typedef bool (T::*GeneralFn)(void* param, P value);

    // Called for notifications of type `name` (every type when empty).
    CDelegate(O* object, NamedFn fn, const wchar_t* name, P value)
        : CDelegateBase(object, TMemberFn::From(fn), ToValue(value), 0, name), m_named(fn)
    {
    }
    // Called for events of type `type` (every type when 0).
    CDelegate(O* object, TypedFn fn, int type, P value)
        : CDelegateBase(object, TMemberFn::From(fn), ToValue(value), type, nullptr), m_typed(fn)
    {
    }
    // Called with whatever the list is invoked with (init, destroy, size).
    CDelegate(O* object, GeneralFn fn, P value)
        : CDelegateBase(object, TMemberFn::From(fn), ToValue(value), 0, nullptr), m_general(fn)
    {
    }

    CDelegate* Copy() const override { return new CDelegate(*this); }

    bool InvokeNamed(void* param, UINT_PTR value1, UINT_PTR) override
    {
        if (!m_pObject || !m_named) return true;
        if (!m_name.IsEmpty() && (!param || static_cast<TNotifyMsg*>(param)->sType != m_name)) return true;
        return (Target()->*m_named)(static_cast<TNotifyMsg*>(param), FromValue(value1));
    }

    bool InvokeTyped(void* param, UINT_PTR value1, UINT_PTR) override
    {
        if (!m_pObject || !param || !m_typed) return true;
        if (m_type != 0 && static_cast<TControlEvent*>(param)->Type != m_type) return true;
        return (Target()->*m_typed)(static_cast<TControlEvent*>(param), FromValue(value1));
    }

    bool Invoke(void* param, UINT_PTR value1, UINT_PTR value2) override
    {
        if (!m_pObject) return true;
        if (m_general) return (Target()->*m_general)(param, FromValue(value1));
        if (m_typed) return InvokeTyped(param, value1, value2);
        if (m_named) return InvokeNamed(param, value1, value2);
        return true;
    }

private:
    T* Target() const { return static_cast<T*>(static_cast<O*>(m_pObject)); }
    static UINT_PTR ToValue(P value) { return (UINT_PTR)value; }
    static P FromValue(UINT_PTR value) { return (P)value; }

    NamedFn m_named = nullptr;
    TypedFn m_typed = nullptr;
    GeneralFn m_general = nullptr;
};

} // namespace SkinUI
