#pragma once
// Small databases written by the test-database writer, one for each thing a
// reader must get right: both layouts and several page sizes, a
// configuration of every kind in rows and packed, deleted records, blobs in
// several chunk orders, objects over many pages, free pages. They seed the
// fuzzers and are what the damage tests break.
#include <string>
#include <vector>

#include "testdb/ConfigBuilder.h"
#include "testdb/DbWriter.h"

namespace morvane::fuzz {

struct TSample {
    std::string Name;
    fixtures::DbLayout Db;
    // Several megabytes: damage tests only, too slow to mutate.
    bool Large = false;
};

std::vector<TSample> SampleDatabases();

struct TBuiltSample {
    std::string Name;
    fixtures::Bytes Image;
    fixtures::DbPlacement Layout;
};

TBuiltSample BuildSample(const TSample& sample);

// A configuration with one object of every kind (tabular sections, forms and
// templates included), the files and DBNames a database of it carries.
fixtures::ConfigFiles SampleConfiguration();

} // namespace morvane::fuzz
