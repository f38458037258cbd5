#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads kept for the life of their owner that run the parts of one job at a time
// beside the calling thread, so work that splits into independent parts uses every core
// without starting threads per call. Parts must not depend on one another's order.
class WorkerPool
{
public:
    // `workers` threads in all, the caller included; 0 takes one per core.
    explicit WorkerPool(unsigned workers = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Threads that run parts, the caller included.
    unsigned size() const { return static_cast<unsigned>(m_threads.size()) + 1; }

    // Runs work(part) for every part in [0, parts) and returns once all are done. One job
    // at a time; a part must not start another job on the same pool.
    void run(size_t parts, const std::function<void(size_t)>& work);

private:
    void serve();
    // Takes parts of the current job until none is left.
    void takeParts(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(size_t)>* m_work = nullptr;
    size_t m_parts = 0;
    size_t m_next = 0;
    size_t m_running = 0;
    uint64_t m_job = 0;
    bool m_stop = false;
};
