#pragma once
// The master volume of the default audio output (0.0 to 1.0), so that the
// volume a cast mutes can be put back when it ends. Both return false when
// there is no output device or Core Audio fails; COM is entered and left
// around each call as the calling thread needs.
bool GetMasterVolume(float& level);
bool SetMasterVolume(float level);
