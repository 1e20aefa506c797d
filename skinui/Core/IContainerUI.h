/*
 * Lets code look up, reorder, count, add and remove children without knowing the container's
 * class.
 */
#pragma once
// The child-list interface of every control that has children.

namespace SkinUI {

class CControlUI;

class IContainerUI {
public:
    virtual CControlUI* GetItemAt(int index) const = 0;
    virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual bool SetItemIndex(CControlUI* control, int index) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    virtual bool Remove(CControlUI* control) = 0;
    virtual bool RemoveAt(int index) = 0;
    virtual void RemoveAll() = 0;

protected:
    // Protected and not virtual, so outside code cannot delete a container through this interface.
    ~IContainerUI() = default;
};

} // namespace SkinUI
