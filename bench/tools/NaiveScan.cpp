// naive-scan: the deleted-record scan done literally, as the baseline the
// analysis is measured against. For every record slot of every table: one
// lseek and one 1-byte read on an unbuffered descriptor, so each state byte
// costs two system calls, as a plain file stream without a cache pays.
//
// The table list and each data object's page list come from the core; only
// the slot loop is the baseline's own.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

#include "lowlevel/DBException.h"
#include "lowlevel/ObjectStream.h"
#include "tables/Manager.h"
#include "bench/tools/OpenTables.h"

using namespace morvane;

namespace {

struct Totals {
    uint64_t tables = 0, slots = 0, deleted = 0, deletedBytes = 0, calls = 0, errors = 0;
};

class RawFile {
public:
    explicit RawFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    ~RawFile() { ::close(fd_); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Seek, then read one byte: false when the file ends there.
    bool ByteAt(uint64_t offset, uint8_t& out) {
        if (::lseek(fd_, off_t(offset), SEEK_SET) < 0) throw std::runtime_error(std::strerror(errno));
        const ssize_t n = ::read(fd_, &out, 1);
        if (n < 0) throw std::runtime_error(std::strerror(errno));
        return n == 1;
    }

private:
    int fd_;
};

// Slot k at object offset k * RecordLength, through the object's page list.
void ScanTable(RawFile& raw, const TDBFile& file, const TV8Table& t, Totals& sum) {
    TObjectStream object(file, t.DataPage);
    const TPages& pages = object.Pages();
    if (pages.empty()) return;
    const uint64_t length = object.Length();
    const uint64_t P = file.PageSize;
    uint64_t offset = 0;
    while (offset < length) {
        const uint64_t k = offset / P;
        if (k >= pages.size()) throw EDB8Exception(kMsgBadOffset);
        uint8_t state = 0;
        if (!raw.ByteAt(file.PageOffset(pages[k]) + offset % P, state)) throw EDB8Exception(kMsgShortRead);
        sum.calls += 2;
        ++sum.slots;
        if (state == 1 && offset > 0) {
            ++sum.deleted;
            sum.deletedBytes += t.RecordLength;
        }
        offset += t.RecordLength;
        if (offset > length) throw EDB8Exception(kMsgBadOffset);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: naive-scan FILE\n"
                     "Counts record slots and deleted slots of every table with one lseek and one\n"
                     "1-byte read per slot (the unbuffered baseline of the deleted-record scan).\n";
        return 2;
    }
    try {
        const auto opened = bench::OpenTables(argv[1]);
        if (!opened) return 1;
        T1CDManager& manager = *opened;
        RawFile raw(argv[1]);
        Totals sum;
        const auto& tables = manager.Tables();
        for (std::size_t i = 0; i < tables.Count(); ++i) {
            const TV8Table& t = tables[i];
            ++sum.tables;
            if (!t.Fields || t.RecordLength == 0) continue;
            try {
                ScanTable(raw, manager.File(), t, sum);
            } catch (const EDB8Exception& e) {
                ++sum.errors;
                std::cerr << t.Name << ": " << e.what() << '\n';
            }
        }
        std::cout << "tables " << sum.tables << "\nslots " << sum.slots << "\ndeleted " << sum.deleted
                  << "\ndeleted_bytes " << sum.deletedBytes << "\nsystem_calls " << sum.calls << "\nerrors "
                  << sum.errors << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "naive-scan: " << e.what() << '\n';
        return 1;
    }
}
