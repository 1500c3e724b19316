#pragma once
// The signed-in account's contacts as the view library keeps them for the program:
//   - the roster the core hands over (its "C_ROSTER" notices: the whole roster at sign-in, then
//     its changes) as one contact view (type 2) of the user list, whose groups are the roster's
//     groups (the contacts in none are in a group of their own) and whose people are the
//     contacts with their names;
//   - the recent contacts, the people the user exchanged messages with, newest first: from the
//     message database at sign-in, then from each message kept after it.
// The view's groups and people are the view manager's user list's; the recent contacts its
// m_arRecentContacts, with their names here.
#include "framework/CString.h"
#include "platform/QorCore/IQorCmd.h"
#include "platform/QorCore/IQorMsg.h"
#include <map>
#include <vector>

class CQorViewMgr;

class CQorContactStore {
public:
    static CQorContactStore& Instance();
    // The id of the contact view in the user list; a group's id is kGroupPrefix and its name
    // (a login never holds ":").
    static constexpr const wchar_t* kViewId = L"contacts";
    static constexpr const wchar_t* kGroupPrefix = L"group:";
    enum { kMaxRecent = 20 };

    // The core's roster notice (kQorNoticeRoster).
    void OnRoster(CQorViewMgr& mgr, IQorCmd* pCmd);
    // The recent contacts of the signed-in user's database.
    void LoadRecent(CQorViewMgr& mgr);
    // A message was kept (bSent: the user's): the other people of a person message become the
    // newest recent contacts.
    void OnMessageKept(CQorViewMgr& mgr, IQorMsg* pMsg, bool bSent);
    // A person message with this person was kept: the person becomes the newest recent contact.
    void OnMessageWith(CQorViewMgr& mgr, const CString& strLogin, const CString& strName);
    // The recent contacts as the library hands them out, "id,name;id,name", newest first; a
    // contact whose id would break that form is left out, and such characters in a name become
    // blanks.
    CString RecentText(const CQorViewMgr& mgr) const;
    // The end of the session.
    void Clear(CQorViewMgr& mgr);

private:
    struct Contact {
        CString login, name;
        std::vector<CString> groups;
    };
    void Rebuild(CQorViewMgr& mgr);
    CString NameOf(const CString& strLogin) const;

    std::map<CString, Contact> m_contacts;    // by lower-cased login
    std::map<CString, CString> m_recentNames; // by lower-cased login
};
