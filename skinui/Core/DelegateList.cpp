/*
 * Stores copies of delegates and calls them in order while their handlers may change or destroy
 * the list. InvokeWith walks a snapshot and checks before each call that the delegate is still
 * listed. Delegates removed during a walk go through Retire into a holding array, which is freed
 * when the outermost invocation ends. A flag on the stack tells a running walk that the list
 * itself is gone.
 */
#include "Core/DelegateList.h"

#include "Core/DispatchScope.h"

namespace SkinUI {

CDelegateList::~CDelegateList()
{
    if (m_pAlive) *m_pAlive = false;
    // With the count at zero Retire deletes at once; otherwise RemoveAll would only refill the
    // retired array.
    m_iInvoking = 0;
    RemoveAll();
    DeleteRetired();
}

void CDelegateList::Retire(CDelegateBase* d)
{
    if (m_iInvoking == 0 || !m_aRetired.Add(d)) delete d;
}

void CDelegateList::DeleteRetired()
{
    for (int i = 0; i < m_aRetired.GetSize(); ++i) delete static_cast<CDelegateBase*>(m_aRetired.GetAt(i));
    m_aRetired.Empty();
}

bool CDelegateList::Add(const CDelegateBase& d)
{
    // The bound value is not compared, so the same handler with another value is refused and the
    // first value stays.
    for (int i = 0; i < m_aDelegates.GetSize(); ++i)
        if (At(i)->IsSameAs(d)) return false;
    CDelegateBase* copy = d.Copy();
    if (!copy) return false;
    if (!m_aDelegates.Add(copy)) {
        delete copy;
        return false;
    }
    return true;
}

bool CDelegateList::Remove(const CDelegateBase& d)
{
    for (int i = 0; i < m_aDelegates.GetSize(); ++i) {
        if (!At(i)->IsSameAs(d)) continue;
        CDelegateBase* removed = At(i);
        m_aDelegates.Remove(i);
        Retire(removed);
        return true;
    }
    return false;
}

void CDelegateList::RemoveAll()
{
    const CUIPtrArray removed(m_aDelegates);
    m_aDelegates.Empty();
    for (int i = 0; i < removed.GetSize(); ++i) Retire(static_cast<CDelegateBase*>(removed.GetAt(i)));
}

bool CDelegateList::InvokeWith(bool (IDelegate::*form)(void*, UINT_PTR, UINT_PTR), void* param)
{
    // Over a copy: a handler may add or remove delegates. Delegates added
    // meanwhile wait for the next invocation; removed ones are skipped.
    const CUIPtrArray walk(m_aDelegates);
    // The handlers are other code: what they destroy is freed after them.
    CDispatchScope scope;
    bool alive = true;
    bool* outer = m_pAlive;
    m_pAlive = &alive;
    ++m_iInvoking;
    bool result = true;
    for (int i = 0; i < walk.GetSize(); ++i) {
        CDelegateBase* d = static_cast<CDelegateBase*>(walk.GetAt(i));
        if (m_aDelegates.Find(d) < 0) continue;
        const bool goOn = (d->*form)(param, d->GetValue1(), d->GetValue2());
        // Once the flag is down no member may be touched, only locals. The destructor clears just
        // the innermost flag, so each level passes it outward.
        if (!alive) {
            // The list is gone: an invocation further out must stop as well.
            if (outer) *outer = false;
            return false;
        }
        if (!goOn) {
            result = false;
            break;
        }
    }
    m_pAlive = outer;
    // A nested invocation brings the count from 2 to 1 and frees nothing, since the outer walk
    // still compares those addresses.
    if (--m_iInvoking == 0) DeleteRetired();
    return result;
}

bool CDelegateList::HasConsumers() const
{
    for (int i = 0; i < m_aDelegates.GetSize(); ++i)
        if (!At(i)->IsObserver()) return true;
    return false;
}

bool CDelegateList::Invoke(void* param) { return InvokeWith(&IDelegate::Invoke, param); }

bool CDelegateList::InvokeTyped(void* param) { return InvokeWith(&IDelegate::InvokeTyped, param); }

bool CDelegateList::InvokeNamed(void* param) { return InvokeWith(&IDelegate::InvokeNamed, param); }

} // namespace SkinUI
