#pragma once
// An ordered list of owned delegate copies. Invoking it calls each delegate
// until one answers false; the list then answers false, otherwise true (an
// empty list answers true). A handler that destroys the list (with its
// owner) ends the invocation at once, which then answers false. Handlers
// may add and remove delegates, their own among them: the invocation calls
// the delegates that were in the list when it began and are still in it.
#include "Core/Delegate.h"
#include "Utils/UIPtrArray.h"

namespace SkinUI {

class CDelegateList {
public:
    CDelegateList() = default;
    ~CDelegateList();
    CDelegateList(const CDelegateList&) = delete;
    CDelegateList& operator=(const CDelegateList&) = delete;

    // Appends a copy unless an equal delegate (same object, function, type
    // and name) is in the list already. False when nothing was added.
    bool Add(const CDelegateBase& d);
    // Removes the delegate equal to `d` (an object that goes away before the
    // list's owner takes its handler back), also from inside a handler.
    bool Remove(const CDelegateBase& d);
    void RemoveAll();

    bool IsEmpty() const { return m_aDelegates.IsEmpty(); }
    // At least one delegate that is not an observer.
    bool HasConsumers() const;
    int GetCount() const { return m_aDelegates.GetSize(); }
    int GetCapacity() const { return m_aDelegates.GetCapacity(); }

    bool Invoke(void* param);
    bool InvokeTyped(void* param);
    bool InvokeNamed(void* param);

private:
    bool InvokeWith(bool (IDelegate::*form)(void*, UINT_PTR, UINT_PTR), void* param);
    CDelegateBase* At(int i) const { return static_cast<CDelegateBase*>(m_aDelegates.GetAt(i)); }
    // Deletes a removed delegate, or keeps it until the invocation ends: the
    // handler that removed it may be its own, and the walk compares
    // addresses that must not be handed out again meanwhile.
    void Retire(CDelegateBase* d);
    void DeleteRetired();

    CUIPtrArray m_aDelegates;
    CUIPtrArray m_aRetired;
    int m_iInvoking = 0;
    // While the list is invoked: a flag on the invoking stack frame that the
    // destructor clears, for a handler that destroys the list's owner.
    bool* m_pAlive = nullptr;
};

} // namespace SkinUI
