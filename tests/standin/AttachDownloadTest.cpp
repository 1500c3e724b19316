// Attachment downloads of the view library over the file-transfer client: real HTTP from a
// loopback file server, at the address the message brought, progress while the bytes move, the
// ends a transfer can have, and the addresses and redirects that are refused.
#include "platform/FileClient/FileClientApi.h"
#include "platform/FileClient/FileClientTransfer.h"
#include "platform/FileTransfer/Utilities.h"
#include "platform/QorDB/CQorMsgDBMgr.h"
#include "platform/QorView/CFileQueryID.h"
#include "platform/QorView/CQorViewMgr.h"
#include "common/CHttpAddress.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/FileServer.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

using namespace testsupport;

namespace {

const wchar_t kMsgId[] = L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

struct Event {
    int code;
    std::wstring path, name;
    int state;
    LONGLONG done, size;
    GUID guid;
    DWORD result;
};

// A window that keeps every transfer event it is sent.
class EventWindow {
public:
    EventWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KorvelDownloadEvents";
        ::RegisterClassW(&wc);
        hwnd = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~EventWindow() { ::DestroyWindow(hwnd); }
    bool Ended() const
    {
        for (const Event& e : events)
            if (e.code == FCN_FILE_DONE || e.code == FCN_FILE_FAILED || e.code == FCN_CANCELLED)
                return true;
        return false;
    }
    const Event& Last() const { return events.back(); }

    HWND hwnd = nullptr;
    std::vector<Event> events;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        static const UINT notify = ::RegisterWindowMessageW(FILECLIENT_NOTIFY_MESSAGE);
        if (msg == notify) {
            auto* self = reinterpret_cast<EventWindow*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
            const FiileItem_Info* info = reinterpret_cast<const FiileItem_Info*>(lp);
            self->events.push_back({static_cast<int>(wp), std::wstring(info->strLocalPath), std::wstring(info->strFileName),
                                    info->nState, info->llBytesDone, info->llFileSize, info->guidTransfer,
                                    info->dwErrorCode});
            return 0;
        }
        return ::DefWindowProcW(h, msg, wp, lp);
    }
};

std::string ReadAll(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file server's origin, and the address of a key on it.
std::wstring Origin(const FileServer& server)
{
    std::string h = server.Host();
    return L"http://" + std::wstring(h.begin(), h.end());
}
std::wstring Url(const FileServer& server, const wchar_t* key)
{
    return Origin(server) + L"/file/" + key;
}

class AttachDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TempDir(L"attach_download");
        ASSERT_TRUE(db.OpenConnect((dir + L"\\msg.db").c_str()) && db.InitDBTable());
        CQorViewMgr::Instance()->m_pDBMgr = &db;
    }
    void TearDown() override
    {
        server.Release();
        PumpUntil([] { return FileClient_GetRunningTransfers() == 0; });
        CQorViewMgr::Instance()->m_pDBMgr = nullptr;
        db.CloseConnect();
        RemoveTree(dir);
    }
    // The message msgId came with a file at the address (as the library keeps a received one).
    void Received(const std::wstring& url, const wchar_t* msgId = kMsgId)
    {
        db.AddMsgAttach(msgId, (L"file" + std::to_wstring(++files)).c_str(), L"", 0, url.c_str());
    }
    bool Start(const wchar_t* key, const std::wstring& target, CFileQueryID& query, const wchar_t* msgId = kMsgId)
    {
        Received(Url(server, key), msgId);
        return CQorViewMgr::Instance()->DownloadAttach(Origin(server).c_str(), Url(server, key).c_str(), 1, events.hwnd,
                                                       msgId, target.c_str(), &query);
    }

    CQorMsgDBMgr db;
    int files = 0;

    LocalServerNetwork network;
    FileServer server;
    EventWindow events;
    std::wstring dir;
};

} // namespace

TEST_F(AttachDownload, AFileArrivesWholeUnderItsNameAndTheEndIsReported)
{
    std::string body(100000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7);
    // A key with a blank and a non-ASCII letter, percent-encoded as an address has it.
    server.Put("k%20%C3%A9", body);
    std::wstring target = dir + L"\\report.bin";
    CFileQueryID query;
    ASSERT_TRUE(Start(L"k%20%C3%A9", target, query));
    EXPECT_TRUE(query.IsSet());
    ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));

    const Event& e = events.Last();
    EXPECT_EQ(e.code, FCN_FILE_DONE);
    EXPECT_EQ(e.path, target);
    EXPECT_EQ(e.name, L"report.bin");
    EXPECT_EQ(e.done, 100000);
    EXPECT_EQ(Utilities::GuidToStr(e.guid), CString(kMsgId));
    EXPECT_EQ(ReadAll(target), body);
    EXPECT_FALSE(Exists(target + L".part"));

    FiileItem_Info* info = AllocFileItem_Info();
    EXPECT_EQ(CQorViewMgr::Instance()->GetDownloadFileInfo(&query, info), 0);
    EXPECT_EQ(info->nState, FILEITEM_STATE_DONE);
    EXPECT_EQ(info->llFileSize, 100000);
    FreeFileItem_Info(info);
    // A cancel after the end never touches the finished file.
    EXPECT_FALSE(CQorViewMgr::Instance()->CancelDownload(&query, events.hwnd, e.guid, 1, 0));
    EXPECT_EQ(ReadAll(target), body);
}

