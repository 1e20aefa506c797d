#pragma once
// COM for the UI thread: a single-threaded apartment entered when the
// object is made and left when it goes, so that everything the window and
// its handlers use (the master volume, the shell) finds COM ready, and the
// apartment is left only after the last window is gone.
#include <windows.h>

class CComApartment {
public:
    CComApartment();
    ~CComApartment();
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;

    // False when COM could not be entered (logged); the program runs on,
    // and the parts that need COM report their own failures.
    bool IsEntered() const { return m_entered; }

private:
    bool m_entered = false;
};
