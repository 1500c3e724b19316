#pragma once
// What the end-to-end tests of the message centre share: the stored messages of a folder or a
// word, the ids a title list shows, and the centre as the user opens it.
#include "app/CKorvelBaseDlg.h"
#include "msgcenter/manager/CMsgFolderTree.h"
#include "msgcenter/manager/CQorMsgBaseDlg.h"
#include "msgcenter/manager/CQorMsgManagerDlg.h"
#include "msgcenter/titlelist/CQorMsgTitleDlg.h"
#include "platform/QorDB/CYqRecordset.h"
#include "platform/QorResource/MsgCenterResourceIds.h"
#include "platform/QorView/CQorViewMgr.h"
#include "tests/support/TestSupport.h"
#include <algorithm>
#include <map>
#include <string>
#include <vector>

// The content of the messages whose text holds a word, by id, and how many of them.
inline std::map<CString, CString> StoredTexts(const wchar_t* folderAndWord, std::map<CString, std::string>* pBodies = nullptr)
{
    std::map<CString, CString> texts;
    CYqRecordset rs;
    if (!rs.Open(CString(L"SELECT qor_Msg.Col_ID, qor_Msg_Content.Col_Content_Text, qor_Msg_Content.Col_Content FROM qor_Msg, "
                         L"qor_Msg_Content WHERE qor_Msg.Col_ID = qor_Msg_Content.Col_MSGID AND ") + folderAndWord,
                 CQorViewMgr::Instance()->m_pConnect))
        return texts;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        CString id, text;
        rs.GetValue(0, id);
        rs.GetValue(1, text);
        texts[id] = text;
        if (pBodies) {
            int n = 0;
            const char* p = rs.GetChunkAsciiChar(2, n);
            (*pBodies)[id].assign(p, static_cast<size_t>(n));
        }
    }
    rs.Close();
    return texts;
}

inline std::vector<CString> ListedIds(CQorMsgTitleDlg* pTitles)
{
    std::vector<CString> ids;
    const int total = pTitles->GetTotal();
    pTitles->CacheMsgTitleData(0, total);
    for (int i = 0; i < total; ++i)
        ids.push_back(pTitles->GetCachedRow(i)->strID);
    return ids;
}

// Opens the message centre with the signed-in panel's "Messages" button, as the user does, and
// shows its folders; null when it did not open with its title list. pOnContacts tells whether it
// opened on the user's contacts.
inline CQorMsgManagerDlg* OpenMessageCentre(CKorvelBaseDlg* pMain, bool* pOnContacts = nullptr)
{
    CQorViewMgr* pMgr = CQorViewMgr::Instance();
    HWND hButton = pMgr->m_pKorvelDlg ? testsupport::FindChildByText(pMgr->m_pKorvelDlg->GetSafeHwnd(), L"Messages")
                                      : nullptr;
    if (!hButton)
        return nullptr;
    ::SendMessageW(hButton, BM_CLICK, 0, 0);
    if (!testsupport::PumpUntil([&] { return pMain->GetMsgCenter() != nullptr; }))
        return nullptr;
    auto* pCenter = static_cast<CQorMsgManagerDlg*>(pMain->GetMsgCenter());
    if (pOnContacts)
        *pOnContacts = pCenter->GetViews().IsUserViewShown();
    pCenter->SendMessage(WM_COMMAND, ID_MSG_VIEW_FOLDERS, 0);
    testsupport::PumpMessages();
    return pCenter->GetBasePane() && pCenter->GetBasePane()->GetTitlePane() ? pCenter : nullptr;
}

inline bool Listed(const std::vector<CString>& ids, const CString& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

