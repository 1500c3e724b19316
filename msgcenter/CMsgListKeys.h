#pragma once
// What a key pressed in one of the centre's message lists asks for. The title list and the
// contact history read their keys alike (Delete asks first, Shift+Delete does not, Ctrl+A selects
// every row); each pane acts on the requests it knows. Ctrl and Shift are read when the posted
// key is handled, as the lists post every key press to themselves first.
#include "framework/Platform.h"

class CMsgListKeys {
public:
    enum Request {
        kNone,
        kReadState,   // Enter: the read receipts of the marked row
        kDelete,      // Delete: the selected rows, after a question
        kDeleteNoAsk, // Shift+Delete: the selected rows, at once
        kSelectAll,   // Ctrl+A
        kSearch,      // Ctrl+F: the manager's search
        kRefresh,     // F5: the manager's refresh
    };

    static Request Decode(UINT nKey, bool bCtrl, bool bShift);
    // Decode with Ctrl and Shift as they are held now.
    static Request DecodeHeld(UINT nKey);

    CMsgListKeys() = delete;
};
