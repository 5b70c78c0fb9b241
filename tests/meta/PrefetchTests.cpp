// Object files read ahead on worker threads: the catalogue must come out
// exactly as when every file is read in turn, errors included.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "lowlevel/Cancel.h"
#include "meta/MetaError.h"
#include "meta/ObjectFilePrefetch.h"
#include "tests/meta/TestConfig.h"

using namespace morvane;
using namespace morvane::testing;

namespace {
// Many catalogs and documents whose files are large enough for the threads.
ConfigFiles LargeConfig(std::size_t objects) {
    ConfigBuilder b;
    for (std::size_t i = 0; i < objects; ++i) {
        ConfigObject o("Объект" + std::to_string(i), fixtures::MakeGuid(uint32_t(5000 + i)));
        if (i % 3 == 0) o.tabularSections = {{"Строки" + std::to_string(i), fixtures::MakeGuid(uint32_t(90000 + i))}};
        b.Add(i % 2 ? ConfigKind::Catalogs : ConfigKind::Documents, o);
    }
    ConfigFiles files = b.Build();
    for (auto& [name, bytes] : files.files)
        if (name != "root" && name != files.mainFileName) bytes.insert(bytes.end(), 40 * 1024, ' ');
    return files;
}

std::string Names(const TMetaInfoMngr& m) {
    std::string out;
    for (std::size_t i = 0; i < m.Names().Count(); ++i) out += m.Names().Line(i) + "\n";
    for (std::size_t i = 0; i < m.Owners().Count(); ++i) out += m.Owners().Line(i) + "\n";
    return out;
}
} // namespace

TEST(Prefetch, SameCatalogueWithAndWithoutThreads) {
    const ConfigFiles files = LargeConfig(300);
    MapFileSource one(files.files), many(files.files);
    auto sequential = MakeManager(files, one, 1);
    auto threaded = MakeManager(files, many, 6);
    EXPECT_EQ(Names(*sequential), Names(*threaded));
    EXPECT_EQ(threaded->Documents().Count(), 150u);
    EXPECT_EQ(DisplayName(*threaded, fixtures::MakeGuid(90000 + 297)),
              "Справочники.Объект297.ТабличныеЧасти.Строки297");
    for (const auto& [name, reads] : many.AllReads()) EXPECT_EQ(reads, 1) << name;
}

TEST(Prefetch, AMissingFileFailsAsItWouldInTurn) {
    ConfigFiles files = LargeConfig(200);
    files.files.erase(fixtures::MakeGuid(5000 + 151));
    MapFileSource source(files.files);
    try {
        MakeManager(files, source, 6);
        ADD_FAILURE() << "no error";
    } catch (const EMetaError& e) {
        EXPECT_NE(std::string(e.what()).find(fixtures::MakeGuid(5000 + 151)), std::string::npos) << e.what();
    }
}

// The workers build the objects too: a file that breaks while its object is
// built fails the catalogue at its turn with the message reading in turn gives.
TEST(Prefetch, AnObjectThatFailsOnAWorkerFailsAsItWouldInTurn) {
    struct Damage {
        const char* what;
        std::string (*apply)(std::string);
        const char* message; // how the message begins
    };
    const Damage damages[] = {
        {"braces that do not parse", [](std::string text) { return "}" + text; }, "Ошибка разбора метаданных"},
        {"no name node", [](std::string) { return std::string("{1,{2}}"); }, "Wrong index"},
        {"a name that does not split", [](std::string) { return std::string("{1,{{{+x,y,z}}}}"); },
         "Неверный символ в потоке: [+]"},
        {"an empty file", [](std::string) { return std::string(); }, "Пустой файл объекта конфигурации ["},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        ConfigFiles files = LargeConfig(200);
        auto& bytes = files.files.at(fixtures::MakeGuid(5000 + 151));
        const std::string damaged = d.apply(std::string(bytes.begin(), bytes.end()));
        bytes.assign(damaged.begin(), damaged.end());
        std::string messages[2];
        for (const unsigned threads : {1u, 6u}) {
            MapFileSource source(files.files);
            try {
                MakeManager(files, source, threads);
                ADD_FAILURE() << "no error with " << threads << " threads";
            } catch (const std::exception& e) {
                messages[threads > 1] = e.what();
            }
        }
        EXPECT_EQ(messages[0].rfind(d.message, 0), 0u) << messages[0];
        EXPECT_EQ(messages[1], messages[0]);
    }
}

namespace {
// The object files of a configuration, in the order of its map.
std::vector<std::string> ObjectFileNames(const ConfigFiles& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files.files)
        if (name != "root" && name != files.mainFileName) names.push_back(name);
    return names;
}

// Counts the reads made off the thread that made the source and the threads
// that made them. With meet, the first such read waits (a few seconds at
// most) until a second thread reads too, so that every worker takes part
// however the system schedules them; a single worker only loses that wait.
class TThreadsSource final : public IConfigFileSource {
public:
    TThreadsSource(const std::map<std::string, std::vector<std::uint8_t>>& files, bool meet)
        : inner_(files), meet_(meet), own_(std::this_thread::get_id()) {}

    std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view name) override {
        const std::thread::id id = std::this_thread::get_id();
        if (id != own_) {
            std::unique_lock lock(m_);
            ++offOwn_;
            if (std::find(threads_.begin(), threads_.end(), id) == threads_.end()) threads_.push_back(id);
            cv_.notify_all();
            if (meet_ && !met_) {
                cv_.wait_for(lock, std::chrono::seconds(10), [&] { return threads_.size() >= 2; });
                met_ = true;
            }
        }
        return inner_.ReadFile(name);
    }

    std::size_t OffOwnThread() const {
        std::lock_guard lock(m_);
        return offOwn_;
    }
    std::size_t Threads() const {
        std::lock_guard lock(m_);
        return threads_.size();
    }

