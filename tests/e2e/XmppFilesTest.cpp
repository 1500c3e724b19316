// Files end to end, over the test Prosody's upload service (mod_http_file_share, HTTPS with a
// certificate of the run's test authority): alice sends bob a file through automation (the
// console's SendMsg with a message's item) and again through the content pane's send-to, and bob
// fetches the same bytes from the address he got, which is all the message carries of the file;
// bob sends a file whose name holds blanks and letters beyond ASCII, and alice gets the same bytes
// from the message centre with the download's progress, saving it and opening it when it is not on
// disk; a file over the service's limit and a stopped upload service are refused with their texts,
// and nothing is sent or kept as sent. Files move only to and from a server whose certificate holds,
// as the XMPP server's must.
#include "app/CConsole.h"
#include "app/CMessage.h"
#include "framework/CComBSTR.h"
#include "framework/CMenu.h"
#include "msgcenter/content/CContentAttachments.h"
#include "msgcenter/content/CDownloadAttachProcessDlg.h"
#include "msgcenter/content/CQorMsgContentDlg.h"
#include "platform/FileClient/FileClientApi.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "platform/QorResource/MsgReadResourceIds.h"
#include "platform/QorView/AttachItem.h"
#include "tests/app/AppTestSupport.h"
#include "tests/e2e/MessageCentreRoad.h"
#include "tests/e2e/XmppRoad.h"
#include "tests/support/FileServer.h"
#include <fstream>
#include <sstream>

using testsupport::Utf8;

namespace {

// The bytes of the files of these tests: byte i is (i * 131 + 17) mod 256, as the peer makes his.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 17) % 256);
    return bytes;
}

// The bytes a file server of https-start's got past the TLS handshake, from its report
// ("ok handshakes=N after=N"); -1 when there is none.
int BytesAfterHandshake(const std::string& report)
{
    const size_t at = report.find("after=");
    return report.rfind("ok ", 0) == 0 && at != std::string::npos ? std::stoi(report.substr(at + 6)) : -1;
}

