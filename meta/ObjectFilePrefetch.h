#pragma once
// Reads, unpacks and parses the configuration's object files ahead of the
// catalogue, on worker threads, in the order the catalogue will ask for them.
// Unpacking and parsing thousands of files is most of a configuration's
// loading time; the catalogue itself still takes the files one by one, in
// its own order, so every name, error and registration stays as it was.
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "meta/AttributeNames.h"
#include "storage/ConfigFileSource.h"
#include "meta/MetaKinds.h"
#include "meta/ParsedConfigFile.h"

namespace morvane {

class TObjectFilePrefetch final : public IConfigFileSource {
public:
    // names: the files in the order they will be taken. The source must
    // allow concurrent ReadFile calls once one call has returned.
    // With wanted, the names of those parts of each file are gathered too
    // (AttributePairs), by whoever parses the file. With kinds (one per
    // name) the workers also build each file's object and let the file go.
    // Once a stop is asked the workers take no further file: the one they
    // hold is their last.
    TObjectFilePrefetch(IConfigFileSource& source, std::vector<std::string> names, unsigned threads,
                        const TGuidSet* wanted = nullptr, std::stop_token stop = {},
                        std::vector<const TMetaKindInfo*> kinds = {});
    ~TObjectFilePrefetch() override;
    TObjectFilePrefetch(const TObjectFilePrefetch&) = delete;
    TObjectFilePrefetch& operator=(const TObjectFilePrefetch&) = delete;

    // Files asked for out of the expected order go to the source directly.
    std::optional<std::vector<uint8_t>> ReadFile(std::string_view name) override { return source_.ReadFile(name); }

    // The next expected file, read (with kinds, its object built; with a
    // wanted set, its wanted parts' names gathered); false for any other
    // name. Rethrows what reading the file or building its object threw.
    bool TakeParsed(std::string_view name, TParsedConfigFile& parsed) override;

    // Files handed over so far: parsed on the catalogue's thread, parsed by
    // the worker threads, and how many distinct workers parsed those.
    struct TServed {
        std::size_t InTurn = 0;
        std::size_t ByWorkers = 0;
        std::size_t Workers = 0;
    };
    TServed Served() const;

private:
    struct TSlot {
        bool ready = false;
        bool missing = false;
        std::unique_ptr<TConfigFile> file;
        std::unique_ptr<TMetaObject> object;
        TAttributePairs attributes;
        std::exception_ptr error;
        std::thread::id parsedBy;
    };
    void Work();
    static constexpr std::size_t kBatch = 16; // files a worker claims at once
    // Files read on the calling thread before deciding whether threads pay off,
    // and the average size from which they do.
    static constexpr std::size_t kProbe = 32;
    static constexpr std::size_t kWorthyFileSize = std::size_t{32} * 1024;
    // Text of the files read ahead, at most.
    static constexpr std::size_t kAheadBytes = 6u << 20;
    // Objects built ahead, at most, and the files a worker claims at once
    // then: about kObjectBatchBytes of text, so that a claim of many small
    // files costs as little as one of a few large ones. Workers that build
    // the objects too pay off from a smaller average file.
    static constexpr std::size_t kObjectWindow = 4096;
    static constexpr std::size_t kObjectBatch = 64;
    static constexpr std::size_t kObjectBatchBytes = std::size_t{128} * 1024;
    static constexpr std::size_t kWorthyObjectFileSize = 1024;

    IConfigFileSource& source_;
    const TGuidSet* wanted_;
    std::stop_token cancel_;
    // Wakes the workers and the catalogue when a stop is asked.
    std::optional<std::stop_callback<std::function<void()>>> onCancel_;
    std::vector<std::string> names_;
    std::vector<const TMetaKindInfo*> kinds_;
    std::vector<TSlot> slots_;
    std::size_t window_;
    std::size_t batch_ = kBatch; // files a worker claims at once
    std::size_t claimed_ = 0;    // next slot a worker takes
    std::size_t consumed_ = 0;   // next slot the catalogue takes
    bool stop_ = false;
    unsigned threads_;
    std::size_t probedBytes_ = 0;
    TServed served_;
    std::vector<std::thread::id> servedBy_; // the workers whose files were handed over
    mutable std::mutex m_;
    std::condition_variable workCv_;  // workers wait for room in the window
    std::condition_variable readyCv_; // the catalogue waits for its next file
    std::vector<std::thread> workers_;
};

} // namespace morvane
