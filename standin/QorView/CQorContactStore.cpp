/*
 * Keeps the account's contacts for the view manager in two forms. Roster notices update
 * m_contacts, keyed by lower-cased login, and each notice rebuilds the whole contact view in
 * mgr.m_UserList from that map. The recent contacts live in mgr.m_arRecentContacts with their
 * names in m_recentNames: LoadRecent fills them from the database, then each kept message moves
 * its people to the front. NameOf combines both maps for RecentText, and Clear empties both maps
 * and both of the manager's lists.
 */
#include "standin/QorView/CQorContactStore.h"
#include "platform/QorCore/QorContactNotices.h"
#include "platform/QorCore/QorCoreIds.h"
#include "platform/QorDB/CQorContactDB.h"
#include "platform/QorView/CQorViewMgr.h"
#include "standin/QorView/CQorMsgStore.h"
#include "standin/QorView/QorViewRes.h"
#include "standin/QorView/QorViewState.h"
#include <algorithm>

using namespace qorview_detail;

namespace {

// Both maps are keyed by this form, so a login found in any letter case maps to one entry.
CString Lower(const CString& text)
{
    CString s = text;
    s.MakeLower();
    return s;
}

CQorUserItem Entry(int nType, const CString& strId, const CString& strName)
{
    CQorUserItem e;
    e.nType = nType;
    e.strId = strId;
    e.strName = strName;
    return e;
}

// Case-insensitive order, used for the group heads and for the people under each.
bool ByName(const CQorUserItem& a, const CQorUserItem& b)
{
    return a.strName.CompareNoCase(b.strName) < 0;
}

} // namespace

CQorContactStore& CQorContactStore::Instance()
{
    // Never destroyed, like the view manager whose data it fills.
    static CQorContactStore* store = new CQorContactStore;
    return *store;
}

void CQorContactStore::OnRoster(CQorViewMgr& mgr, IQorCmd* pCmd)
{
    if (!pCmd)
        return;
    long whole = 0, count = 0;
    pCmd->GetIntArg(0, &whole);
    pCmd->get_StrArgCount(&count);
    // A nonzero first integer argument marks a whole roster, which replaces the map; otherwise the
    // entries merge into it.
    if (whole)
        m_contacts.clear();
    for (long i = 0; i < count; ++i) {
        // account, name, subscription, groups...
        const CString text = CmdStr(pCmd, i);
        std::vector<CString> parts;
        // For a contact with an account, a name, a subscription and two groups, parts holds five
        // strings and the groups are parts 3 and 4; a text with no separator gives one part and is
        // skipped below.
        for (int start = 0;;) {
            const int sep = text.Find(kQorRosterSeparator, start);
            parts.push_back(sep < 0 ? text.Mid(start) : text.Mid(start, sep - start));
            if (sep < 0)
                break;
            start = sep + 1;
        }
        if (parts.size() < 3 || parts[0].IsEmpty())
            continue;
        // A removal erases the contact whatever the letter case of its login.
        if (parts[2] == L"remove") {
            m_contacts.erase(Lower(parts[0]));
            continue;
        }
        // A login seen again replaces its earlier entry whole, groups included.
        Contact c;
        c.login = parts[0];
        c.name = parts[1];
        c.groups.assign(parts.begin() + 3, parts.end());
        m_contacts[Lower(c.login)] = c;
    }
    Rebuild(mgr);
}

void CQorContactStore::Rebuild(CQorViewMgr& mgr)
{
    CUserListItem& list = mgr.m_UserList;
    // The view stays registered once: the message centre's panes hold on to its record.
    if (!list.FindViewItem(kViewId))
        list.AddView(kViewId, 2, OwnString(IDS_QORVIEW_CONTACTS));
    // Every entry of the view is removed and added again: group heads at the top level (empty
    // parent), people under their group's id. A contact in two groups appears under both.
    list.RemoveOrgEntries(kViewId);
    std::map<CString, std::vector<CQorUserItem>> groups; // by group id
    std::vector<CQorUserItem> heads;
    for (const auto& entry : m_contacts) {
        const Contact& c = entry.second;
        const CQorUserItem person = Entry(CQorUserItem::kPerson, c.login, c.name.IsEmpty() ? c.login : c.name);
        std::vector<CString> names = c.groups;
        if (names.empty())
            names.push_back(CString()); // the group of the contacts in none
        for (const CString& name : names) {
            // The group of contacts in none has the bare prefix as its id, which the sort below
            // uses to find it.
            const CString id = kGroupPrefix + name;
            if (!groups.count(id))
                heads.push_back(Entry(CQorUserItem::kGroup, id, name.IsEmpty() ? OwnString(IDS_QORVIEW_UNGROUPED) : name));
            groups[id].push_back(person);
        }
    }
    // The named groups by name, the group of the contacts in none last; the people by name.
    std::stable_sort(heads.begin(), heads.end(), [](const CQorUserItem& a, const CQorUserItem& b) {
        const bool aNone = a.strId == kGroupPrefix, bNone = b.strId == kGroupPrefix;
        // When exactly one of the two is the ungrouped head, a goes first only if b is that head,
        // so it ends up last; stable_sort keeps map order for names that compare equal.
        return aNone != bNone ? bNone : ByName(a, b);
    });
    for (const CQorUserItem& head : heads) {
        list.AddOrgEntry(kViewId, CString(), head);
        std::vector<CQorUserItem>& people = groups[head.strId];
        std::stable_sort(people.begin(), people.end(), ByName);
        for (const CQorUserItem& person : people)
            list.AddOrgEntry(kViewId, head.strId, person);
    }
}

