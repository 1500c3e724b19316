#pragma once
// The writing side of one connection of the core: what is handed to it goes out in the order
// handed, on the writer's own thread, so that nobody who sends (the program's window among them)
// ever waits for the network, and no lock is held while a write blocks. Handing something over
// never blocks: the queue is the connection's, and what it holds of the user's messages is also
// kept by stream management, so a connection that fails loses nothing the account owes.
//
// A write that fails ends the writer: nothing more goes out on that connection (a half-written
// record must not be followed by more), and the connection is told to close at once, so that the
// repair begins. The last thing handed over may be marked so: once it is written the writer ends.
#include "framework/Platform.h"
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class CXmppWriter {
public:
    // What the writer writes to.
    class IConnection {
    public:
        // Writes the data whole, blocking as long as the network takes (bounded by the socket's
        // send time-out); false when the connection failed.
        virtual bool Write(const std::string& data) = 0;
        // The data handed over with this tag (not 0) has been written.
        virtual void OnWritten(uint64_t tag) = 0;
        // A write failed: the connection is to be closed now.
        virtual void OnWriteFailed() = 0;

    protected:
        ~IConnection() = default;
    };

    CXmppWriter() = default;
    CXmppWriter(const CXmppWriter&) = delete;
    CXmppWriter& operator=(const CXmppWriter&) = delete;

    // Hands data over (tag 0: none to report); false when the writer takes nothing more (it
    // failed, or the last data was handed over). bLast: nothing is taken after it, and Run ends
    // once it is written.
    bool Post(std::string data, uint64_t tag = 0, bool bLast = false);
    // Takes nothing more, and Run ends without writing what is still queued.
    void Abandon();
    // Writes what is handed over, in order, until the last data is written, Abandon is called or
    // a write fails. Runs on the writer's thread; returns true when it ended without a failure.
    bool Run(IConnection& connection);
    // Whether Run has ended (or never began and was abandoned).
    bool HasEnded() const;
    // Bytes handed over and not yet written.
    size_t Queued() const;

private:
    struct Item {
        std::string data;
        uint64_t tag = 0;
    };

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Item> m_queue;
    size_t m_nQueuedBytes = 0;
    bool m_bClosed = false;    // takes nothing more
    bool m_bLastQueued = false; // the last data is in the queue: Run ends after it
    bool m_bAbandoned = false;
    bool m_bEnded = false;
};
