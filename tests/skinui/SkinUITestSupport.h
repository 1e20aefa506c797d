#pragma once
// Message pumping for the toolkit's window tests: the same path as the
// toolkit's message loop (the managers' pre-translation first), but bounded
// in time so a test never waits forever.
#include <windows.h>

#include <functional>

// Handles every queued message for `ms` milliseconds.
void PumpFor(DWORD ms);
// Handles messages until `done` answers true or `timeoutMs` pass; returns
// the last answer of `done`.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Handles messages until `done` answers true (or `timeoutMs` pass), then for
// `thenMs` more: for a check that something happened and nothing followed
// it, which has its chance to show only once the first thing is there.
// Returns whether `done` answered true in time.
bool PumpUntilThenFor(const std::function<bool()>& done, DWORD thenMs, DWORD timeoutMs = 5000);

// Real mouse input (SendInput) at client points of a window; each call
// handles the messages it causes before it returns.
void MouseMove(HWND hWnd, int x, int y);
void MouseDown(HWND hWnd, int x, int y);
void MouseUp(HWND hWnd, int x, int y);
void MouseClick(HWND hWnd, int x, int y);
// One wheel notch at a client point: negative turns toward the user (down).
void MouseWheel(HWND hWnd, int x, int y, int notches);