void CQorContactStore::LoadRecent(CQorViewMgr& mgr)
{
    // Both lists are emptied before the connection check, so without a connection the recent list
    // stays empty; names[i] is taken as the name of logins[i].
    mgr.m_arRecentContacts.RemoveAll();
    m_recentNames.clear();
    if (!mgr.m_pConnect)
        return;
    CStringArray logins, names;
    CQorContactDB::LoadRecentPeople(mgr.m_pConnect, mgr.m_strAccount, kMaxRecent, logins, names);
    for (INT_PTR i = 0; i < logins.GetSize(); ++i) {
        mgr.m_arRecentContacts.Add(logins[i]);
        m_recentNames[Lower(logins[i])] = names[i];
    }
}

void CQorContactStore::OnMessageKept(CQorViewMgr& mgr, IQorMsg* pMsg, bool bSent)
{
    long type = 0;
    // Group messages, and messages whose type cannot be read, never change the recent contacts.
    if (!pMsg || FAILED(pMsg->get_MsgType(&type)) || type == kQorMsgTypeGroup || type == kQorMsgTypeGroupOpt)
        return;
    if (!bSent) {
        OnMessageWith(mgr, CQorMsgStore::Text(pMsg, &IQorMsg::get_Sender),
                      CQorMsgStore::Text(pMsg, &IQorMsg::get_SenderName));
        return;
    }
    long n = 0;
    pMsg->get_ReceiverCount(&n);
    // The first receiver ends up the newest.
    for (long i = n - 1; i >= 0; --i) {
        BSTR account = nullptr, name = nullptr;
        // Both strings are freed whether or not the call succeeded; SysFreeString accepts null.
        if (SUCCEEDED(pMsg->GetReceiver(i, &account, &name)) && account)
            OnMessageWith(mgr, CString(account, static_cast<int>(::SysStringLen(account))),
                          name ? CString(name, static_cast<int>(::SysStringLen(name))) : CString());
        ::SysFreeString(account);
        ::SysFreeString(name);
    }
}

void CQorContactStore::OnMessageWith(CQorViewMgr& mgr, const CString& strLogin, const CString& strName)
{
    // Every case-insensitive match is removed before the insert at 0, so a login appears once;
    // trimming to kMaxRecent (20) also drops the names of the logins cut off. An empty name keeps
    // any name known before.
    if (strLogin.IsEmpty() || strLogin.CompareNoCase(mgr.m_strAccount) == 0)
        return;
    CStringArray& recent = mgr.m_arRecentContacts;
    for (INT_PTR i = recent.GetSize() - 1; i >= 0; --i) {
        if (recent[i].CompareNoCase(strLogin) == 0)
            recent.RemoveAt(i);
    }
    recent.InsertAt(0, strLogin);
    while (recent.GetSize() > kMaxRecent) {
        m_recentNames.erase(Lower(recent[recent.GetSize() - 1]));
        recent.RemoveAt(recent.GetSize() - 1);
    }
    if (!strName.IsEmpty())
        m_recentNames[Lower(strLogin)] = strName;
}

// The roster name first, then the recent name, then the login itself.
CString CQorContactStore::NameOf(const CString& strLogin) const
{
    const CString key = Lower(strLogin);
    auto contact = m_contacts.find(key);
    if (contact != m_contacts.end() && !contact->second.name.IsEmpty())
        return contact->second.name;
    auto recent = m_recentNames.find(key);
    return recent != m_recentNames.end() && !recent->second.IsEmpty() ? recent->second : strLogin;
}

CString CQorContactStore::RecentText(const CQorViewMgr& mgr) const
{
    CString text;
    for (INT_PTR i = 0; i < mgr.m_arRecentContacts.GetSize(); ++i) {
        const CString& login = mgr.m_arRecentContacts[i];
        // Example: "ann" named "Ann Lee" and "bob" named "Smith, Bob" give "ann,Ann Lee;bob,Smith
        // Bob".
        if (login.FindOneOf(L",;") >= 0)
            continue;
        CString name = NameOf(login);
        name.Replace(L',', L' ');
        name.Replace(L';', L' ');
        if (!text.IsEmpty())
            text += L";";
        text += login + L"," + name;
    }
    return text;
}

void CQorContactStore::Clear(CQorViewMgr& mgr)
{
    m_contacts.clear();
    m_recentNames.clear();
    // Only the entries go; the view stays registered, as Rebuild expects.
    mgr.m_UserList.RemoveOrgEntries(kViewId);
    mgr.m_arRecentContacts.RemoveAll();
}
