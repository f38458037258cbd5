#include "foundation/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

// Every part of every job runs exactly once, whatever the pool's size, and a job ends
// only when all its parts have.
TEST(WorkerPool, RunsEveryPartOnceAndWaitsForAll)
{
    for (unsigned workers : {1u, 2u, 4u})
    {
        WorkerPool pool(workers);
        EXPECT_EQ(pool.size(), workers);
        for (size_t parts : {size_t(0), size_t(1), size_t(3), size_t(100)})
        {
            for (int job = 0; job < 50; ++job)
            {
                std::vector<std::atomic<int>> runs(parts);
                pool.run(parts, [&](size_t part) { runs[part].fetch_add(1); });
                for (size_t part = 0; part < parts; ++part)
                    ASSERT_EQ(runs[part].load(), 1) << workers << " workers, part " << part << " of " << parts;
            }
        }
    }
}

// With two workers, two parts that each wait for the other can only finish side by side.
TEST(WorkerPool, PartsRunSideBySide)
{
    WorkerPool pool(2);
    std::atomic<int> arrived = 0;
    pool.run(2, [&](size_t) {
        arrived.fetch_add(1);
        while (arrived.load() < 2)
            std::this_thread::yield();
    });
    EXPECT_EQ(arrived.load(), 2);
}