TEST_F(AttachDownload, ProgressIsSeenWhileTheBytesMoveAndOnlyThePartFileExists)
{
    server.Put("big", std::string(50000, 'x'));
    server.HoldAfter("big", 20000);
    std::wstring target = dir + L"\\big.dat";
    CFileQueryID query;
    ASSERT_TRUE(Start(L"big", target, query));

    FiileItem_Info* info = AllocFileItem_Info();
    ASSERT_TRUE(PumpUntil([&] {
        return CQorViewMgr::Instance()->GetDownloadFileInfo(&query, info) == 0 && info->llBytesDone == 20000;
    }));
    EXPECT_EQ(info->nState, FILEITEM_STATE_RUNNING);
    EXPECT_EQ(info->llFileSize, 50000);
    EXPECT_TRUE(Exists(target + L".part"));
    EXPECT_FALSE(Exists(target));
    ASSERT_FALSE(events.events.empty());
    EXPECT_EQ(events.events.front().code, FCN_STARTED);

    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.Last().code, FCN_FILE_DONE);
    EXPECT_EQ(ReadAll(target), std::string(50000, 'x'));
    FreeFileItem_Info(info);
}

TEST_F(AttachDownload, CancelStopsTheTransferAndLeavesNoFile)
{
    server.Put("slow", std::string(30000, 'y'));
    server.HoldAfter("slow", 1000);
    std::wstring target = dir + L"\\slow.dat";
    CFileQueryID query;
    ASSERT_TRUE(Start(L"slow", target, query));
    ASSERT_TRUE(PumpUntil([&] { return server.Holding(); }));

    GUID guid = Utilities::StrToGuid(kMsgId);
    EXPECT_TRUE(CQorViewMgr::Instance()->CancelDownload(&query, events.hwnd, guid, 1, 0));
    ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.Last().code, FCN_CANCELLED);
    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(Exists(target + L".part"));
}

TEST_F(AttachDownload, AMissingFileOrADroppedConnectionFailsWithoutAFile)
{
    server.Put("cut", std::string(5000, 'z'));
    server.DropAfter("cut", 2000);
    const struct {
        const wchar_t* key;
        const wchar_t* name;
    } cases[] = {{L"absent", L"absent.txt"}, {L"cut", L"cut.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name);
        events.events.clear();
        std::wstring target = dir + L"\\" + c.name;
        CFileQueryID query;
        ASSERT_TRUE(Start(c.key, target, query));
        ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));
        EXPECT_EQ(events.Last().code, FCN_FILE_FAILED);
        EXPECT_EQ(events.Last().name, c.name);
        EXPECT_FALSE(Exists(target));
        EXPECT_FALSE(Exists(target + L".part"));
    }
}

TEST_F(AttachDownload, NothingStartsForAFolderAnAddressThatMayNotBeFetchedOrNoTarget)
{
    Received(Url(server, L"k"));
    CQorViewMgr* mgr = CQorViewMgr::Instance();
    CFileQueryID query;
    std::wstring target = dir + L"\\x";
    const CString origin(Origin(server).c_str()), url(Url(server, L"k").c_str());
    const struct {
        const wchar_t* what;
        CString host, key;
        int kind;
        const wchar_t* msgId;
        std::wstring target;
    } kCases[] = {
        {L"a folder", origin, url, 2, kMsgId, target},
        {L"no message", origin, url, 1, L"", target},
        {L"no target", origin, url, 1, kMsgId, L""},
        {L"no file host", L"", url, 1, kMsgId, target},
        {L"another file host than the address's", L"http://127.0.0.1:1", url, 1, kMsgId, target},
        // Taken from a body as it stands, not from the files the message brought.
        {L"an address the message did not bring", origin, Url(server, L"elsewhere").c_str(), 1, kMsgId, target},
        {L"plain HTTP to another machine", L"http://files.example.com", L"http://files.example.com/file/k", 1, kMsgId, target},
        {L"not HTTP", L"ftp://files.example.com", L"ftp://files.example.com/file/k", 1, kMsgId, target},
    };
    for (const auto& c : kCases) {
        EXPECT_FALSE(mgr->DownloadAttach(c.host, c.key, c.kind, events.hwnd, c.msgId, c.target.c_str(), &query)) << c.what;
        EXPECT_FALSE(query.IsSet()) << c.what;
    }
    FiileItem_Info* info = AllocFileItem_Info();
    EXPECT_EQ(mgr->GetDownloadFileInfo(&query, info), -1);
    FreeFileItem_Info(info);
    EXPECT_TRUE(server.Paths().empty());
}

