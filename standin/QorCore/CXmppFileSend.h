#pragma once
// One message of the user's with files, on its way: each file is put on the server's upload
// service (XEP-0363; found through service discovery: the domain itself, else the first of its
// items that offers it), and then the message goes out with the files' addresses, all on a thread
// of its own, so that neither the program nor the session's reading waits for the bytes. The
// message goes only once every file is on the server, and never with a local path; what went
// wrong first (no service, a file over its limit or refused, a failed upload, a file that cannot
// be read, the session gone) ends it. The outcome goes to the view library as the notice
// kQorNoticeFilesSent (QorSharedFiles.h), and a failure to the core's log as well.
#include "platform/QorCore/IQorMsg.h"
#include "standin/QorCore/CXmppIqRouter.h"
#include "standin/QorCore/CXmppSession.h"
#include "standin/QorCore/CXmppStanzaMap.h"
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CXmppContactEvents;

class CXmppFileSend {
public:
    // What a sending shares with the client that started it, which may go first: once its session
    // is stopped (cancelled), nothing more is sent, and an upload under way stops; once the client
    // itself is gone, contacts is null.
    struct Link {
        std::mutex lock;
        CXmppContactEvents* contacts = nullptr; // not owned
        volatile LONG cancelled = 0;
    };
    struct Job {
        std::shared_ptr<CXmppSession> session;
        std::shared_ptr<CXmppIqRouter> router;
        std::shared_ptr<Link> link;
        std::string domain; // the account's
        std::string id;     // the stanza id the message goes under
        DWORD answerMs = kXmppAnswerMs;
    };

    // Starts sending pMsg (a reference is taken for the thread); false when the thread could not
    // be started (nothing is sent, nothing told).
    static bool Start(const Job& job, IQorMsg* pMsg);

private:
    struct Local {
        std::wstring path, name;
        long long size = 0;
    };
    struct Outcome {
        int result = 0;                // QorFileSendResult
        std::wstring file;             // the file concerned
        std::wstring detail;
        long how = 0, status = 0;      // of a failed upload
        std::vector<std::string> urls; // of a message that went out
    };

    static Outcome Failed(int result, const std::wstring& file, const std::wstring& detail = std::wstring());
    static void Run(const Job& job, IQorMsg* pMsg);
    static Outcome Send(const Job& job, IQorMsg* pMsg);
    // The upload service of the domain and its limit (-1 none); false when there is none.
    static bool FindService(const Job& job, std::string& service, long long& maxSize);
    static void Tell(const Job& job, const Outcome& outcome);
};
