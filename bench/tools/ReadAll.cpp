// read-all: reads the whole file with N threads at once, 1 MiB per read,
// and does nothing with the bytes: the fastest the file can be read from the
// page cache, the physical reference for the analysis beside `cat`.
//   read-all FILE [--threads N]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    unsigned threads = 8;
    if (argc == 4 && !std::strcmp(argv[2], "--threads")) threads = unsigned(std::clamp(std::atoi(argv[3]), 1, 64));
    if (argc != 2 && !(argc == 4 && !std::strcmp(argv[2], "--threads"))) {
        std::cerr << "usage: read-all FILE [--threads N]\n";
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::cerr << "read-all: cannot open " << argv[1] << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    constexpr std::size_t kBlock = std::size_t(1) << 20;
    const uint64_t blocks = (uint64_t(size) + kBlock - 1) / kBlock;
    std::atomic<uint64_t> next = 0, total = 0;
    std::atomic<bool> failed = false;
    const auto work = [&] {
        std::vector<char> buf(kBlock);
        uint64_t sum = 0;
        for (uint64_t b; (b = next.fetch_add(1)) < blocks;) {
            const ssize_t r = ::pread(fd, buf.data(), kBlock, off_t(b * kBlock));
            if (r < 0) failed = true;
            if (r > 0) sum += uint64_t(r);
        }
        total += sum;
    };
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
        work();
    }
    ::close(fd);
    if (failed || total != uint64_t(size)) {
        std::cerr << "read-all: read " << total << " of " << size << " bytes\n";
        return 1;
    }
    std::cout << "bytes " << total << "\nthreads " << threads << '\n';
    return 0;
}
