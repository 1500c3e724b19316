/*
 * Converts GUIDs to and from their hyphenated hex text, and derives a GUID for a transfer from a
 * message id. StrToGuid is the single parser, and both the GUID-returning overload and
 * TransferGuid go through it. TransferGuid hashes the text only when parsing fails, so an id that
 * already is a GUID keeps its value.
 */
#include "platform/FileTransfer/Utilities.h"
#include <cwctype>

CString Utilities::GuidToStr(const GUID& guid)
{
    CString s;
    // Data1 is widened to unsigned long to match %lX. Data4's eight bytes print in array order,
    // two digits each, giving 38 characters with the braces.
    s.Format(L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned long>(guid.Data1),
             guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
             guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return s;
}

GUID Utilities::StrToGuid(LPCWSTR pszText)
{
    GUID g;
    // The bool result is dropped, but the out parameter was already set to GUID_NULL, so null or
    // malformed text yields GUID_NULL.
    StrToGuid(pszText, g);
    return g;
}

bool Utilities::StrToGuid(LPCWSTR pszText, GUID& guid)
{
    guid = GUID_NULL;
    if (!pszText)
        return false;
    // Exactly 32 hex digits in groups of 8-4-4-4-12, with or without the braces.
    std::wstring t = pszText;
    // Only a matching pair of braces is stripped; text with a single brace fails the length check
    // below.
    if (t.size() == 38 && t.front() == L'{' && t.back() == L'}')
        t = t.substr(1, 36);
    if (t.size() != 36)
        return false;
    unsigned char b[16];
    int n = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (t[i] != L'-')
                return false;
            continue;
        }
        // Pairs start at 0, 2, 4, 6, 9 and so on up to 34, so t[i + 1] reaches at most index 35.
        if (!std::iswxdigit(t[i]) || !std::iswxdigit(t[i + 1]))
            return false;
        // Digits subtract '0' and letters are lowercased first, so 'B' and 'b' both give 11.
        auto hex = [](wchar_t c) { return c <= L'9' ? c - L'0' : (std::towlower(c) - L'a' + 10); };
        b[n++] = static_cast<unsigned char>(hex(t[i]) * 16 + hex(t[i + 1]));
        ++i;
    }
    if (n != 16)
        return false;
    // The bytes are read big-endian, so text starting 01020304- gives Data1 0x01020304, the same
    // order GuidToStr prints.
    guid.Data1 = (static_cast<unsigned long>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    guid.Data2 = static_cast<unsigned short>((b[4] << 8) | b[5]);
    guid.Data3 = static_cast<unsigned short>((b[6] << 8) | b[7]);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = b[8 + i];
    return true;
}

GUID Utilities::TransferGuid(LPCWSTR pszMsgId)
{
    GUID guid;
    // A parsed id comes back as is; a null id comes back as the GUID_NULL that StrToGuid wrote.
    if (StrToGuid(pszMsgId, guid) || !pszMsgId)
        return guid;
    // Two FNV-1a hashes of the text's UTF-16 units, from two starting points, make the 16 bytes;
    // the version nibble marks a GUID made from a name.
    unsigned long long h[2] = {1469598103934665603ULL, 0x84222325CBF29CE4ULL};
    for (const wchar_t* p = pszMsgId; *p; ++p) {
        for (unsigned long long& v : h) {
            v ^= static_cast<unsigned short>(*p);
            v *= 1099511628211ULL;
        }
    }
    guid.Data1 = static_cast<unsigned long>(h[0] >> 32);
    guid.Data2 = static_cast<unsigned short>(h[0] >> 16);
    // Only the low 12 bits of the first hash survive here, so low bits 0xABCD give Data3 0x5BCD.
    guid.Data3 = static_cast<unsigned short>((h[0] & 0x0FFF) | 0x5000);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<unsigned char>(h[1] >> (8 * i));
    // The top two bits of Data4[0] become 10, so a byte 0xFF becomes 0xBF.
    guid.Data4[0] = static_cast<unsigned char>((guid.Data4[0] & 0x3F) | 0x80);
    return guid;
}