std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Percent-encoding of a text's UTF-8 bytes (the controller's commands are split at blanks).
std::string Encode(const std::wstring& text)
{
    std::string out;
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : Utf8(text.c_str())) {
        if (isalnum(c) || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::wstring Decode(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    return wide;
}

// The words of a controller's answer.
std::vector<std::string> Words(const std::string& answer)
{
    std::istringstream in(answer);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Where the save dialog saves (the test answers it in place of the user).
std::wstring g_saveTo;
CString g_proposed;
bool SaveHere(const CString&, const CString& strName, const CString&, CString& strPath)
{
    g_proposed = strName;
    strPath = g_saveTo.c_str();
    return true;
}

class XmppFiles : public XmppRoad {
protected:
    void SetUp() override
    {
        XmppRoad::SetUp();
        qorview_test::ClearMessageBoxAnswers();
        CContentAttachments::SetSaveDialogHook(SaveHere);
    }
    void TearDown() override
    {
        CContentAttachments::SetSaveDialogHook(nullptr);
        qorview_test::ClearMessageBoxAnswers();
        Server().Ok("upload-start");
        XmppRoad::TearDown();
    }
    // A file of the user's, in a folder of a name that must never leave the computer.
    std::wstring LocalFile(const wchar_t* name, size_t size)
    {
        const std::wstring folder = work_ + L"\\Alice Private Folder";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        const std::wstring path = folder + L"\\" + name;
        std::ofstream(path.c_str(), std::ios::binary) << Pattern(size);
        return path;
    }
    // A message to bob with the file, through the console as another program sends it.
    HRESULT SendThroughConsole(const wchar_t* text, const std::wstring& path)
    {
        CComPtr<IConsole> console = apptest::Make<CConsole, IConsole>();
        CComPtr<IMessage> message = apptest::Make<CMessage, IMessage>();
        message->SetText3(CComBSTR(text));
        message->AddReceiver(CComBSTR(L"bob"), CComBSTR(L"Bob"));
        message->AddItem(CComBSTR(path.c_str()));
        return console->SendMsg(message, 1, 0);
    }
    // The next file bob got from alice, as he fetched it from its address; empty when none came
    // within the bound or its message held a local path.
    std::string BobsNextFile(std::wstring* pName = nullptr)
    {
        const std::vector<std::string> words = Words(Server().Command("wait-file alice@localhost 60", 90));
        EXPECT_EQ(words.size(), 4u);
        if (words.size() != 4 || words[0] != "ok")
            return std::string();
        EXPECT_EQ(words[3], "clean") << "a message with a file carries no local path";
        if (pName)
            *pName = Decode(words[2]);
        return ReadAll(testsupport::DosPath(words[1]));
    }
    int SentWith(const wchar_t* word)
    {
        return static_cast<int>(StoredTexts((CString(L"qor_Msg.Col_MsgFolder = 2 AND qor_Msg_Content.Col_Content_Text LIKE '%") +
                                             word + L"%'").GetString()).size());
    }
    // The content pane showing the listed message of that id, its attachment row selected.
    CQorMsgContentDlg* ShowInCentre(CQorMsgManagerDlg* pCenter, const CString& id)
    {
        CQorMsgTitleDlg* pTitles = pCenter->GetBasePane()->GetTitlePane();
        const std::vector<CString> listed = ListedIds(pTitles);
        const auto at = std::find(listed.begin(), listed.end(), id);
        if (at == listed.end())
            return nullptr;
        const int row = static_cast<int>(at - listed.begin());
        pTitles->GetList().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        pTitles->GetList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        CQorMsgContentDlg* pPane = pCenter->GetBasePane()->GetContentPane();
        if (!testsupport::PumpUntil([&] { return pPane->GetMessageID() == id && pPane->GetAttachList().GetItemCount() == 1; }))
            return nullptr;
        pPane->GetAttachList().SetSelectionMark(0);
        return pPane;
    }
};

} // namespace

TEST_F(XmppFiles, AFileSentThroughAutomationAndThroughTheContentPaneReachesBobWhole)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());
    const std::wstring path = LocalFile(L"quarterly report.bin", 200000);
    qorview_test::ClearCalls();
    ASSERT_EQ(S_OK, SendThroughConsole(L"KV37 the quarterly report", path));
    std::wstring name;
    EXPECT_EQ(BobsNextFile(&name), Pattern(200000)) << "bob got the same bytes";
    EXPECT_EQ(name, L"quarterly report.bin");
    // Kept as sent once it went, with the file where alice has it.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return SentWith(L"KV37 the quarterly") == 1; }, kRounds));
    const CString id = StoredTexts(L"qor_Msg.Col_MsgFolder = 2 AND qor_Msg_Content.Col_Content_Text LIKE '%KV37 the quarterly%'")
                           .begin()->first;
    EXPECT_EQ(0, qorview_test::CountCalls(L"QorMessageBox"));

    // The sent message in the centre: its file goes on to bob, chosen among the recent contacts.
    CQorMsgManagerDlg* pCenter = OpenMessageCentre(m_pDlg);
    ASSERT_NE(nullptr, pCenter);
    CMsgFolderTree& folders = pCenter->GetFolders();
    folders.Tree().SelectItem(folders.Tree().GetNextSiblingItem(folders.GetReceivedRoot()));
    testsupport::PumpMessages();
    CQorMsgContentDlg* pPane = ShowInCentre(pCenter, id);
    ASSERT_NE(nullptr, pPane);
    EXPECT_EQ(CString(path.c_str()), pPane->GetAttachList().GetAttachments()[0].strLocalPath);
    CMenu contacts;
    ASSERT_TRUE(contacts.CreatePopupMenu());
    contacts.AppendMenu(MF_STRING, ID_RECENT_CONTACT_LAST, L"placeholder");
    pPane->Attachments().FillRecentContacts(&contacts, CQorViewMgr::Instance()->GetRecentContacts());
    const CStringArray& ids = pPane->Attachments().RecentIds();
    INT_PTR bob = -1;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        if (ids[i] == L"bob")
            bob = i;
    }
    ASSERT_GE(bob, 0) << "bob is a recent contact";
    pPane->SendMessage(WM_COMMAND, ID_RECENT_CONTACT_FIRST + static_cast<UINT>(bob), 0);
    EXPECT_EQ(BobsNextFile(&name), Pattern(200000));
    EXPECT_EQ(name, L"quarterly report.bin");
    EXPECT_EQ(0, qorview_test::CountCalls(L"QorMessageBox"));
}

