#pragma once
// The slide-show automation's log line: module "Pondra", the caller's file and line.
#include "Log.h"

#define PPT_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)
