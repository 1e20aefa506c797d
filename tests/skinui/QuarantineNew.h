#pragma once
// A program that links QuarantineNew.cpp has its memory on the quarantine
// heap (QuarantineHeap.h) from its start, unless it asks for that only from
// a later point: a program that runs each case in a child process of its
// own registers many tests, every one of them on pages of its own, at each
// start, and needs the quarantine in the child's case alone.
//
// Until then operator new takes the process heap; a block is freed by the
// heap it came from, whenever.

// From the first call on, only what QuarantineNewFromNowOn starts.
void QuarantineNewLater();
void QuarantineNewFromNowOn();
