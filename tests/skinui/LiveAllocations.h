#pragma once
// Counts the blocks the program holds from operator new: a test built with
// LiveAllocations.cpp replaces the global operator new and delete, so every
// C++ allocation of the program (the toolkit's included) is counted. A
// sequence that frees all it made leaves the count where it began.
#include <cstddef>

// Blocks allocated and not yet freed.
long long LiveAllocations();
