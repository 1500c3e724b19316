#pragma once
// UTF-8 one character at a time, for readers that meet its bytes inside a stream of their own
// (RTF written in UTF-8) rather than as a whole text for MultiByteToWideChar.
#include <cstddef>

class CUtf8 {
public:
    // The length of the sequence a lead byte opens (2 to 4); 0 for a byte that opens none.
    static size_t SequenceLength(unsigned char lead);
    // The code point of the sequence of that length at p; false when it is none: a byte that
    // does not continue it, an overlong form, a surrogate or a value beyond U+10FFFF.
    static bool Decode(const char* p, size_t length, unsigned& codePoint);

private:
    CUtf8() = delete;
};
