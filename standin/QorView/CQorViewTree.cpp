/*
 * Shows a view's users as a tree whose item data points to a heap copy of each entry, owned by
 * m_entries and cleared together with the items in RemoveAllEntries. A group whose members come
 * later gets one empty child with item data 0 as a placeholder. Expanding such a group sends
 * WM_QORVIEW_TREE_EXPANDING to the owner, and FillChildren replaces the placeholder with the real
 * children. Selecting a person sends WM_QORVIEW_SHOW_PERSON with a pointer to its id. CSysUserTree
 * loads only the view's top groups, while CMyViewTree first adds a folder of the logins given
 * earlier to InitRecentUsers.
 */
#include "platform/QorView/CQorViewTree.h"
#include "framework/CStringArray.h"
#include "platform/QorView/CQorViewBaseFun.h"
#include "platform/QorView/CQorViewMgr.h"
#include "platform/QorView/CUserListItem.h"
#include "platform/QorView/QorViewMessages.h"
#include "standin/QorView/QorViewState.h"

BEGIN_MESSAGE_MAP(CQorViewTree, CCoolTreeCtrl)
    ON_MESSAGE(WM_NOTIFY, &CQorViewTree::OnNotifyReflected)
END_MESSAGE_MAP()

namespace {
// The text of the recent-contacts folder (a string of the program's resource module).
const UINT kRecentContactsText = 61850;
} // namespace

CQorViewTree::~CQorViewTree() = default;

const CQorUserItem* CQorViewTree::GetEntry(HTREEITEM hItem) const
{
    // A placeholder's item data is 0, so it comes back as nullptr here; this is how the other
    // methods tell placeholders from entries.
    if (!hItem || !::IsWindow(m_hWnd))
        return nullptr;
    return reinterpret_cast<const CQorUserItem*>(GetItemData(hItem));
}

CString CQorViewTree::GetItemAID(HTREEITEM hItem) const
{
    const CQorUserItem* p = GetEntry(hItem);
    return p ? p->strId : CString();
}

int CQorViewTree::GetItemType(HTREEITEM hItem) const
{
    const CQorUserItem* p = GetEntry(hItem);
    return p ? p->nType : 0;
}

HTREEITEM CQorViewTree::AddEntry(HTREEITEM hParent, const CQorUserItem& entry, bool bMembersLater)
{
    // The unique_ptr keeps the entry's address fixed when the vector grows, so the pointer stored
    // as item data stays valid.
    m_entries.push_back(std::make_unique<CQorUserItem>(entry));
    HTREEITEM hItem = InsertItem(entry.strName, hParent ? hParent : TVI_ROOT, TVI_LAST);
    if (!hItem)
        return nullptr;
    SetItemData(hItem, reinterpret_cast<DWORD_PTR>(m_entries.back().get()));
    if (bMembersLater)
        InsertItem(L"", hItem, TVI_LAST); // placeholder, item data 0
    return hItem;
}

void CQorViewTree::FillChildren(HTREEITEM hGroup, const std::vector<CQorUserItem>& children)
{
    // The next sibling is read before DeleteItem, because h is gone afterwards; only items without
    // an entry (placeholders) are removed.
    for (HTREEITEM h = GetChildItem(hGroup); h;) {
        HTREEITEM next = GetNextSiblingItem(h);
        if (!GetEntry(h))
            DeleteItem(h);
        h = next;
    }
    for (const CQorUserItem& child : children)
        AddEntry(hGroup, child, child.nType == CQorUserItem::kGroup);
}

void CQorViewTree::RemoveAllEntries()
{
    if (::IsWindow(m_hWnd))
        DeleteAllItems();
    // The items go first, so no item is left pointing at a freed entry.
    m_entries.clear();
}

void CQorViewTree::LoadGroups(const CString& strViewID)
{
    if (!m_pUserList)
        return;
    for (const CQorUserItem& group : m_pUserList->GetOrgChildren(strViewID, CString()))
        AddEntry(nullptr, group, group.nType == CQorUserItem::kGroup);
}

