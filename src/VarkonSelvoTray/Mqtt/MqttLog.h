#pragma once
// The channel's log line: module "Pondra", the caller's file and line.
#include "Log.h"

#define MQTT_LOG(level, ...) LogW((level), L"Pondra", __FILE__, __LINE__, 0, __VA_ARGS__)