// An address on this computer that someone sent is refused, unless the account's own server is
// here too, and then plain HTTP only to that server's host: the transfer fails with its reason,
// without a file, and the service on this computer it named sees no connection at all, whether
// the address names this computer or a name that resolves to it.
TEST_F(AttachDownload, AnAddressOnThisComputerIsRefusedAndItsServiceSeesNothing)
{
    LoopbackServer service; // a service of the user's own computer
    const std::wstring port = std::to_wstring(service.Port());
    const struct {
        std::wstring url;
        const wchar_t* ownServer;
    } kCases[] = {
        {L"http://127.0.0.1:" + port + L"/report.pdf", L"localhost"}, // the test set-up, another host
        {L"http://127.0.0.1:" + port + L"/report.pdf", L"im.example.com"},
        {L"http://localhost:" + port + L"/report.pdf", L"im.example.com"},
        {L"https://127.0.0.1:" + port + L"/report.pdf", L"im.example.com"},
        {L"https://127.1:" + port + L"/report.pdf", L"im.example.com"}, // a name of this computer
        {L"https://[::ffff:127.0.0.1]:" + port + L"/report.pdf", L"im.example.com"},
        {L"https://127.0.0.1:" + port + L"/report.pdf", L""}, // no sign-in yet
    };
    int n = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.url.begin(), c.url.end()));
        FileClient_SetNetwork(0, 0, nullptr, 0, nullptr, nullptr, c.ownServer);
        const std::wstring msgId = L"{6F9619FF-8B86-D011-B42D-00C04FC964" + std::to_wstring(10 + n) + L"}";
        Received(c.url, msgId.c_str());
        CHttpAddress address;
        ASSERT_TRUE(address.Parse(c.url));
        const std::wstring target = dir + L"\\report" + std::to_wstring(n++) + L".pdf";
        events.events.clear();
        CFileQueryID query;
        ASSERT_TRUE(CQorViewMgr::Instance()->DownloadAttach(address.Origin().c_str(), c.url.c_str(), 1, events.hwnd,
                                                            msgId.c_str(), target.c_str(), &query));
        ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));
        EXPECT_EQ(events.Last().code, FCN_FILE_FAILED);
        EXPECT_EQ(events.Last().result, static_cast<DWORD>(FCR_BAD_ADDRESS));
        EXPECT_FALSE(Exists(target));
        EXPECT_FALSE(Exists(target + L".part"));
    }
    EXPECT_EQ(service.Connections(), 0);
    EXPECT_FALSE(CQorViewMgr::Instance()->GetFileErrorText(FCR_BAD_ADDRESS).IsEmpty());
}

// A message of another client has an id of any form: its transfer is known by a GUID made from it,
// the same each time.
TEST_F(AttachDownload, AMessageWhoseIdIsNoGuidGetsATransferGuidOfItsOwn)
{
    server.Put("k", "body");
    CFileQueryID query;
    ASSERT_TRUE(Start(L"k", dir + L"\\k.txt", query, L"phone-1a2b"));
    ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.Last().code, FCN_FILE_DONE);
    EXPECT_TRUE(::IsEqualGUID(events.Last().guid, Utilities::TransferGuid(L"phone-1a2b")));
    EXPECT_FALSE(::IsEqualGUID(events.Last().guid, Utilities::TransferGuid(L"phone-1a2c")));
    EXPECT_FALSE(::IsEqualGUID(events.Last().guid, GUID_NULL));
    EXPECT_TRUE(::IsEqualGUID(Utilities::TransferGuid(kMsgId), Utilities::StrToGuid(kMsgId))) << "a GUID stays itself";
}

