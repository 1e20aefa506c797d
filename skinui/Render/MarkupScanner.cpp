// The inline tag scanner and the readers of tag arguments.
#include "Render/MarkupScanner.h"

#include "Utils/UINumberList.h"

namespace SkinUI {

namespace {

// Recognises inline tags at a given position of a text and reads their arguments. ScanMarkupToken
// tells whether an opening tag, a closing tag, an escaped bracket or plain text starts there;
// FindMarkupRunEnd tells how far plain text runs before it is worth scanning again. An opening
// tag's argument is a slice of the scanned text, which the font, image and number readers then
// take apart, so that text must outlive their results. Nothing is remembered between calls: the
// caller carries the position and the raw flag.
bool IsOpenBracket(wchar_t ch) { return ch == L'<' || ch == L'{'; }
bool IsCloseBracket(wchar_t ch) { return ch == L'>' || ch == L'}'; }
bool IsTagLetter(wchar_t ch) { return ch >= L'a' && ch <= L'z'; }
bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// The answer when nothing is recognised: its length is 0, so the caller must move on by itself,
// and its argument is empty but not null.
TMarkupToken Plain()
{
    TMarkupToken token = {};
    token.kind = MARKUP_PLAIN;
    token.arg.text = L"";
    return token;
}

// The two bracket styles may be mixed: "{/r>" ends raw text just as "</r>" does.
bool IsRawEnd(const wchar_t* text, int length, int pos)
{
    return pos + 3 < length && IsOpenBracket(text[pos]) && text[pos + 1] == L'/' && text[pos + 2] == L'r' &&
           IsCloseBracket(text[pos + 3]);
}

wchar_t LowerAscii(wchar_t ch) { return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch - L'A' + L'a') : ch; }

// Only the word is folded to lower case, so `candidate` must be given in lower case.
bool WordIs(const wchar_t* word, int length, const wchar_t* candidate)
{
    int i = 0;
    for (; i < length; ++i)
        if (candidate[i] == L'\0' || LowerAscii(word[i]) != candidate[i]) return false;
    return candidate[i] == L'\0';
}

// Splits the argument into blank-separated words, one at a time.
struct TWordReader {
    const wchar_t* text;
    int length;
    int pos;

    // At the end `word` is left untouched and false is returned; a word handed out has at least
    // one character.
    bool Next(TTextSlice& word)
    {
        while (pos < length && IsBlank(text[pos])) ++pos;
        if (pos >= length) return false;
        const int start = pos;
        while (pos < length && !IsBlank(text[pos])) ++pos;
        word.text = text + start;
        word.length = pos - start;
        return true;
    }
};

bool IsStyleWord(const TTextSlice& w)
{
    return WordIs(w.text, w.length, L"bold") || WordIs(w.text, w.length, L"underline") ||
           WordIs(w.text, w.length, L"italic");
}

int SliceNumber(const TTextSlice& s)
{
    int pos = 0;
    return static_cast<int>(ReadNumber(s.text, s.length, &pos, 10));
}

// Collects the name and resource type an image description names last.
struct TLastImage {
    TTextSlice name;
    TTextSlice resType;
};

// Each call overwrites the one before, so the image reported last remains.
void KeepLast(void* context, const TImageDrawSpec& spec)
{
    TLastImage* last = static_cast<TLastImage*>(context);
    last->name = spec.name;
    last->resType = spec.resType;
}

bool ContainsAt(const wchar_t* text, int length, int pos, const wchar_t* what)
{
    for (int i = 0; what[i] != L'\0'; ++i)
        if (pos + i >= length || text[pos + i] != what[i]) return false;
    return true;
}

} // namespace

TMarkupToken ScanMarkupToken(const wchar_t* text, int length, int pos, bool raw)
{
    TMarkupToken token = Plain();
    if (!text || pos < 0 || pos >= length || !IsOpenBracket(text[pos])) return token;
    // In raw text even escapes and other tags are plain; only the closing "r" tag counts.
    if (raw) {
        if (!IsRawEnd(text, length, pos)) return token;
        token.kind = MARKUP_CLOSE;
        token.tag = L'r';
        token.length = 4;
        return token;
    }
    if (pos + 2 < length) {
        const wchar_t open = text[pos], middle = text[pos + 1], close = text[pos + 2];
        // The bracket inside must be of the other style than the pair around it: "<{>" gives "{",
        // while "<<>" is no escape.
        if ((open == L'<' && (middle == L'{' || middle == L'}') && close == L'>') ||
            (open == L'{' && (middle == L'<' || middle == L'>') && close == L'}')) {
            token.kind = MARKUP_ESCAPE;
            token.literal = middle;
            token.length = 3;
            return token;
        }
    }
    if (pos + 3 < length && text[pos + 1] == L'/' && IsTagLetter(text[pos + 2]) && IsCloseBracket(text[pos + 3])) {
        token.kind = MARKUP_CLOSE;
        token.tag = text[pos + 2];
        token.length = 4;
        return token;
    }
    if (pos + 2 < length && IsTagLetter(text[pos + 1]) && (IsBlank(text[pos + 2]) || IsCloseBracket(text[pos + 2]))) {
        // Either closing bracket ends the tag, whichever opened it. "<f 3>" gives tag "f", length
        // 5 and the argument " 3", its leading blank still there.
        int end = pos + 2;
        while (end < length && !IsCloseBracket(text[end])) ++end;
        if (end >= length) return token; // never closed: plain text
        token.kind = MARKUP_OPEN;
        token.tag = text[pos + 1];
        token.arg.text = text + pos + 2;
        token.arg.length = end - (pos + 2);
        token.length = end + 1 - pos;
    }
    return token;
}

