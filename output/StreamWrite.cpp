/*
 * Writes to C streams so that a failure becomes an EOutputError with the system's reason, whether
 * it shows at the write, the flush or the closing of standard output.
 */
#include "output/StreamWrite.h"
#include "output/SystemReason.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "output/OutputFile.h"

namespace morvane {

void WriteStreamChecked(std::FILE* stream, std::string_view bytes) {
    const std::string name = stream == stdout ? "стандартный вывод" : "поток вывода";
    errno = 0;
    const std::size_t n = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), stream);
    if (n != bytes.size() || std::fflush(stream) != 0 || std::ferror(stream)) {
        // A failure that left errno at the zero set above is reported as EIO.
        const int err = errno ? errno : EIO;
        std::clearerr(stream);
        throw EOutputError("Не удалось записать в " + name + ": " + SystemReason(err));
    }
}

void CloseStandardOutput() {
    errno = 0;
    if (std::fclose(stdout) != 0) {
        const int err = errno ? errno : EIO;
        throw EOutputError(std::string("Не удалось записать в стандартный вывод: ") + SystemReason(err));
    }
}

} // namespace morvane
