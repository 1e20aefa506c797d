#pragma once
// The X root window as the user's screen shows it, for test programs under
// Wine: xwd run by tests/support/root_capture.py, which connects back to
// this process (StandinLink) and ends when it goes. Unlike a read through
// Windows' own screen device context, this is what the X server shows: a
// window whose content reaches only its own X drawable shows as it really
// looks (black, for one).
#include "StandinLink.h"

#include <string>
#include <vector>

struct RootImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // 3 bytes a pixel, top row first

    // 0xRRGGBB of a pixel; 0 outside the image.
    unsigned long At(int x, int y) const;
};

class RootCapture {
public:
    // Starts the capturer; false (with Error()) when it did not come up.
    bool Start();
    // One capture of the whole root window; false (with Error()) when xwd
    // failed or wrote something this reader does not take.
    bool Capture(RootImage& image);
    const std::string& Error() const { return m_error; }

    // An xwd file's pixels (ZPixmap, 24 or 32 bits a pixel, at most
    // 16384 x 16384); false when the bytes are not such a file.
    static bool ParseXwd(const std::string& bytes, RootImage& image);

private:
    StandinLink m_link;
    std::string m_error;
    std::string m_scratch; // the Windows path of the capture file
};
