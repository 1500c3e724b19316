#pragma once
// What the message centre asks of a file transfer it started through the view library, beyond its
// progress: whether it has ended. A cancelled transfer removes its own partial file, through the
// handle it wrote it with, before it ends; the panes wait for that and remove no file by its name,
// since by then a file of that name may be someone else's (the user's own, or a later transfer's).
#include "platform/QorView/CFileQueryID.h"

class CAttachTransfer {
public:
    // True when the file transfer of the query has ended (done, failed or cancelled), or is no
    // longer known.
    static bool HasEnded(CFileQueryID& query);

private:
    CAttachTransfer() = delete;
};
