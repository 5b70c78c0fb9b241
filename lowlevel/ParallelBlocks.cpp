#include "lowlevel/ParallelBlocks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace morvane {

void ParallelBlocks(std::size_t count, unsigned threads, std::size_t minBlock,
                    const std::function<void(std::size_t begin, std::size_t end)>& work) {
    if (count == 0) return;
    minBlock = std::max<std::size_t>(1, minBlock);
    // About four blocks per thread, so that one slow block does not hold the
    // others back, but none smaller than asked.
    const std::size_t block = std::max(minBlock, count / (std::size_t{std::max(threads, 1u)} * 4) + 1);
    const std::size_t blocks = (count + block - 1) / block;
    const auto used = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), blocks));
    if (used <= 1) {
        work(0, count);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::mutex m;
    std::exception_ptr failure;
    auto run = [&] {
        for (std::size_t b; (b = next.fetch_add(1)) < blocks;) {
            try {
                work(b * block, std::min(count, (b + 1) * block));
            } catch (...) {
                const std::lock_guard lock(m);
                if (!failure) failure = std::current_exception();
                next.store(blocks);
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(used - 1);
    try {
        for (unsigned t = 1; t < used; ++t) helpers.emplace_back(run);
    } catch (...) {
        // No thread to be had: the calling thread does the rest alone.
    }
    run();
    for (auto& h : helpers) h.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace morvane
