/*
 * Classifies UTF-8 lead bytes and decodes one multi-byte sequence; Decode accepts only the length
 * SequenceLength gives for the lead.
 */
#include "common/CUtf8.h"

size_t CUtf8::SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool CUtf8::Decode(const char* p, size_t length, unsigned& codePoint)
{
    if (length < 2 || length > 4 || SequenceLength(static_cast<unsigned char>(p[0])) != length)
        return false;
    // Keeps the lead's payload bits: for length 2, 0xFF >> 3 = 0x1F leaves five.
    unsigned cp = static_cast<unsigned char>(p[0]) & (0xFF >> (length + 1));
    for (size_t j = 1; j < length; ++j) {
        const unsigned char b = static_cast<unsigned char>(p[j]);
        if ((b & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Two-byte forms need no check here: SequenceLength already refuses the leads 0xC0 and 0xC1.
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    codePoint = cp;
    return true;
}
