#pragma once
// What the core tells the view library of the user's messages on their way to the server, beyond
// how a message with files went (QorSharedFiles.h).
//
// A message the console's SendMsg takes (S_OK) is the account's to deliver: the core keeps it
// through every connection of the sign-in, the reconnect countdown's included, until the server
// has acknowledged it. Only the user's sign-out, the sign-in of another account or the server
// ending the session gives up what the server never acknowledged: those messages never reached
// it as far as the client can tell, and the core says so with the notice kQorNoticeNotDelivered.
#include "framework/Platform.h"

// On the core sink: string argument i is the id message i was sent under; field
// kQorFieldAccount names the account ("user@domain") it was sent from.
constexpr wchar_t kQorNoticeNotDelivered[] = L"C_NOTDELIVERED";
constexpr wchar_t kQorFieldAccount[] = L"Account";

// SendMsg's answer for a message the core does not take because the account already holds as
// many messages the server has not acknowledged as it keeps for a lost connection: nothing of it
// is sent, and it is not to be kept as sent.
constexpr HRESULT kQorSendBacklogFull = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x202);
