/*
 * Turns a key and the Ctrl and Shift states into a list request; DecodeHeld reads both modifiers
 * from the high bit of GetAsyncKeyState, meaning held at the moment of the call.
 */
#include "msgcenter/CMsgListKeys.h"

CMsgListKeys::Request CMsgListKeys::Decode(UINT nKey, bool bCtrl, bool bShift)
{
    switch (nKey) {
    case VK_RETURN: return kReadState;
    case VK_DELETE: return bShift ? kDeleteNoAsk : kDelete;
    case 'A': return bCtrl ? kSelectAll : kNone;
    case 'F': return bCtrl ? kSearch : kNone;
    case VK_F5: return kRefresh;
    default: return kNone;
    }
}

CMsgListKeys::Request CMsgListKeys::DecodeHeld(UINT nKey)
{
    return Decode(nKey, (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0, (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0);
}
