#pragma once
// The application's log line: module "Pondra", the caller's file and line.
#include "Log.h"

#define HTTP_LOG(level, addLastError, ...) LogW((level), L"Pondra", __FILE__, __LINE__, (addLastError), __VA_ARGS__)
