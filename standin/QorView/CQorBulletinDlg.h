#pragma once
// The window in which the view library shows one bulletin: its title, who sent it, when, and
// what it says (plain text, scrolled when long). One window serves every bulletin: showing
// another replaces what it shows. It goes with the session (CQorBulletinStore::Clear), with its
// owner window, or when the user closes it.
#include "framework/CDialog.h"
#include "framework/MessageMap.h"
#include "platform/QorDB/CQorBulletinDB.h"

class CQorBulletinDlg : public CDialog {
public:
    CQorBulletinDlg();
    ~CQorBulletinDlg() override;

    // Shows the bulletin, in a window made (owned by pOwner, not owned; may be null) when there
    // is none, in front; false when the window could not be made.
    BOOL ShowBulletin(const QorBulletinRecord& bulletin, CWnd* pOwner);
    // The bulletin shown last (also once the window is closed).
    const QorBulletinRecord& GetBulletin() const { return m_bulletin; }
    void Close();

protected:
    BOOL OnInitDialog() override;
    // Enter and Escape close the window as its button does; the object stays for the next one.
    void OnOK() override { Close(); }
    void OnCancel() override { Close(); }
    // ON_WM_DESTROY: void OnDestroy()
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Fill();

    QorBulletinRecord m_bulletin;
    HFONT m_hTitleFont = nullptr; // the dialog's font, bold and larger; ours
};
