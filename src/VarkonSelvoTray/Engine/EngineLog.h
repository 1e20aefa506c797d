#pragma once
// The engine's log line: module "Pondra", the caller's file and line.
#include "Log.h"
#include "UI/UIResource.h"

#define ENGINE_LOG(level, addLastError, ...) \
    LogW((level), g_strModuleName, __FILE__, __LINE__, (addLastError), __VA_ARGS__)
