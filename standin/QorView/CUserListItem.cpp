/*
 * Holds a user list's three collections: display names keyed by lowercased login, views kept in
 * the order they were added, and organisation entries, each tied to a view and a parent id.
 * AddOrgEntry also feeds the name map, so a person added to the organisation can be named through
 * GetUserNameW. Views and entries are found by linear scans, and RemoveAll empties all three
 * collections.
 */
#include "platform/QorView/CUserListItem.h"
#include <algorithm>

const CUserListItem::ViewItem* CUserListItem::FindViewItem(const CString& strViewID) const
{
    // When two views share an id, the one added first is returned.
    for (const ViewItem& v : m_views) {
        if (v.strViewID == strViewID)
            return &v;
    }
    return nullptr;
}

CString CUserListItem::GetFirstViewIDByType(int nType) const
{
    for (const ViewItem& v : m_views) {
        if (v.nType == nType)
            return v.strViewID;
    }
    return CString();
}

CString CUserListItem::GetUserNameW(const CString& strLogin) const
{
    // AddUser lowercases the key the same way, so "Alice" and "ALICE" find the same entry.
    CString key = strLogin;
    key.MakeLower();
    auto it = m_users.find(key);
    return it != m_users.end() ? it->second : CString();
}

void CUserListItem::AddUser(const CString& strLogin, const CString& strName)
{
    CString key = strLogin;
    key.MakeLower();
    // A second AddUser for the same login replaces the earlier name.
    m_users[key] = strName;
}

void CUserListItem::AddView(const CString& strViewID, int nType, const CString& strName)
{
    m_views.push_back(ViewItem{strViewID, nType, strName});
}

const CUserListItem::ViewItem* CUserListItem::GetViewAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetViewCount())
        return nullptr;
    return &m_views[static_cast<size_t>(nIndex)];
}

void CUserListItem::AddOrgEntry(const CString& strViewID, const CString& strParentID, const CQorUserItem& entry)
{
    m_org.push_back(OrgEntry{strViewID, strParentID, entry});
    // Only person entries go into the name map; other kinds are kept only in m_org.
    if (entry.nType == CQorUserItem::kPerson)
        AddUser(entry.strId, entry.strName);
}

std::vector<CQorUserItem> CUserListItem::GetOrgChildren(const CString& strViewID, const CString& strParentID) const
{
    std::vector<CQorUserItem> out;
    for (const OrgEntry& e : m_org) {
        if (e.strViewID == strViewID && e.strParentID == strParentID)
            out.push_back(e.item);
    }
    return out;
}

void CUserListItem::RemoveOrgEntries(const CString& strViewID)
{
    // Only m_org is pruned here, so names that the removed entries added stay in m_users.
    m_org.erase(std::remove_if(m_org.begin(), m_org.end(), [&](const OrgEntry& e) { return e.strViewID == strViewID; }),
                m_org.end());
}

void CUserListItem::RemoveAll()
{
    m_users.clear();
    m_views.clear();
    m_org.clear();
}
