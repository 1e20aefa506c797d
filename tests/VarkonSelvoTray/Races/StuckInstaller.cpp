// A stand-in installer whose start never completes, for the quit's tests: a
// window program that never asks for a message, so that a shell waiting for
// it to be ready to talk (a verb with a DDE command) keeps waiting. It tells
// the test that it runs through an event, and ends when the test lets it go
// (or after a minute).
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const HANDLE started = CreateEventW(nullptr, TRUE, FALSE, L"Local\\PondraStuckInstallerStarted");
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"Local\\PondraStuckInstallerRelease");
    if (started) SetEvent(started);
    if (release) WaitForSingleObject(release, 60000);
    return 0;
}