int FindMarkupRunEnd(const wchar_t* text, int length, int pos, bool raw)
{
    // Starting one past `pos` guarantees progress: a bracket there that proved to be no tag is
    // taken as text.
    int p = pos + 1;
    for (; p < length; ++p) {
        if (text[p] == L'\n') break;
        if (raw) {
            if (IsRawEnd(text, length, p)) break;
        } else if (IsOpenBracket(text[p])) {
            break;
        }
    }
    return p < length ? p : length;
}

TTextSlice TrimMarkupArg(const TTextSlice& arg)
{
    TTextSlice s = arg;
    while (s.length > 0 && IsBlank(s.text[0])) {
        ++s.text;
        --s.length;
    }
    while (s.length > 0 && IsBlank(s.text[s.length - 1])) --s.length;
    return s;
}

int ReadMarkupNumber(const TTextSlice& arg) { return SliceNumber(TrimMarkupArg(arg)); }

void ParseFontTag(const TTextSlice& arg, TFontTagSpec& spec)
{
    spec = TFontTagSpec();
    spec.size = 10;
    const TTextSlice s = TrimMarkupArg(arg);
    // A leading digit means a font index, so the remaining words are not read and the size stays
    // 10.
    if (s.length > 0 && IsDigit(s.text[0])) {
        spec.byIndex = true;
        spec.index = SliceNumber(s);
        return;
    }
    TWordReader words = {s.text, s.length, 0};
    TTextSlice word;
    int faceLength = 0;
    bool inFace = true;
    while (words.Next(word)) {
        const bool number = IsDigit(word.text[0]) || (word.length > 1 && word.text[0] == L'-' && IsDigit(word.text[1]));
        if (inFace && !number && !IsStyleWord(word)) {
            // The face keeps the blank between its words; it is cut at 31
            // characters, the room of the system's font record.
            if (faceLength > 0 && faceLength < 31) spec.face[faceLength++] = L' ';
            for (int i = 0; i < word.length && faceLength < 31; ++i) spec.face[faceLength++] = word.text[i];
            continue;
        }
        // The first number or style word closes the face for good; unknown words after it are
        // dropped. "Segoe UI 12 bold" gives the face "Segoe UI", size 12 and bold.
        inFace = false;
        if (number) spec.size = SliceNumber(word);
        else if (WordIs(word.text, word.length, L"bold")) spec.bold = true;
        else if (WordIs(word.text, word.length, L"underline")) spec.underline = true;
        else if (WordIs(word.text, word.length, L"italic")) spec.italic = true;
    }
    // faceLength is at most 31 here, so the face needs room for 32 characters.
    spec.face[faceLength] = L'\0';
}

bool ParseImageTag(const TTextSlice& arg, TImageTagSpec& spec)
{
    spec = TImageTagSpec();
    spec.name.text = spec.resType.text = L"";
    spec.count = 1;
    const TTextSlice s = TrimMarkupArg(arg);
    if (s.length <= 0) return false;

    int rest = 0;
    bool description = false;
    for (int i = 0; i < s.length && !description; ++i)
        description = ContainsAt(s.text, s.length, i, L"file='") || ContainsAt(s.text, s.length, i, L"res='");
    if (description) {
        // The description runs to its last quote; the numbers follow it.
        int lastQuote = s.length - 1;
        while (lastQuote >= 0 && s.text[lastQuote] != L'\'') --lastQuote;
        // The parser reads terminated texts: give it a bounded copy.
        wchar_t copy[512];
        // Leaves room for the terminator; a pair cut off here has no closing quote, which ends the
        // parsing.
        const int n = lastQuote + 1 < 511 ? lastQuote + 1 : 511;
        for (int i = 0; i < n; ++i) copy[i] = s.text[i];
        copy[n] = L'\0';
        TLastImage last = {{L"", 0}, {L"", 0}};
        ParseImageDescription(copy, nullptr, KeepLast, &last);
        // Map the slices back from the copy into the argument.
        spec.name.text = s.text + (last.name.text - copy);
        spec.name.length = last.name.length;
        // Without a "restype" the slice points to a literal outside the copy, where the
        // subtraction would be meaningless. The name always lies in the copy, since the parser
        // starts it there.
        if (last.resType.length > 0) {
            spec.resType.text = s.text + (last.resType.text - copy);
            spec.resType.length = last.resType.length;
        }
        // In "file='a.png' 4 2" the last quote is at 11, so the numbers are read from 12.
        rest = lastQuote + 1;
    } else {
        TWordReader words = {s.text, s.length, 0};
        words.Next(spec.name);
        rest = words.pos;
    }
    TWordReader numbers = {s.text, s.length, rest};
    TTextSlice word;
    if (numbers.Next(word)) spec.count = SliceNumber(word);
    if (numbers.Next(word)) spec.index = SliceNumber(word);
    // The count is settled first because the index is checked against it: "a.png 4 4" falls back
    // to index 0.
    if (spec.count < 1) spec.count = 1;
    if (spec.index < 0 || spec.index >= spec.count) spec.index = 0;
    return true;
}

} // namespace SkinUI
