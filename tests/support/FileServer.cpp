/*
 * Serves test files over HTTP on loopback: the test configures entries in files_ by key, and
 * Handle, the LoopbackServer callback for each socket, answers one request on it and returns. A
 * PUT under /file/ stores the received body and the request head. Any other request reads the
 * entry under the same lock and then answers 302, 404, or 200 with the body, which may be cut off
 * or paused partway. lock_ guards every field that the test and Handle share. Release wakes a
 * paused answer through released_, and release_ then stays set, so later holds never wait.
 */
#include "tests/support/FileServer.h"
#include <chrono>
#include <cstdlib>

namespace testsupport {

FileServer::FileServer() : server_([this](SOCKET s) { Handle(s); }) {}

FileServer::~FileServer()
{
    // Releasing here lets a held answer finish before server_, the last member, is destroyed after
    // this body.
    Release();
}

void FileServer::Put(const std::string& key, const std::string& body)
{
    std::lock_guard<std::mutex> hold(lock_);
    // operator[] creates the entry when the key is new, so these setters can run in any order
    // before or after Put.
    files_[key].body = body;
}

void FileServer::HoldAfter(const std::string& key, size_t bytes)
{
    std::lock_guard<std::mutex> hold(lock_);
    files_[key].holdAfter = bytes;
}

void FileServer::DropAfter(const std::string& key, size_t bytes)
{
    std::lock_guard<std::mutex> hold(lock_);
    files_[key].dropAfter = bytes;
}

void FileServer::Redirect(const std::string& key, const std::string& location)
{
    std::lock_guard<std::mutex> hold(lock_);
    files_[key].location = location;
}

std::string FileServer::Body(const std::string& key) const
{
    std::lock_guard<std::mutex> hold(lock_);
    auto it = files_.find(key);
    // A copy is returned while the lock is held, so the caller never sees the map change under it.
    return it == files_.end() ? std::string() : it->second.body;
}

std::string FileServer::LastHead(const std::string& key) const
{
    std::lock_guard<std::mutex> hold(lock_);
    auto it = files_.find(key);
    return it == files_.end() ? std::string() : it->second.head;
}

void FileServer::Release()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        // release_ is never cleared, so after one Release every later hold returns at once from
        // its wait predicate.
        release_ = true;
    }
    released_.notify_all();
}

bool FileServer::Holding() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return holding_;
}

std::string FileServer::Host() const
{
    return "127.0.0.1:" + std::to_string(server_.Port());
}

std::vector<std::string> FileServer::Paths() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return paths_;
}

void FileServer::Handle(SOCKET s)
{
    std::string request;
    if (!RecvUntil(s, request, "\r\n\r\n"))
        return;
    // The path is the text between the first two spaces of the request line, e.g. "GET /file/a
    // HTTP/1.1" gives "/file/a".
    size_t sp = request.find(' ');
    size_t end = request.find(' ', sp + 1);
    std::string path = sp == std::string::npos ? std::string() : request.substr(sp + 1, end - sp - 1);
    const size_t headEnd = request.find("\r\n\r\n");
    const std::string prefix = "/file/";
    // A path outside /file/ gets an empty key and falls through to the 404 answer, but it is still
    // recorded in paths_.
    const bool ours = path.compare(0, prefix.size(), prefix) == 0;
    const std::string key = ours ? path.substr(prefix.size()) : std::string();
    if (ours && request.compare(0, 4, "PUT ") == 0) {
        // The body: as long as the request says, some of it maybe read with the head already.
        std::string lower = request.substr(0, headEnd);
        for (char& c : lower)
            c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
        const size_t at = lower.find("\r\ncontent-length:");
        // 17 is the length of "\r\ncontent-length:", so strtoul starts just after the colon;
        // without the header, length is 0 and only what came with the head is kept.
        const size_t length = at == std::string::npos ? 0 : std::strtoul(lower.c_str() + at + 17, nullptr, 10);
        std::string body = request.substr(headEnd + 4);
        while (body.size() < length) {
            char buffer[65536];
            const int n = ::recv(s, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            body.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            paths_.push_back(path);
            // Only body and head change, so a PUT keeps any hold, drop or redirect already set on
            // the key.
            files_[key].body = body;
            files_[key].head = request.substr(0, headEnd);
        }
        SendAll(s, "HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    File file;
    bool found = false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        paths_.push_back(path);
        if (ours) {
            auto it = files_.find(key);
            if (it != files_.end()) {
                it->second.head = request.substr(0, headEnd);
                // The entry is copied so the answer is sent without lock_ held; a held answer
                // needs the lock free for Release and Holding.
                file = it->second;
                found = true;
            }
        }
    }
    if (found && !file.location.empty()) {
        SendAll(s, "HTTP/1.1 302 Found\r\nLocation: " + file.location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    if (!found) {
        SendAll(s, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        return;
    }
    if (!SendAll(s, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                        std::to_string(file.body.size()) + "\r\nConnection: close\r\n\r\n"))
        return;
    // The first part stops at whichever limit is smallest, e.g. a 10-byte body with holdAfter 4
    // sends 4 bytes, waits, then sends the other 6.
    size_t first = file.body.size();
    if (file.holdAfter < first)
        first = file.holdAfter;
    if (file.dropAfter < first)
        first = file.dropAfter;
    if (!SendAll(s, file.body.substr(0, first)))
        return;
    // The drop check comes first, so when both limits are equal the connection is cut and never
    // held.
    if (first == file.dropAfter)
        return; // the connection closes before the announced length
    if (first == file.holdAfter) {
        std::unique_lock<std::mutex> hold(lock_);
        holding_ = true;
        // wait_for drops lock_ while it waits, so Holding can observe holding_ as true; after 20
        // seconds the rest is sent even without Release.
        released_.wait_for(hold, std::chrono::seconds(20), [this] { return release_; });
        holding_ = false;
    }
    SendAll(s, file.body.substr(first));
}

} // namespace testsupport