TEST_F(XmppFiles, BobsFileIsSavedAndOpenedFromTheMessageCentreWithItsProgress)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());
    const std::wstring name = L"Gr\u00FC\u00DFe aus K\u00F6ln \u2013 plan 2.txt";
    const size_t size = 600000;
    const std::vector<std::string> sent =
        Words(Server().Command("send-file alice@localhost " + Encode(name) + " " + std::to_string(size) + " KV37 from bob"));
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0], "ok");
    const wchar_t* kBobs = L"qor_Msg.Col_MsgFolder = 1 AND qor_Msg.Col_Sender = 'bob' AND qor_Msg_Content.Col_Content_Text "
                           L"LIKE '%KV37 from bob%'";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return StoredTexts(kBobs).size() == 1; }, kRounds));
    const CString id = StoredTexts(kBobs).begin()->first;

    CQorMsgManagerDlg* pCenter = OpenMessageCentre(m_pDlg);
    ASSERT_NE(nullptr, pCenter);
    CQorMsgContentDlg* pPane = ShowInCentre(pCenter, id);
    ASSERT_NE(nullptr, pPane);
    const _ATTACH_ITEM& row = pPane->GetAttachList().GetAttachments()[0];
    EXPECT_EQ(CString(name.c_str()), row.strFileName);
    EXPECT_TRUE(row.strLocalPath.IsEmpty()) << "not on this computer yet";

    // Save as: the download runs with its progress dialog, which ends with the last byte.
    g_saveTo = work_ + L"\\" + name;
    qorview_test::PushMessageBoxAnswer(IDCANCEL); // "open it now?"
    pPane->SendMessage(WM_COMMAND, ID_ATTACH_SAVE_AS, 0);
    EXPECT_EQ(CString(name.c_str()), g_proposed) << "the name as bob gave it, which is a safe one";
    EXPECT_EQ(IDOK, pPane->Attachments().GetLastTransferResult());
    ASSERT_NE(nullptr, pPane->Attachments().GetProgressDlg());
    EXPECT_EQ(CString(L"100%"), pPane->Attachments().GetProgressDlg()->GetPercentText());
    EXPECT_EQ(ReadAll(g_saveTo), Pattern(size)) << "alice got the same bytes";
    EXPECT_EQ(CString(g_saveTo.c_str()), pPane->GetAttachList().GetAttachments()[0].strLocalPath);

    // Open, when the file is no longer on disk: asked, fetched again, offered to open.
    ::DeleteFileW(g_saveTo.c_str());
    g_saveTo = work_ + L"\\again.txt";
    qorview_test::PushMessageBoxAnswer(IDOK);     // "not on this computer: get it?"
    qorview_test::PushMessageBoxAnswer(IDCANCEL); // "open it now?"
    pPane->SendMessage(WM_COMMAND, ID_ATTACH_OPEN, 0);
    EXPECT_EQ(IDOK, pPane->Attachments().GetLastTransferResult());
    EXPECT_EQ(ReadAll(g_saveTo), Pattern(size));
}

TEST_F(XmppFiles, AFileOverTheLimitAndAStoppedUploadServiceAreRefusedAndNothingIsSent)
{
    ASSERT_TRUE(Server().Ok("peer-start bob"));
    ASSERT_TRUE(SignIn());
    const struct {
        const char* what;
        const char* before; // a command to the server first
        const wchar_t* file;
        size_t size;
        const wchar_t* text; // what the user is told
    } kCases[] = {
        {"a file over the service's limit", nullptr, L"big.bin", 1024 * 1024 + 1,
         L"the file \"big.bin\" is larger than the 1048576 bytes the server's upload service takes."},
        {"a stopped upload service", "upload-stop", L"small.txt", 1000,
         L"the file \"small.txt\" cannot travel, since the server offers no file upload service."},
    };
    int n = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.before) {
            ASSERT_TRUE(Server().Ok(c.before));
        }
        const std::wstring path = LocalFile(c.file, c.size);
        qorview_test::ClearCalls();
        qorview_test::PushMessageBoxAnswer(IDOK);
        const std::wstring subject = L"KV37 refused " + std::to_wstring(n);
        ASSERT_EQ(S_OK, SendThroughConsole(subject.c_str(), path));
        ASSERT_TRUE(testsupport::PumpUntil([] { return qorview_test::CountCalls(L"QorMessageBox") == 1; }, kRounds));
        const std::wstring box = qorview_test::LastArgs(L"QorMessageBox");
        EXPECT_NE(box.find(c.text), std::wstring::npos) << Utf8(box.c_str());
        // What alice sends next is the first bob gets: the file's message never went.
        const std::wstring marker = L"KV37 marker " + std::to_wstring(n++);
        CComPtr<IConsole> console = apptest::Make<CConsole, IConsole>();
        CComPtr<IMessage> message = apptest::Make<CMessage, IMessage>();
        message->SetText3(CComBSTR(marker.c_str()));
        message->AddReceiver(CComBSTR(L"bob"), CComBSTR(L"Bob"));
        ASSERT_EQ(S_OK, console->SendMsg(message, 1, 0));
        EXPECT_EQ("ok " + Utf8(marker.c_str()), Server().Command("wait-message alice@localhost 30"));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return SentWith(marker.c_str()) == 1; }, kRounds));
        EXPECT_EQ(0, SentWith(subject.c_str())) << "nothing of it kept as sent";
    }
}

