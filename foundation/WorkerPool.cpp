/*
 * Splits one job's parts among threads kept for the pool's life and the calling thread. run
 * publishes the work under m_mutex and bumps m_job; each thread then claims indices from m_next in
 * takeParts and runs each part with the lock released. The caller waits on m_done until every
 * index is claimed and m_running is back to zero, and the destructor sets m_stop, wakes all
 * threads and joins them.
 */
#include "foundation/WorkerPool.h"

#include <algorithm>

WorkerPool::WorkerPool(unsigned workers)
{
    if (workers == 0)
        workers = std::max(1u, std::thread::hardware_concurrency());
    // Starts at 1 because the thread calling run is the last worker, so workers = 1 starts no
    // thread at all.
    for (unsigned i = 1; i < workers; ++i)
        m_threads.emplace_back([this] { serve(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerPool::run(size_t parts, const std::function<void(size_t)>& work)
{
    if (parts == 0)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_work = &work;
    m_parts = parts;
    m_next = 0;
    ++m_job;
    if (parts > 1)
        m_wake.notify_all();
    takeParts(lock);
    m_done.wait(lock, [&] { return m_next == m_parts && m_running == 0; });
    m_work = nullptr;
}

void WorkerPool::serve()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    uint64_t seen = 0;
    for (;;)
    {
        m_wake.wait(lock, [&] { return m_stop || (m_job != seen && m_work && m_next < m_parts); });
        if (m_stop)
            return;
        seen = m_job;
        takeParts(lock);
    }
}

void WorkerPool::takeParts(std::unique_lock<std::mutex>& lock)
{
    while (m_next < m_parts)
    {
        const size_t part = m_next++;
        const std::function<void(size_t)>& work = *m_work;
        ++m_running;
        lock.unlock();
        work(part);
        lock.lock();
        --m_running;
    }
    if (m_running == 0)
        m_done.notify_all();
}
