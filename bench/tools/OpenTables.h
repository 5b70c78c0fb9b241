#pragma once
// Opens a database for the baseline tools: its tables, without the scan.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "lowlevel/DBException.h"
#include "tables/Manager.h"
#include "lowlevel/Threads.h"

namespace morvane::bench {

// None (after saying why) when the header page is bad; other errors throw.
inline std::unique_ptr<T1CDManager> OpenTables(const char* path) {
    auto manager = std::make_unique<T1CDManager>(path, TTableLogEvent{}, TProgressEvent{});
    manager->SetAnalyseDeleted(false);
    manager->Threads = WorkerThreads(std::getenv("MORVANE_THREADS"));
    if (!manager->Open()) {
        std::cerr << kMsgReadError << '\n';
        return nullptr;
    }
    return manager;
}

} // namespace morvane::bench
