/*
 * Plans a configuration of a given number of objects, has the builder turn it into files, fills
 * those files with attributes and deflates each into a row. A table of kinds drives the plan: it
 * gives the object counts, the ranges for attribute counts and, when a packed size is asked for,
 * the weights by which that size is shared out. Planning runs on one thread with one generator.
 * Filling and packing run in parallel with a generator seeded per row, so the result does not
 * depend on how the threads interleave.
 */
#include "bench/bigdb/Configuration.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "bench/bigdb/Attributes.h"
#include "testdb/Deflate.h"
#include "bench/bigdb/Names.h"

namespace morvane::bench {

using fixtures::ConfigKind;

namespace {

struct KindMix {
    ConfigKind kind;
    const char* word;
    // The shares add up to 1000 and must not exceed it: KindCounts subtracts the counts given from
    // the total in unsigned arithmetic.
    uint32_t perMille;
    // The child section that holds the attributes ("" for kinds whose files
    // stay small), whether it holds enum values, the attribute count of a
    // plain object (lo..hi) and the share of a filled configuration.
    const char* section;
    bool enumValues;
    // A kind with an empty section needs hi and weight at 0, so that no attributes are planned for
    // it and FillSection is not called without a section.
    uint32_t lo, hi;
    double weight;
};

// Proportions of a large business configuration; catalogs take the rest.
const std::vector<KindMix>& Mix() {
    static const std::vector<KindMix> mix = {
        {ConfigKind::Documents, "Documents", 120, "45e46cbc-3e24-4165-8b7b-cc98a6f80211", false, 3, 10, 3.0},
        {ConfigKind::Catalogs, "Catalogs", 226, "cf4abea7-37b2-11d4-940f-008048da11f9", false, 2, 6, 2.0},
        {ConfigKind::Sequences, "Sequences", 2, "437488c0-35e2-11d6-a3c7-0050bae0a776", false, 1, 2, 0.3},
        {ConfigKind::InfoRegs, "InfoRegs", 250, "13134202-f60b-11d5-a3c7-0050bae0a776", false, 2, 5, 1.0},
        {ConfigKind::AccumRegs, "AccumRegs", 50, "b64d9a41-1642-11d6-a3c7-0050bae0a776", false, 2, 5, 1.5},
        {ConfigKind::CalcRegs, "CalcRegs", 1, "", false, 0, 0, 0},
        {ConfigKind::AccntRegs, "AccntRegs", 1, "63405499-7491-4ce3-ac72-43433cbe4112", false, 2, 5, 2.0},
        {ConfigKind::Journals, "Journals", 5, "", false, 0, 0, 0},
        {ConfigKind::ChPlans, "ChPlans", 5, "31182525-9346-4595-81f8-6f91a72ebe06", false, 1, 3, 1.5},
        {ConfigKind::SelCriteria, "SelCriteria", 5, "", false, 0, 0, 0},
        {ConfigKind::AccountPlans, "AccountPlans", 1, "6e65cbf5-daa8-4d8d-bef8-59723f4e5777", false, 2, 4, 2.0},
        {ConfigKind::Enums, "Enums", 150, "bee0a08c-07eb-40c0-8544-5c364c171465", true, 3, 12, 0.4},
        {ConfigKind::ExchangePlans, "ExchangePlans", 5, "", false, 0, 0, 0},
        {ConfigKind::Constants, "Constants", 120, "", false, 0, 0, 0},
        {ConfigKind::CalcPlans, "CalcPlans", 1, "", false, 0, 0, 0},
        {ConfigKind::SessionParams, "SessionParams", 15, "", false, 0, 0, 0},
        {ConfigKind::Numerators, "Numerators", 5, "", false, 0, 0, 0},
        {ConfigKind::BPTasks, "BPTasks", 1, "", false, 0, 0, 0},
        {ConfigKind::BPProcesses, "BPProcesses", 2, "", false, 0, 0, 0},
        {ConfigKind::WebServices, "WebServices", 5, "", false, 0, 0, 0},
        {ConfigKind::ScheduledJobs, "ScheduledJobs", 30, "", false, 0, 0, 0},
    };
    return mix;
}

// An unlisted kind falls back to the first row, Documents. The kinds that MakeConfiguration looks
// up come from Mix() itself, so they are found.
const KindMix& MixOf(ConfigKind k) {
    for (const auto& m : Mix())
        if (m.kind == k) return m;
    return Mix().front();
}

// Tabular sections of a document or catalog, in the spread real ones have.
uint32_t TabularCount(ConfigKind k, Rng& rng) {
    // One draw in 0..99 is cut at cumulative bounds: r = 50 gives a document two sections.
    // Documents average 1.95 sections, catalogs 0.55.
    const uint32_t r = uint32_t(rng() % 100);
    if (k == ConfigKind::Documents) return r < 15 ? 0 : r < 45 ? 1 : r < 70 ? 2 : r < 85 ? 3 : r < 95 ? 4 : 6;
    if (k == ConfigKind::Catalogs) return r < 60 ? 0 : r < 85 ? 1 : 2;
    return 0;
}

struct PlannedObject {
    ConfigKind kind;
    std::size_t indexInKind;
    uint32_t attributes = 0;
};

// Bytes one attribute takes unpacked, and how well attribute text packs,
// from a sample of the kind the files will hold.
std::pair<double, double> AttributeCost() {
    // The fixed seed keeps this estimate the same whatever seed the configuration uses.
    Rng rng(12345);
    const std::string sample = AttributeGroups(400, false, rng);
    const auto packed = fixtures::DeflateRaw(std::string_view(sample));
    return {double(sample.size()) / 400.0, double(sample.size()) / double(std::max<std::size_t>(1, packed.size()))};
}

template <class Fn>
void ParallelFor(std::size_t n, Fn fn) {
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 64));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            // Threads claim indexes one at a time from the shared counter, so a few huge files do
            // not hold up a fixed portion. fn runs concurrently and must not let an exception out,
            // which would terminate the process.
            for (std::size_t i = next++; i < n; i = next++) fn(i);
        });
    for (auto& th : pool) th.join();
}

} // namespace

