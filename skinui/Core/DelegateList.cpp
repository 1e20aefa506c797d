#include "Core/DelegateList.h"

namespace SkinUI {

CDelegateList::~CDelegateList()
{
    if (m_pAlive) *m_pAlive = false;
    RemoveAll();
}

bool CDelegateList::Add(const CDelegateBase& d)
{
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

void CDelegateList::RemoveAll()
{
    for (int i = 0; i < m_aDelegates.GetSize(); ++i) delete At(i);
    m_aDelegates.Empty();
}

bool CDelegateList::InvokeWith(bool (IDelegate::*form)(void*, UINT_PTR, UINT_PTR), void* param)
{
    // Read the slot again each round: a handler may add delegates, which can
    // move the array.
    bool alive = true;
    bool* outer = m_pAlive;
    m_pAlive = &alive;
    bool result = true;
    for (int i = 0; i < m_aDelegates.GetSize(); ++i) {
        CDelegateBase* d = At(i);
        const bool goOn = (d->*form)(param, d->GetValue1(), d->GetValue2());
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
