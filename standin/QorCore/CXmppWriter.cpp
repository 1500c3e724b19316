/*
 * Queues data under one mutex and has Run write it out in order on the writer's thread. Post and
 * Abandon change the queue and flags, then wake Run through the condition variable. Run alone
 * takes items from the queue, and once m_bClosed is set Post accepts nothing more.
 */
#include "standin/QorCore/CXmppWriter.h"

bool CXmppWriter::Post(std::string data, uint64_t tag, bool bLast)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bClosed)
            return false;
        m_nQueuedBytes += data.size();
        m_queue.push_back(Item{std::move(data), tag});
        if (bLast) {
            m_bClosed = true;
            m_bLastQueued = true;
        }
    }
    m_changed.notify_all();
    return true;
}

void CXmppWriter::Abandon()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bClosed = true;
        m_bAbandoned = true;
        m_queue.clear();
        m_nQueuedBytes = 0;
    }
    m_changed.notify_all();
}

bool CXmppWriter::Run(IConnection& connection)
{
    bool ok = true;
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            // After the last data is queued, m_bLastQueued stays set, so once the queue drains the
            // wait returns at once and the empty queue ends the loop.
            m_changed.wait(lock, [this] { return m_bAbandoned || !m_queue.empty() || m_bLastQueued; });
            if (m_bAbandoned || m_queue.empty())
                break; // abandoned, or the last data went out
            item = std::move(m_queue.front());
            m_queue.pop_front();
            // Bytes leave the count when an item is taken, so Queued no longer includes the item
            // being written.
            m_nQueuedBytes -= item.data.size();
        }
        // No lock while the write blocks: whoever hands something over meanwhile only queues it.
        if (!connection.Write(item.data)) {
            ok = false;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                // The queue is dropped so that nothing follows a failed write, and later Posts
                // return false.
                m_bClosed = true;
                m_queue.clear();
                m_nQueuedBytes = 0;
            }
            connection.OnWriteFailed();
            break;
        }
        if (item.tag)
            connection.OnWritten(item.tag);
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // These flags are set however Run stops (last data written, abandoned or failed), so
        // HasEnded turns true in each case.
        m_bClosed = true;
        m_bEnded = true;
    }
    m_changed.notify_all();
    return ok;
}

bool CXmppWriter::HasEnded() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bEnded;
}

size_t CXmppWriter::Queued() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nQueuedBytes;
}
