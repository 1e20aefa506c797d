#pragma once
// Words of the network-adapter records: the status of an adapter and the key
// names of an adapter record.
#include <string>

inline const std::wstring g_strNetStatusUnknown = L"unknown";
inline const std::wstring g_strNetStatusEnable = L"enable";
inline const std::wstring g_strNetStatusDisable = L"disable";

inline const std::wstring g_strNetKeyNetcard = L"Netcard";
inline const std::wstring g_strNetKeyModel = L"model";
inline const std::wstring g_strNetKeyType = L"type";
inline const std::wstring g_strNetKeyMacAddress = L"macAddress";
inline const std::wstring g_strNetKeyStatus = L"status";