// The file-transfer client believes a file server's certificate as the core believes the XMPP
// server's: from an authority this computer trusts, in date, and made out to the server's name;
// otherwise not a byte of the file moves, either way, and an upload refused sends the server
// nothing at all past the handshake: not its request line, not the slot's Authorization and
// Cookie, not a byte of the file.
TEST(XmppFileServers, FilesMoveOnlyWithAServerWhoseCertificateHolds)
{
    ASSERT_TRUE(Server().IsReady());
    // The account's own server is the test run's, on this computer, as its file servers are.
    testsupport::LocalServerNetwork network(L"localhost");
    const std::wstring dir = testsupport::TempDir(L"korvel_https");
    const std::wstring upload = dir + L"\\up.bin";
    std::ofstream(upload.c_str(), std::ios::binary) << Pattern(5000);
    const struct {
        const char* kind;
        FileClientResult result;
    } kCases[] = {
        {"good", FCR_OK},
        {"expired", FCR_CERT_EXPIRED},
        {"wrong-name", FCR_CERT_WRONG_NAME},
        {"untrusted", FCR_CERT_UNTRUSTED},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind);
        const std::vector<std::string> started = Words(Server().Command(std::string("https-start ") + c.kind));
        ASSERT_EQ(started.size(), 2u);
        const std::wstring url = L"https://localhost:" + std::wstring(started[1].begin(), started[1].end()) + L"/f/x.bin";
        const std::wstring target = dir + L"\\" + std::wstring(c.kind, c.kind + strlen(c.kind)) + L".bin";
        const DWORD id = FileClient_StartDownload(url.c_str(), target.c_str(), L"x.bin", GUID_NULL, 1, nullptr);
        ASSERT_NE(0u, id);
        FiileItem_Info info;
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            return FileClient_QueryTransfer(id, &info) &&
                   (info.nState == FILEITEM_STATE_DONE || info.nState == FILEITEM_STATE_FAILED);
        }));
        EXPECT_EQ(static_cast<DWORD>(c.result), info.dwErrorCode);
        EXPECT_EQ(c.result == FCR_OK ? "korvel file" : "", ReadAll(target));
        // What reached the server past the handshake: nothing at all from a client that refused it.
        const std::string afterGet = Server().Command("https-report");
        if (c.result != FCR_OK)
            EXPECT_EQ(0, BytesAfterHandshake(afterGet)) << "a refused download sent the server something";
        DWORD status = 0;
        EXPECT_EQ(c.result, FileClient_PutFile(url.c_str(), upload.c_str(), L"Authorization: Bearer t0k\r\nCookie: slot=1\r\n",
                                               nullptr, &status));
        EXPECT_EQ(c.result == FCR_OK ? 201u : 0u, status);
        const std::string afterPut = Server().Command("https-report");
        if (c.result == FCR_OK)
            EXPECT_GT(BytesAfterHandshake(afterPut), BytesAfterHandshake(afterGet)) << "the server counts what it is sent";
        else
            EXPECT_EQ(0, BytesAfterHandshake(afterPut)) << "a refused upload sent the server something";
    }
    Server().Ok("https-stop");
    testsupport::RemoveTree(dir);
}
