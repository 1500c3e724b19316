/*
 * Reads and updates sent and received messages and their receivers' receipts in qor_Msg,
 * qor_Msg_Recv and qor_Msg_UnRead. A receipt moves a receiver from the not-opened date to its open
 * date. A sent message counts as opened once none of its receivers is left unopened, and
 * LoadWaitingSent lists the messages still waiting for such receipts. The other methods read
 * received messages, hand out their stored keys once, and collect recent correspondents.
 */
#include "platform/QorDB/CQorContactDB.h"
#include "platform/QorDB/CYqConnect.h"
#include "platform/QorDB/QorDBValues.h"
#include "standin/QorDB/SqlStatement.h"
#include <set>

// Returns 1 when a receiver's receipt changed, and 0 for missing input or when nothing matched (a
// repeat receipt, an unknown receiver, a message not in the sent folder). It returns -1 when a
// statement or the transaction failed.
int CQorContactDB::SetReceiptOpened(CYqConnect* pConnect, LPCWSTR pszMsgID, LPCWSTR pszRecvLogin,
                                    LPCWSTR pszRecvName, LPCWSTR pszOpenDate)
{
    if (!pszMsgID || !*pszMsgID || !pszOpenDate)
        return 0;
    // Opens its own transaction only when none is open; inside a caller's transaction both updates
    // simply join it.
    const bool own = pConnect->GetTransDepth() == 0;
    if (own && !pConnect->BeginTrans())
        return -1;
    // Receipts of the user's own sent messages only, each receiver's once.
    bool ok = SqlStatement::Execute(pConnect,
        L"UPDATE qor_Msg_Recv SET Col_OpenDate = ?4 WHERE Col_MSGID = ?1 AND Col_OpenDate = ?5"
        L" AND (Col_RecvLogin = ?2 COLLATE NOCASE OR (Col_RecvLogin = '' AND Col_RecvName = ?3))"
        L" AND EXISTS (SELECT 1 FROM qor_Msg WHERE Col_ID = ?1 AND Col_MsgFolder = ?6)",
        pszMsgID, pszRecvLogin ? pszRecvLogin : L"", pszRecvName ? pszRecvName : L"", pszOpenDate,
        QorDbValues::kNotOpenedDate, QorDbValues::kFolderSent);
    // Receiver rows match by login without case, or by name only where no login was kept. Only
    // rows still at the not-opened date change, so a second receipt from the same receiver gives
    // 0.
    const int opened = ok ? pConnect->GetChangedRows() : 0;
    if (ok && opened > 0) {
        // For example, a message sent to A and B: A's receipt changes one row, but B's row is
        // still unopened, so the state stays. B's receipt then finds no unopened row left and sets
        // the message to opened.
        ok = SqlStatement::Execute(pConnect,
            L"UPDATE qor_Msg SET Col_ReadState = ?2 WHERE Col_ID = ?1 AND Col_MsgFolder = ?3"
            L" AND Col_ReadState IN (?4, ?5)"
            L" AND NOT EXISTS (SELECT 1 FROM qor_Msg_Recv WHERE Col_MSGID = ?1 AND Col_OpenDate = ?6)",
            pszMsgID, QorDbValues::kStateOpened, QorDbValues::kFolderSent, QorDbValues::kStateUnread,
            QorDbValues::kStateWaiting, QorDbValues::kNotOpenedDate);
    }
    if (own && !(pConnect->CommitTrans() && ok))
        return -1;
    return ok ? (opened > 0 ? 1 : 0) : -1;
}

bool CQorContactDB::LoadWaitingSent(CYqConnect* pConnect, int nMax, std::vector<QorWaitingMsg>& out)
{
    // Takes the nMax newest sent messages still unread or waiting. For each, it lists the
    // receivers with a login who have not opened it. A message with no such receiver is left out,
    // so out may gain fewer than nMax; out is appended to, not cleared.
    SqlStatement st(pConnect, L"SELECT Col_ID, Col_Subject, Col_SendDate FROM qor_Msg WHERE Col_MsgFolder = ?1"
                              L" AND Col_ReadState IN (?2, ?3) ORDER BY Col_SendDate DESC LIMIT ?4");
    st.Bind(1, static_cast<long long>(QorDbValues::kFolderSent));
    st.Bind(2, static_cast<long long>(QorDbValues::kStateUnread));
    st.Bind(3, static_cast<long long>(QorDbValues::kStateWaiting));
    st.Bind(4, static_cast<long long>(nMax));
    while (st.Step()) {
        QorWaitingMsg msg;
        msg.id = st.Text(0);
        msg.subject = st.Text(1);
        msg.sendDate = st.Text(2);
        SqlStatement recv(pConnect, L"SELECT Col_RecvLogin, Col_RecvName FROM qor_Msg_Recv WHERE Col_MSGID = ?1"
                                    L" AND Col_OpenDate = ?2 AND Col_RecvLogin <> '' ORDER BY rowid");
        recv.Bind(1, msg.id);
        recv.Bind(2, QorDbValues::kNotOpenedDate);
        while (recv.Step())
            msg.receivers.emplace_back(recv.Text(0), recv.Text(1));
        if (!msg.receivers.empty())
            out.push_back(msg);
    }
    return st.Done();
}

