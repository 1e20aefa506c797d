#pragma once
// A reader of QR codes in image files for test programs under Wine: Debian's
// zbarimg (a decoder no one here wrote), run by tests/support/qr_reader.py,
// which connects back to this process (StandinLink) and ends when it goes.
#include "StandinLink.h"

#include <string>
#include <vector>

class QrReader {
public:
    // Starts the reader; false (with Error()) when it did not come up.
    bool Start();
    // Reads the image at a Windows path (a PNG, say): the texts of the
    // symbols zbarimg found (each a line of its output), in its order;
    // empty when it found none. False when zbarimg or the reader failed
    // (with Error()).
    bool Read(const std::string& windowsPath, std::vector<std::string>& texts);
    const std::string& Error() const { return m_error; }

    // The Linux path Wine gives a Windows path; empty when it has none.
    static std::string LinuxPathOf(const std::string& windowsPath);

private:
    StandinLink m_link;
    std::string m_error;
};
