#pragma once
// Scratch space kept per thread and per place of use. The table building
// reads a header page for every object and a run of pages for every scan on
// eight threads at once; a fresh buffer each time is allocated, zeroed and
// freed, and a block above the mapping limit (see TuneAllocator) is mapped
// and unmapped every time. A thread that has needed n bytes here once gets
// them again without any of that.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

// Where the room is kept: per thread, where the platform's thread-local
// objects are sound. With the MinGW-w64 runtime, thread_local objects that
// free memory at a thread's end crashed the window's test of the page map
// now and then (its worker thread ending), so there each use gets room of
// its own, as a local object.
#if defined(_WIN32)
#define MORVANE_THREAD_ROOM
#else
#define MORVANE_THREAD_ROOM thread_local
#endif

namespace morvane {

// Bytes for one use at a time, left as the last use wrote them (never
// cleared). What a thread keeps is capped: room above the keep given at
// construction (4 MB unless said) is given back at the end of the use that
// needed it.
class TThreadScratch {
public:
    static constexpr std::size_t kKeepBytes = std::size_t{4} << 20;

    explicit TThreadScratch(std::size_t keep = kKeepBytes) : keep_(keep) {}

    // The buffer of one use; hands the space back when it ends.
    class TUse {
    public:
        TUse(TThreadScratch& owner, std::size_t n) : owner_(owner) { Grow(n, 0); }
        ~TUse() {
            if (owner_.size_ > owner_.keep_) {
                owner_.bytes_.reset();
                owner_.size_ = 0;
            }
        }
        TUse(const TUse&) = delete;
        TUse& operator=(const TUse&) = delete;
        // n bytes from here on, the first keep of them as they were.
        void Grow(std::size_t n, std::size_t keep) {
            if (owner_.size_ < n) {
                // Not value-initialised: every byte is written before it is read.
                std::unique_ptr<uint8_t[]> grown(new uint8_t[n]);
                if (keep) std::memcpy(grown.get(), owner_.bytes_.get(), keep);
                owner_.bytes_ = std::move(grown);
                owner_.size_ = n;
            }
            bytes_ = std::span<uint8_t>(owner_.bytes_.get(), n);
        }
        std::span<uint8_t> Bytes() const { return bytes_; }
        uint8_t* Data() const { return bytes_.data(); }
        std::size_t Size() const { return bytes_.size(); }
        uint8_t& operator[](std::size_t i) const { return bytes_[i]; }

    private:
        TThreadScratch& owner_;
        std::span<uint8_t> bytes_;
    };

private:
    std::unique_ptr<uint8_t[]> bytes_;
    std::size_t size_ = 0;
    std::size_t keep_;
};

// A list of 32-bit values (page numbers) for one use at a time, emptied at
// the start of each use; its room is kept between uses up to kKeepItems.
class TThreadList {
public:
    static constexpr std::size_t kKeepItems = std::size_t{1} << 20;

    class TUse {
    public:
        explicit TUse(TThreadList& owner) : owner_(owner) { owner_.items_.clear(); }
        ~TUse() {
            if (owner_.items_.capacity() > kKeepItems) std::vector<uint32_t>().swap(owner_.items_);
        }
        TUse(const TUse&) = delete;
        TUse& operator=(const TUse&) = delete;
        std::vector<uint32_t>& Items() const { return owner_.items_; }

    private:
        TThreadList& owner_;
    };

private:
    std::vector<uint32_t> items_;
};

} // namespace morvane
