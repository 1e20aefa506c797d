#pragma once
// The flags word of a compilation. Compilation starts from 0; only inline
// modifiers ((?i), (?m), (?s), (?g)) and look-behind (right to left) set bits.

enum PatternFlag {
    SINGLELINE = 1,  // . also matches LF
    MULTILINE = 2,   // ^ and $ match at line starts and ends
    GLOBAL = 4,      // \G is honoured
    IGNORECASE = 8,  // letters match either ASCII case
    RIGHTTOLEFT = 16, // elements are built to match backwards
    EXTENDED = 32    // white space and # comments in the pattern are skipped
};
