#pragma once
// The scanner of inline text tags: "<b>", "{c #FF0000}", "</b>", "{/c}", and
// the four escapes that draw a bracket literally. It only reads text; the
// render engine lays out and draws. Portable (no Win32), so it is fuzzed
// natively. Every routine reads inside text[0..length) only: a tag without
// its closing bracket, or an escape cut by the end of the text, is plain
// text.
#include <stdint.h>
#include <wchar.h>

#include "Render/ImageDescParser.h"

namespace SkinUI {

enum EMarkupTokenKind {
    MARKUP_PLAIN,  // no tag or escape starts here
    MARKUP_OPEN,   // "<x ...>" or "{x ...}"
    MARKUP_CLOSE,  // "</x>" or "{/x}"
    MARKUP_ESCAPE  // "<{>", "<}>", "{<}", "{>}"
};

struct TMarkupToken {
    EMarkupTokenKind kind;
    wchar_t tag;     // the letter of an opening or closing tag
    TTextSlice arg;  // opening tag: everything after the letter up to the bracket
    wchar_t literal; // escape: the bracket to draw
    int length;      // characters taken (0 for MARKUP_PLAIN)
};

// The token at text[pos]. In raw text only the closing tag of "r" is a token.
// Either closing bracket ends either form of tag.
TMarkupToken ScanMarkupToken(const wchar_t* text, int length, int pos, bool raw);

// The end of the plain run that starts at `pos`: the first line feed, "<" or
// "{" after pos (in raw text: the first closing tag of "r"), or `length`.
// The character at pos always belongs to the run.
int FindMarkupRunEnd(const wchar_t* text, int length, int pos, bool raw);

// A blank-trimmed tag argument.
TTextSlice TrimMarkupArg(const TTextSlice& arg);

// The decimal number at the start of a tag argument; 0 when there is none.
int ReadMarkupNumber(const TTextSlice& arg);

// Argument of the font tag: a font index, or a face name (which may hold
// blanks; it ends at the first word that is a number or a style), an
// optional size (default 10) and any of "bold", "underline", "italic" in any
// letter case.
struct TFontTagSpec {
    bool byIndex;
    int index;
    wchar_t face[32]; // at most 31 characters, terminated; longer names are cut
    int size;
    bool bold;
    bool underline;
    bool italic;
};
void ParseFontTag(const TTextSlice& arg, TFontTagSpec& spec);

// Argument of the image tag: an image name, or an image description with
// "file='" or "res='" (and maybe "restype='"), then an optional count of
// sub-images and the index of the one to draw. Count is at least 1; an index
// outside 0..count-1 becomes 0. Slices point into the argument.
struct TImageTagSpec {
    TTextSlice name;
    TTextSlice resType;
    int count;
    int index;
};
// False when the argument is empty (the tag then means italic).
bool ParseImageTag(const TTextSlice& arg, TImageTagSpec& spec);

} // namespace SkinUI