// A redirect is followed only to the same host; to another host or away from HTTP it fails the
// transfer without a file.
TEST_F(AttachDownload, RedirectsAreFollowedOnlyToTheSameHost)
{
    server.Put("moved-here", "the moved body");
    const std::string port = server.Host().substr(server.Host().find(':'));
    const struct {
        const char* location;
        int end;
        DWORD result;
    } kCases[] = {
        {"/file/moved-here", FCN_FILE_DONE, FCR_OK},
        {"http://localhost" , FCN_FILE_FAILED, FCR_REDIRECT_REFUSED}, // another name is another host
        {"file:///C:/windows/win.ini", FCN_FILE_FAILED, FCR_REDIRECT_REFUSED},
        {"self", FCN_FILE_FAILED, FCR_REDIRECT_REFUSED}, // round and round
    };
    int n = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.location);
        const std::string key = "redirect-" + std::to_string(n);
        std::string location = c.location;
        if (location == "http://localhost")
            location += port + "/file/moved-here";
        else if (location == "self")
            location = "/file/" + key;
        server.Redirect(key, location);
        events.events.clear();
        const std::wstring target = dir + L"\\moved" + std::to_wstring(n++) + L".txt";
        CFileQueryID query;
        ASSERT_TRUE(Start(std::wstring(key.begin(), key.end()).c_str(), target, query));
        ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));
        EXPECT_EQ(c.end, events.Last().code);
        EXPECT_EQ(c.result, events.Last().result);
        EXPECT_EQ(c.end == FCN_FILE_DONE ? "the moved body" : "", ReadAll(target));
        EXPECT_FALSE(Exists(target + L".part"));
    }
}

// A file at the target when the transfer starts is one the user agreed to replace: it stays as
// it was until the new file is complete, and a cancel leaves it as it was. A file that appears at
// the target while the transfer runs is someone else's: the transfer fails and leaves it alone.
TEST_F(AttachDownload, ATargetIsReplacedOnlyWhenAgreedAndOnlyByTheCompleteFile)
{
    const std::string body(30000, 'n');
    enum Step { kFinish, kCancel, kAnotherFileAppears };
    const struct {
        const char* what;
        const char* before; // the file at the target when the transfer starts, if any
        Step step;
        int end;
        std::string after;
    } cases[] = {
        {"agreed and finished", "the user's old copy", kFinish, FCN_FILE_DONE, body},
        {"agreed and cancelled", "the user's old copy", kCancel, FCN_CANCELLED, "the user's old copy"},
        {"someone else's appears", nullptr, kAnotherFileAppears, FCN_FILE_FAILED, "someone else's"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.events.clear();
        const std::wstring target = dir + L"\\target" + std::to_wstring(n++) + L".doc";
        if (c.before)
            std::ofstream(target.c_str()) << c.before;
        FileServer held; // a server holds once: one per case
        held.Put("file", body);
        held.HoldAfter("file", 1000);
        CFileQueryID query;
        Received(Url(held, L"file"));
        ASSERT_TRUE(CQorViewMgr::Instance()->DownloadAttach(Origin(held).c_str(), Url(held, L"file").c_str(), 1, events.hwnd,
                                                            kMsgId, target.c_str(), &query));
        ASSERT_TRUE(PumpUntil([&] { return held.Holding(); }));
        if (c.before)
            EXPECT_EQ(ReadAll(target), c.before) << "untouched while the new file is partial";
        if (c.step == kCancel)
            EXPECT_TRUE(CQorViewMgr::Instance()->CancelDownload(&query, events.hwnd, Utilities::StrToGuid(kMsgId), 1, 0));
        else if (c.step == kAnotherFileAppears)
            std::ofstream(target.c_str()) << "someone else's";
        held.Release();
        ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));
        EXPECT_EQ(c.end, events.Last().code);
        EXPECT_EQ(c.after, ReadAll(target));
        EXPECT_FALSE(Exists(target + L".part"));
        ASSERT_TRUE(PumpUntil([] { return FileClient_GetRunningTransfers() == 0; }));
    }
}

// A partial file that is there before the transfer is not the transfer's: the transfer fails
// without writing into it or removing it.
TEST_F(AttachDownload, APartialFileThatIsAlreadyThereIsNeitherWrittenNorRemoved)
{
    server.Put("busy", "new body");
    std::wstring target = dir + L"\\busy.txt";
    std::ofstream((target + L".part").c_str()) << "mine";
    CFileQueryID query;
    ASSERT_TRUE(Start(L"busy", target, query));
    ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));
    EXPECT_EQ(events.Last().code, FCN_FILE_FAILED);
    EXPECT_EQ(ReadAll(target + L".part"), "mine");
    EXPECT_FALSE(Exists(target));
}

// The client forgets what has ended: after many transfers it knows only the last few.
TEST_F(AttachDownload, EndedTransfersAreForgotten)
{
    server.Put("small", "small body");
    for (int i = 0; i < 24; ++i) {
        events.events.clear();
        CFileQueryID query;
        ASSERT_TRUE(Start(L"small", dir + L"\\small" + std::to_wstring(i) + L".txt", query));
        ASSERT_TRUE(PumpUntil([&] { return events.Ended(); }));
    }
    ASSERT_TRUE(PumpUntil([] { return FileClient_GetRunningTransfers() == 0; }));
    EXPECT_LE(FileClient_GetKnownTransfers(), 16);
    EXPECT_GE(FileClient_GetKnownTransfers(), 1) << "the last ones still answer a late query";
}