// The owner pane sends the tree its own notifications back; an expanding group whose members
// are not loaded asks the owner for them, and a chosen person is told to the owner.
LRESULT CQorViewTree::OnNotifyReflected(WPARAM, LPARAM lParam)
{
    auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
    // Notifications of the tree's own children (its tooltip) take their usual way.
    if (!pHdr || pHdr->hwndFrom != m_hWnd)
        return Default();
    if (pHdr->code == TVN_SELCHANGEDW) {
        // A person chosen: the owner shows what it keeps of the person (the message centre, the
        // person's history).
        const CQorUserItem* pEntry = GetEntry(reinterpret_cast<NMTREEVIEWW*>(lParam)->itemNew.hItem);
        if (pEntry && pEntry->nType == CQorUserItem::kPerson && m_pOwnerWnd)
            ::SendMessageW(m_pOwnerWnd->GetSafeHwnd(), WM_QORVIEW_SHOW_PERSON, 0,
                           reinterpret_cast<LPARAM>(&pEntry->strId));
        return 0;
    }
    if (pHdr->code != TVN_ITEMEXPANDINGW)
        return 0;
    auto* pTv = reinterpret_cast<NMTREEVIEWW*>(lParam);
    HTREEITEM hItem = pTv->itemNew.hItem;
    // Collapsing, or a notification without an item, asks for nothing.
    if (!(pTv->action & TVE_EXPAND) || !hItem)
        return 0;
    HTREEITEM hChild = GetChildItem(hItem);
    // Only a first child with no entry asks the owner: a group still holding its placeholder sends
    // the message, and after FillChildren its first child is a real entry, so it sends nothing
    // more.
    if (hChild && !GetEntry(hChild) && m_pOwnerWnd)
        ::SendMessageW(m_pOwnerWnd->GetSafeHwnd(), WM_QORVIEW_TREE_EXPANDING, reinterpret_cast<WPARAM>(hItem),
                       reinterpret_cast<LPARAM>(this));
    return 0;
}

void CSysUserTree::LoadView(const CString& strViewID)
{
    qorview_detail::Record(L"CSysUserTree::LoadView", strViewID);
    RemoveAllEntries();
    m_strViewID = strViewID;
    LoadGroups(strViewID);
}

void CMyViewTree::InitRecentUsers(const CString& strViewID, const CStringArray& arLogins)
{
    qorview_detail::Record(L"CMyViewTree::InitRecentUsers", strViewID);
    // The logins take effect at the next LoadView.
    m_arRecent.Copy(arLogins);
}

void CMyViewTree::LoadView(const CString& strViewID)
{
    qorview_detail::Record(L"CMyViewTree::LoadView", strViewID);
    RemoveAllEntries();
    m_strViewID = strViewID;
    if (m_arRecent.GetSize() > 0) {
        CQorUserItem folder;
        folder.nMarker = -1;
        folder.nType = CQorUserItem::kFolder;
        folder.strName = CQorViewBaseFun::LoadStringW(kRecentContactsText);
        // No placeholder, since the folder's members are added right below.
        HTREEITEM hFolder = AddEntry(nullptr, folder, false);
        for (INT_PTR i = 0; i < m_arRecent.GetSize(); ++i) {
            CQorUserItem person;
            person.nType = CQorUserItem::kPerson;
            person.strId = m_arRecent[i];
            person.strName = m_pUserList ? m_pUserList->GetUserNameW(m_arRecent[i]) : CString();
            // Without a user list, or when the name is unknown, the login itself is shown.
            if (person.strName.IsEmpty())
                person.strName = m_arRecent[i];
            AddEntry(hFolder, person, false);
        }
        Expand(hFolder, TVE_EXPAND);
    }
    // The view's groups follow the folder at the root.
    LoadGroups(strViewID);
}