bool CQorContactDB::TakeMarkerKeys(CYqConnect* pConnect, const CStringArray& arMsgIds, CStringArray& arKeys,
                                   CStringArray* pUnknownIds)
{
    bool ok = true;
    for (INT_PTR i = 0; i < arMsgIds.GetSize(); ++i) {
        CString key;
        bool stored = false;
        {
            // Only a received message's key is read; an id with no received row goes to
            // pUnknownIds. A missing row still leaves ok true as long as the query came to its
            // end.
            SqlStatement st(pConnect, L"SELECT Col_MsgKey FROM qor_Msg WHERE Col_ID = ?1 AND Col_MsgFolder = ?2");
            st.Bind(1, arMsgIds[i]);
            st.Bind(2, static_cast<long long>(QorDbValues::kFolderReceived));
            stored = st.Step();
            if (stored)
                key = st.Text(0);
            ok = ok && (stored || st.Done());
        }
        if (!stored && pUnknownIds)
            pUnknownIds->Add(arMsgIds[i]);
        if (key.IsEmpty())
            continue;
        // The key is cleared once read, so each key is handed out once: a second call finds the
        // row with an empty key and adds nothing. A key is added only when clearing it succeeded.
        if (SqlStatement::Execute(pConnect, L"UPDATE qor_Msg SET Col_MsgKey = '' WHERE Col_ID = ?1", arMsgIds[i]))
            arKeys.Add(key);
        else
            ok = false;
    }
    return ok;
}

bool CQorContactDB::LoadUnreadFrom(CYqConnect* pConnect, LPCWSTR pszSender, CStringArray& arMsgIds)
{
    SqlStatement st(pConnect, L"SELECT Col_ID FROM qor_Msg WHERE Col_MsgFolder = ?2 AND Col_Sender = ?1 COLLATE NOCASE"
                              L" AND Col_ID IN (SELECT Col_ID FROM qor_Msg_UnRead) ORDER BY Col_SendDate");
    // A missing sender is read as an empty one. The result holds received messages listed in
    // qor_Msg_UnRead, oldest first.
    st.Bind(1, pszSender ? pszSender : L"");
    st.Bind(2, static_cast<long long>(QorDbValues::kFolderReceived));
    while (st.Step())
        arMsgIds.Add(st.Text(0));
    return st.Done();
}

bool CQorContactDB::LoadRecentPeople(CYqConnect* pConnect, LPCWSTR pszOwnLogin, int nMax, CStringArray& arLogins,
                                     CStringArray& arNames)
{
    CString own = pszOwnLogin ? pszOwnLogin : L"";
    own.MakeLower();
    // The own login goes into seen first, so it never comes out. Keys are lowercased, so logins
    // differing only in case count once.
    std::set<CString> seen{own};
    auto add = [&](const CString& login, const CString& name) {
        CString key = login;
        key.MakeLower();
        if (login.IsEmpty() || !seen.insert(key).second)
            return;
        arLogins.Add(login);
        // An empty name falls back to the login.
        arNames.Add(name.IsEmpty() ? login : name);
    };
    // Newest first, until enough people are found: a long history is not read to its end.
    SqlStatement st(pConnect, L"SELECT Col_ID, Col_MsgFolder, Col_Sender, Col_SenderName, Col_RecvLogin, Col_RecvName"
                              L" FROM qor_Msg ORDER BY Col_SendDate DESC");
    while (arLogins.GetSize() < nMax && st.Step()) {
        // Any folder other than received is read as sent.
        if (st.Int(1) == QorDbValues::kFolderReceived) {
            add(st.Text(2), st.Text(3));
            continue;
        }
        // A sent message's receivers: their receipts name each with its account; a message kept
        // before receipts had accounts only names them joined by ";" (a name that holds one
        // then names the rest wrongly, but each account stays right).
        SqlStatement recv(pConnect, L"SELECT Col_RecvLogin, Col_RecvName FROM qor_Msg_Recv WHERE Col_MSGID = ?1"
                                    L" AND Col_RecvLogin <> '' ORDER BY rowid");
        recv.Bind(1, st.Text(0));
        bool named = false;
        while (recv.Step() && arLogins.GetSize() < nMax) {
            named = true;
            add(recv.Text(0), recv.Text(1));
        }
        const CString logins = st.Text(4), names = st.Text(5);
        int atLogin = 0, atName = 0;
        // The fallback runs only when no receipt named anyone. Tokenize sets its position to -1
        // after the last token, and a missing name stays empty so add uses the login. For example,
        // "a;b" with names "Ann" gives (a, Ann) and (b, b).
        while (!named && atLogin >= 0 && arLogins.GetSize() < nMax) {
            const CString login = logins.Tokenize(L";", atLogin);
            const CString name = atName >= 0 ? names.Tokenize(L";", atName) : CString();
            if (atLogin >= 0)
                add(login, name);
        }
    }
    // Stopping because nMax people were found leaves the statement unfinished, which still counts
    // as success.
    return st.Done() || arLogins.GetSize() >= nMax;
}
