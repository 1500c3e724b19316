#pragma once
// A file server on loopback for the attachment downloads and uploads: "GET /file/<key>" answers
// the bytes put under that key with their Content-Length, any other path or key 404; "PUT
// /file/<key>" keeps the body it is sent under that key (201). A file can be held after some of
// its bytes until the test releases it (a transfer caught in the middle), cut off after some bytes
// with the connection closed (a dropped transfer), or answered with a redirect.
#include "platform/FileClient/FileClientTransfer.h"
#include "tests/support/LoopbackServer.h"
#include <condition_variable>
#include <map>

namespace testsupport {

// The file-transfer client's network while a test's files come from a server on this computer:
// no proxy, and the account's own server on this computer, at 127.0.0.1 where the FileServers
// are (so plain HTTP to them is allowed, as it is in that set-up alone); no own server again
// afterwards.
class LocalServerNetwork {
public:
    explicit LocalServerNetwork(const wchar_t* ownServer = L"127.0.0.1")
    {
        FileClient_SetNetwork(0, 0, nullptr, 0, nullptr, nullptr, ownServer);
    }
    ~LocalServerNetwork() { FileClient_SetNetwork(0, 0, nullptr, 0, nullptr, nullptr, nullptr); }
    LocalServerNetwork(const LocalServerNetwork&) = delete;
    LocalServerNetwork& operator=(const LocalServerNetwork&) = delete;
};

class FileServer {
public:
    FileServer();
    ~FileServer();

    // key as it stands in the address (percent-encoded where the client encodes).
    void Put(const std::string& key, const std::string& body);
    void HoldAfter(const std::string& key, size_t bytes);
    void DropAfter(const std::string& key, size_t bytes);
    // GET of the key answers 302 with this Location.
    void Redirect(const std::string& key, const std::string& location);
    // The body of a key (what a PUT left there); empty when none.
    std::string Body(const std::string& key) const;
    // The head of the last request for a key (its request line and headers); empty when none.
    std::string LastHead(const std::string& key) const;
    // Lets a held answer go on (and every later one pass).
    void Release();
    // True while an answer is held after its first bytes.
    bool Holding() const;
    bool Ok() const { return server_.Ok(); }
    // "127.0.0.1:<port>", the form a message's file host has.
    std::string Host() const;
    std::vector<std::string> Paths() const;

private:
    struct File {
        std::string body;
        size_t holdAfter = std::string::npos;
        size_t dropAfter = std::string::npos;
        std::string location;
        std::string head;
    };
    void Handle(SOCKET s);

    mutable std::mutex lock_;
    std::condition_variable released_;
    bool release_ = false;
    bool holding_ = false;
    std::map<std::string, File> files_;
    std::vector<std::string> paths_;
    LoopbackServer server_; // last: it starts serving once the rest is built
};

} // namespace testsupport
