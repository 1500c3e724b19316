#pragma once
// Requests that the core's own threads make of the server and of its services (service
// discovery, upload slots): an iq sent on the session, and its answer handed to the thread that
// asked, while the session's thread reads on. An answer counts only under the id it was asked
// with, and only from the address asked (the account's own server may answer a request to its
// domain without one), so that nobody else can answer in the server's place.
#include "framework/Platform.h"
#include "standin/QorCore/CXmlElement.h"
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CXmppSession;

class CXmppIqRouter {
public:
    // Reads what it needs from the answer (a result or an error), on the session's thread; what
    // it is handed lives only for the call.
    using Reader = std::function<void(const CXmlElement& answer)>;

    // Sends the iq (to strTo, with an id of the router's) on the session and waits up to
    // nTimeoutMs for its answer, which read is given. False when none came in time, or the
    // session went offline meanwhile or was not signed in.
    bool Request(CXmppSession& session, CXmlElement& iq, const std::string& strTo, const std::string& strOwnDomain,
                 DWORD nTimeoutMs, const Reader& read);
    // An inbound stanza, on the session's thread: true when it answered a pending request (and
    // was taken).
    bool OnStanza(const CXmlElement& stanza);

private:
    struct Pending {
        std::string from;     // the address asked
        bool fromOwnServer;   // the answer may come without one
        const Reader* read;
        bool answered = false;
    };
    std::mutex m_lock;
    std::condition_variable m_answered;
    std::map<std::string, Pending> m_pending; // by id
    unsigned m_nId = 0;
};
