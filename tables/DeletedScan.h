#pragma once
// The deleted-record scan: the state byte of every record slot of a table's
// record data object. Slot k starts at k * RecordLength; state byte 1 marks a
// free (deleted) slot; slot 0 heads the free chain and never counts.
#include <cstdint>
#include <string>

namespace morvane {

class TDBFile;
class TFieldCollector;

struct TDeletedScan {
    uint64_t RecordCount = 0;
    uint64_t DeletedCount = 0;
    uint64_t DeletedSize = 0;
    // The free-slot chain: slot 0's bytes 1..4 name the first free slot, each
    // free slot the next (0 ends it). Walked from the links the scan saw, so
    // it costs no further reads; set when the scan went through.
    bool FreeChainWalked = false;
    uint64_t FreeChainSlots = 0;
    std::string FreeChainError; // a loop, a link outside the object, a member not marked free
};

// Reads each data page once, in runs of physically consecutive pages. The
// figures, and the error a damaged object ends with, are those of visiting
// the slots one positioned read at a time: a partial last slot is counted,
// then fails with the offset message; out keeps what was counted.
// With fields, every live slot (state byte 0, the whole slot inside the
// object) goes to it in the same pass, with its bytes when it asks for them.
void ScanDeleted(const TDBFile& file, uint32_t dataPage, uint32_t recordLength, TDeletedScan& out,
                 TFieldCollector* fields = nullptr);

// The same scan done literally, one Seek and one 1-byte Read per slot through
// the object stream. Reference for tests.
void ScanDeletedBySlot(const TDBFile& file, uint32_t dataPage, uint32_t recordLength, TDeletedScan& out);

} // namespace morvane
