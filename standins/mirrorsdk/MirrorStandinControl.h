#pragma once
// The test control of the stand-in mirrorsdk.dll (commands: see
// MirrorSdkStandin.cpp). Answers the length of the whole reply, of which
// as much as fits is copied to `reply` with a terminating zero; -1 for an
// unknown or malformed command.
#if defined(MIRRORSDK_BUILD)
#define MIRRORSDK_STANDIN_API __declspec(dllexport)
#else
#define MIRRORSDK_STANDIN_API __declspec(dllimport)
#endif

extern "C" MIRRORSDK_STANDIN_API int MirrorStandinControl(const char* command, char* reply, int replySize);
