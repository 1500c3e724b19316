#pragma once
// The bulletins the view library keeps in the signed-in user's message database (table
// qor_Bulletin, made by CQorMsgDBMgr::InitDBTable), so that one can be read again after its tip
// has gone, also after the next sign-in. Every value is bound as a statement parameter.
#include "framework/CString.h"

class CYqConnect;

struct QorBulletinRecord {
    CString id;         // the notice id the tip names it by, as the server sent it
    CString subject;    // its title
    CString sender;     // the account it came from
    CString senderName;
    CString sendDate;   // local time, "YYYY-MM-DD HH:MM:SS"
    CString text;       // what it says, plain text
};

class CQorBulletinDB {
public:
    // Keeps the bulletin. A bulletin kept already (the newest under that id, with the same
    // title, sender and text) is not kept twice: true and nothing written. Another one under a
    // used id (a server that counts its ids afresh) is kept beside the earlier one.
    static bool Add(CYqConnect* pConnect, const QorBulletinRecord& bulletin);
    // The newest bulletin kept under the id; false when none is (or the query failed).
    static bool Find(CYqConnect* pConnect, LPCWSTR pszId, QorBulletinRecord& bulletin);

private:
    CQorBulletinDB() = delete;
};
