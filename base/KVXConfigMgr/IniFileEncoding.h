#pragma once
// Makes an ini file one that the private-profile functions keep any text
// in: UTF-16 LE with a byte-order mark.
//   - a missing file is created holding only the mark;
//   - a file that begins with a UTF-16 mark (LE or BE) is left as it is;
//   - any other file (written by hand) is re-encoded: with a UTF-8 mark, or
//     when its bytes are valid UTF-8, it is read as UTF-8, otherwise in the
//     system ANSI code page. The new content replaces the old in one step.
// False when the file could not be made so; the caller then writes to the
// file as it is, and the system reports what it can do with it.
bool PrepareUnicodeIniFile(const wchar_t* path);

// Writes the text of a file without a UTF-16 mark (written by hand, in
// UTF-8 or the ANSI code page, read as above) to `copy` as UTF-16 LE with
// its mark, leaving the file itself alone. False, with nothing written,
// when the file is missing, has a UTF-16 mark already or is not text: the
// file itself is then read as it is.
bool WriteUnicodeIniCopy(const wchar_t* path, const wchar_t* copy);
