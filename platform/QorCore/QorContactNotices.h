#pragma once
// The notices the core raises of what the account's contacts do, as far as the view library
// reads them from its core sink (the program's own fields of the same notices, "ContactName",
// "OpenDate", "SendDate", ..., are the program's).
#include "framework/Platform.h"

// The account's contacts: integer argument 0 is 1 when the notice holds the whole list (it
// replaces what the library knew), 0 when it holds changes; each string argument is one contact
// as "account<US>name<US>subscription<US>group<US>group...", US being U+001F, which XML cannot
// carry, so that no text of a contact ever holds it. A removed contact's subscription is "remove".
constexpr wchar_t kQorNoticeRoster[] = L"C_ROSTER";
constexpr wchar_t kQorRosterSeparator = L'\x1F';

// A receiver has read one of the user's messages: the program's read receipt, which for the view
// library also names the message (the id the core sent it under) and the receiver's account.
// The earlier messages the same read marker settles come to the core sink alone.
constexpr wchar_t kQorNoticeOpened[] = L"C_OPENMSGTIP";
constexpr wchar_t kQorFieldMsgId[] = L"MsgID";
constexpr wchar_t kQorFieldReceiver[] = L"Receiver";
