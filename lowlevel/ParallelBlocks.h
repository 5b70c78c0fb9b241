#pragma once
// Work over a range of items split into blocks, done on several threads at
// once: the end of a run (the rows, the report's text) is otherwise one
// thread's, however many the machine has.
#include <cstddef>
#include <functional>

namespace morvane {

// Calls work(begin, end) for consecutive blocks of at least minBlock items
// covering [0, count), on up to threads threads (the calling thread is one of
// them; 1, or a count of one block, keeps everything on it). Blocks never
// overlap, so work may write to its own items without locks. What a call
// throws stops the blocks not yet begun; the first exception is rethrown here
// once every thread has ended.
void ParallelBlocks(std::size_t count, unsigned threads, std::size_t minBlock,
                    const std::function<void(std::size_t begin, std::size_t end)>& work);

} // namespace morvane
