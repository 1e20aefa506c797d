#pragma once
// What receives the application events of a presentation program: the
// event's dispatch id and its arguments, as the program sent them (last
// parameter first), on the thread COM delivers the event on.
#include <oaidl.h>

class BaseNotify {
public:
    virtual void OnEvent(DISPID dispId, DISPPARAMS* params) = 0;

protected:
    ~BaseNotify() = default;
};
