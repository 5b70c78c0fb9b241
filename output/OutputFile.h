#pragma once
// Every file the programs write (reports, exports, snapshots) goes through
// here, so that three promises hold in one place:
//   - the output is never the database: a path that names the database file
//     (the same device and inode once links are followed, so a symbolic or a
//     hard link to it too) is refused before anything is written;
//   - a file is written whole or not at all: the bytes go to a temporary file
//     in the target's folder, which is renamed over the target only after
//     every write and the close have succeeded; on failure it is removed and
//     the target is left as it was;
//   - every failure is reported: the message names the target and carries
//     the system's reason.
// An existing target that is not a regular file (/dev/null, a terminal, a
// FIFO) is written in place, as a shell redirection would, never replaced.
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "output/Pieces.h"

namespace morvane {

class EOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EOutputError when path is the database file. An empty databasePath
// (nothing analysed) refuses nothing.
void RefuseDatabase(const std::string& path, const std::string& databasePath);

// Writes bytes to path as described above; throws EOutputError.
void WriteOutputFile(const std::string& path, std::string_view bytes, const std::string& databasePath);

// As WriteOutputFile, the pieces going to the temporary file as they come;
// the target is replaced only after produce has returned and every write
// and the close have succeeded.
void WriteOutputFilePieces(const std::string& path, const std::string& databasePath, const TProducePieces& produce);

// For writers that must be given a file name of their own (the workbook
// library): write(temporaryPath) fills the temporary file, which then replaces
// path. What write throws passes on after the temporary file is removed.
void WriteOutputFileWith(const std::string& path, const std::string& databasePath,
                         const std::function<void(const std::string& temporaryPath)>& write);

// Writes bytes to an open stream (standard output) and flushes it; throws
// EOutputError naming the stream ("стандартный вывод" for stdout) with the
// system's reason. Refuses when the stream is the database file opened for
// appending (`>> base.1CD`).
void WriteOutputStream(std::FILE* stream, std::string_view bytes, const std::string& databasePath);
// As WriteOutputStream, piece by piece: the stream is checked before the
// first piece; each piece is written and flushed as it comes.
void WriteOutputStreamPieces(std::FILE* stream, const std::string& databasePath, const TProducePieces& produce);

// A program started with standard input, output or error closed would hand
// that descriptor number to the next file it opens (the database), and its
// report would go there. Call first thing in main: each closed one is held
// by /dev/null opened for reading, so writes to it still fail and are reported.
void GuardStandardStreams();

// From now on SIGINT, SIGTERM and SIGHUP remove the temporary file of a
// write under way before the program ends by the signal (its exit status
// 128 + the signal's number: 130, 143, 129), so the previous target stays as
// it was and nothing is left beside it. Call once, early in main. On
// Windows it does nothing yet: a console Ctrl+C there may leave the
// temporary file beside the target (the target itself stays as it was).
void RemoveTemporaryFilesOnSignals();

// Closes standard output and reports what the close finds (a write held back
// by the system until then); throws EOutputError.
void CloseStandardOutput();

} // namespace morvane