private:
    MapFileSource inner_;
    const bool meet_;
    const std::thread::id own_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::size_t offOwn_ = 0;
    std::vector<std::thread::id> threads_;
    bool met_ = false;
};
} // namespace

// The read-ahead hands every file over parsed, and once the first files
// prove large its worker threads parse the rest: several of them when it
// has several. Few or small files stay on the catalogue's thread.
TEST(Prefetch, WorkersServeTheFilesOnceTheyProveLarge) {
    const ConfigFiles large = LargeConfig(200);
    const ConfigFiles few = LargeConfig(20);
    const ConfigFiles small = [] {
        ConfigBuilder b;
        for (std::size_t i = 0; i < 200; ++i)
            b.Add(ConfigKind::Catalogs,
                  ConfigObject("Объект" + std::to_string(i), fixtures::MakeGuid(uint32_t(5000 + i))));
        return b.Build();
    }();
    struct Case {
        const char* what;
        const ConfigFiles& files;
        unsigned threads;
        bool byWorkers;
        std::size_t workers; // at least
    };
    const Case cases[] = {
        {"four threads, many large files", large, 4, true, 2},
        {"one thread", large, 1, true, 1},
        {"fewer files than the first probe", few, 4, false, 0},
        {"small files", small, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> names = ObjectFileNames(c.files);
        TThreadsSource source(c.files.files, c.workers > 1);
        TObjectFilePrefetch prefetch(source, names, c.threads);
        TParsedConfigFile other;
        EXPECT_FALSE(prefetch.TakeParsed("no such file", other)); // not the next one: not taken
        for (const std::string& name : names) {
            TParsedConfigFile parsed;
            ASSERT_TRUE(prefetch.TakeParsed(name, parsed)) << name;
            ASSERT_TRUE(parsed.File && parsed.File->View().HasRoot()) << name;
            EXPECT_FALSE(parsed.Missing);
            EXPECT_FALSE(parsed.Attributes); // nothing wanted
        }
        const TObjectFilePrefetch::TServed served = prefetch.Served();
        EXPECT_EQ(served.InTurn + served.ByWorkers, names.size());
        EXPECT_EQ(served.ByWorkers, source.OffOwnThread());
        if (c.byWorkers) {
            EXPECT_GT(served.InTurn, 0u);
            EXPECT_GT(served.ByWorkers, names.size() / 2);
            EXPECT_GE(served.Workers, c.workers);
            EXPECT_LE(served.Workers, c.threads);
            EXPECT_EQ(served.Workers, source.Threads());
        } else {
            EXPECT_EQ(served.ByWorkers, 0u);
            EXPECT_EQ(served.Workers, 0u);
        }
    }
}

// The catalogue takes its files from the read-ahead's workers when it has
// threads to give, and reads every file itself with 1 or 0.
TEST(Prefetch, TheCatalogueTakesItsFilesFromTheWorkers) {
    const ConfigFiles files = LargeConfig(200);
    MapFileSource plain(files.files);
    const std::string expected = Names(*MakeManager(files, plain, 1));
    for (const unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        TThreadsSource source(files.files, threads > 1);
        const TMetaInfoMngr m(ConfigTextFromUtf8(files.MainText()), source, nullptr, threads);
        EXPECT_EQ(Names(m), expected);
        if (threads > 1) {
            EXPECT_GT(source.OffOwnThread(), ObjectFileNames(files).size() / 2);
            EXPECT_GE(source.Threads(), 2u);
        } else {
            EXPECT_EQ(source.OffOwnThread(), 0u);
        }
    }
}

namespace {
// Asks for a stop while serving read number stopAt (from any thread) and
// counts every read.
class TStopAtRead final : public IConfigFileSource {
public:
    TStopAtRead(const std::map<std::string, std::vector<std::uint8_t>>& files, std::stop_source stop,
                std::size_t stopAt)
        : inner_(files), stop_(std::move(stop)), stopAt_(stopAt) {}
    std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view name) override {
        if (++reads_ == stopAt_) stop_.request_stop();
        return inner_.ReadFile(name);
    }
    std::size_t Reads() const { return reads_; }

private:
    MapFileSource inner_;
    std::stop_source stop_;
    std::size_t stopAt_;
    std::atomic<std::size_t> reads_{0};
};
} // namespace

// A stop while the catalogue is built ends it with EAnalysisCancelled, and
// every thread takes at most the file it holds after the stop.
TEST(Prefetch, AStopEndsTheCatalogueWithinAFilePerThread) {
    const ConfigFiles files = LargeConfig(300);
    for (const unsigned threads : {1u, 4u}) {
        for (const std::size_t at : {std::size_t(1), std::size_t(20), std::size_t(40), std::size_t(250)}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", stop at read " + std::to_string(at));
            std::stop_source stop;
            TStopAtRead source(files.files, stop, at);
            EXPECT_THROW(
                TMetaInfoMngr(ConfigTextFromUtf8(files.MainText()), source, nullptr, threads, stop.get_token()),
                EAnalysisCancelled);
            EXPECT_LE(source.Reads(), at + threads);
        }
    }
    // Asked before it starts: no file is read.
    std::stop_source stop;
    stop.request_stop();
    TStopAtRead source(files.files, stop, 0);
    EXPECT_THROW(TMetaInfoMngr(ConfigTextFromUtf8(files.MainText()), source, nullptr, 4, stop.get_token()),
                 EAnalysisCancelled);
    EXPECT_EQ(source.Reads(), 0u);
}
