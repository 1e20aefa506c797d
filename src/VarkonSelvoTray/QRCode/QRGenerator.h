#pragma once
// QRGenerator: the pairing text as a QR symbol in a 24-bit Windows bitmap,
// which the main window shows on its QR-code page for the phone app to scan.
//
// libqrencode makes the symbol (smallest version, error correction H, case
// kept); this class scales it to 4 x 4 pixels a module, black on white,
// without a quiet zone, and writes the file top row first (negative height).
// A file is either written completely or not at all: a write that fails
// removes what was written.
//
// Paths are narrow texts in the system ANSI code page (UTF-8 natively).
#include <string>

class QRGenerator {
public:
    QRGenerator() = default;

    // The output folder, ending in a path separator; the main window sets it
    // once, to its temp folder.
    void SetPath(const std::string& folder) { m_strPath = folder; }
    std::string GetPath() const { return m_strPath; }
    void SetText(const std::string& text) { m_strText = text; }

    // Encodes the text and writes the bitmap to the output folder followed
    // by `fileName`, replacing a file of that name. False (logged) when the
    // text cannot be encoded or the file cannot be written completely.
    bool Generate(const std::string& fileName);
    // The bitmap file of the text's symbol, headers and pixels, in memory:
    // what Generate writes. False (logged) when the text cannot be encoded.
    bool MakeBitmap(std::string& bitmap) const;

private:
    std::string m_strPath;
    std::string m_strText;
};
