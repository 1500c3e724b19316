/*
 * Stores bulletins by id in qor_Bulletin and reads back the newest stored row for an id.
 */
#include "platform/QorDB/CQorBulletinDB.h"
#include "platform/QorDB/CYqConnect.h"
#include "standin/QorDB/SqlStatement.h"

bool CQorBulletinDB::Add(CYqConnect* pConnect, const QorBulletinRecord& b)
{
    if (!pConnect || b.id.IsEmpty())
        return false;
    QorBulletinRecord kept;
    // A bulletin already stored with the same subject, sender and text is not stored again; sender
    // name and date are not compared. A different one is inserted as a new row, and Find then
    // prefers it because it takes the highest rowid.
    if (Find(pConnect, b.id, kept) && kept.subject == b.subject && kept.sender == b.sender && kept.text == b.text)
        return true;
    return SqlStatement::Execute(pConnect,
        L"INSERT INTO qor_Bulletin (Col_ID, Col_Subject, Col_Sender, Col_SenderName, Col_SendDate, Col_Text)"
        L" VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        b.id, b.subject, b.sender, b.senderName, b.sendDate, b.text);
}

bool CQorBulletinDB::Find(CYqConnect* pConnect, LPCWSTR pszId, QorBulletinRecord& b)
{
    if (!pConnect || !pszId || !*pszId)
        return false;
    SqlStatement st(pConnect, L"SELECT Col_ID, Col_Subject, Col_Sender, Col_SenderName, Col_SendDate, Col_Text"
                              L" FROM qor_Bulletin WHERE Col_ID = ?1 ORDER BY rowid DESC LIMIT 1");
    st.Bind(1, pszId);
    if (!st.Step())
        return false;
    b.id = st.Text(0);
    b.subject = st.Text(1);
    b.sender = st.Text(2);
    b.senderName = st.Text(3);
    b.sendDate = st.Text(4);
    b.text = st.Text(5);
    return true;
}