std::vector<std::pair<ConfigKind, uint64_t>> KindCounts(uint64_t objects) {
    std::vector<std::pair<ConfigKind, uint64_t>> out;
    uint64_t given = 0;
    for (const auto& m : Mix()) {
        // Rounding down loses objects: 100 objects give only 95 over all kinds, and the loop below
        // adds the other 5 to catalogs, 27 instead of 22.
        const uint64_t n = objects * m.perMille / 1000;
        out.emplace_back(m.kind, n);
        given += n;
    }
    for (auto& [k, n] : out)
        if (k == ConfigKind::Catalogs) n += objects - given;
    return out;
}

BenchConfiguration MakeConfiguration(uint64_t objects, uint64_t packedTarget, uint64_t seed) {
    Rng rng(seed * 0x9E3779B97F4A7C15ull + 7);
    fixtures::ConfigBuilder builder;
    builder.ConfigName("БольшаяКонфигурация");
    std::vector<PlannedObject> planned;
    uint64_t nameIndex = 0;
    BenchConfiguration out;
    for (const auto& [kind, count] : KindCounts(objects)) {
        out.kinds.emplace_back(MixOf(kind).word, count);
        for (uint64_t i = 0; i < count; ++i) {
            fixtures::ConfigObject o(ObjectName(nameIndex), {}, SynonymOf(nameIndex));
            ++nameIndex;
            const uint32_t ts = TabularCount(kind, rng);
            const uint64_t base = rng();
            // Neighbouring entries of the word list, so that the sections of one object do not
            // repeat a name.
            for (uint32_t j = 0; j < ts; ++j) o.tabularSections.emplace_back(Word(base + j));
            if (kind == ConfigKind::ChPlans) {
                o.forms.emplace_back("ФормаЭлемента");
                o.templates.emplace_back("Макет");
            }
            builder.Add(kind, std::move(o));
            const KindMix& m = MixOf(kind);
            PlannedObject p{kind, std::size_t(i)};
            if (m.hi) p.attributes = m.lo + uint32_t(rng() % (m.hi - m.lo + 1));
            planned.push_back(p);
        }
    }
    out.files = builder.Build();

    if (packedTarget) {
        // Lognormal spread of file sizes, scaled so that the whole packs to
        // the target: a few huge documents, many small registers.
        const auto [perAttribute, ratio] = AttributeCost();
        std::lognormal_distribution<double> spread(0.0, 0.9);
        std::vector<double> w(planned.size(), 0.0);
        double sum = 0;
        for (std::size_t i = 0; i < planned.size(); ++i) {
            w[i] = MixOf(planned[i].kind).weight * spread(rng);
            sum += w[i];
        }
        uint64_t bare = 0;
        for (const auto& [name, bytes] : out.files.files) bare += bytes.size();
        // The target is a packed size but attributes are planned unpacked: at a ratio of 5, 200 MB
        // packed means 1,000 MB unpacked, less what the files already hold. If they hold more than
        // that, nothing is added.
        const double unpacked = std::max(0.0, double(packedTarget) * ratio - double(bare));
        // Replaces the counts drawn above. With 1,000,000 bytes to fill, a share of 0.02 and 500
        // bytes per attribute, an object gets 40 attributes.
        for (std::size_t i = 0; i < planned.size(); ++i)
            if (w[i] > 0) planned[i].attributes = uint32_t(std::llround(unpacked * w[i] / sum / perAttribute));
    }

    // Rows: "root", the main file, then the object files in name order.
    std::vector<std::string> names{"root", out.files.mainFileName};
    std::vector<const PlannedObject*> owners{nullptr, nullptr};
    std::vector<std::pair<std::string, const PlannedObject*>> objectsByName;
    objectsByName.reserve(planned.size());
    for (const auto& p : planned) {
        // These pointers lead into planned, which must not grow from here on.
        objectsByName.emplace_back(builder.ObjectGuid(p.kind, p.indexInKind), &p);
    }
    std::sort(objectsByName.begin(), objectsByName.end());
    for (const auto& [name, bytes] : out.files.files) {
        if (name == "root" || name == out.files.mainFileName) continue;
        names.push_back(name);
        auto it = std::lower_bound(objectsByName.begin(), objectsByName.end(),
                                   std::make_pair(name, (const PlannedObject*)nullptr));
        // A file that belongs to no planned object gets a null owner and is packed as built.
        owners.push_back(it != objectsByName.end() && it->first == name ? it->second : nullptr);
    }

    out.rows.resize(names.size());
    std::vector<uint64_t> unpacked(names.size(), 0);
    // Carries a failure out of the pool threads; the exception is thrown only after they have
    // joined.
    std::atomic<bool> unfilled{false};
    ParallelFor(names.size(), [&](std::size_t i) {
        std::vector<uint8_t> file = out.files.files.at(names[i]);
        if (const PlannedObject* p = owners[i]; p && p->attributes) {
            const KindMix& m = MixOf(p->kind);
            Rng local(seed * 1000003ull + i);
            if (!FillSection(file, m.section, p->attributes, m.enumValues, local)) unfilled = true;
        }
        unpacked[i] = file.size();
        // Both vectors already have their full size and each index writes only its own elements,
        // so no lock is needed.
        out.rows[i] = {names[i], fixtures::DeflateRaw(file)};
    });
    if (unfilled) throw std::logic_error("an object file lacks the empty section its attributes go into");
    for (std::size_t i = 0; i < names.size(); ++i) {
        out.unpackedBytes += unpacked[i];
        out.packedBytes += out.rows[i].stored.size();
    }
    return out;
}

} // namespace morvane::bench
