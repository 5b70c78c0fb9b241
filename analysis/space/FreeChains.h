#pragma once
// The free chains inside objects: each one starts at a head word near the
// object's start and links its members through their first bytes, so only
// the head and one link per member are read.
//
//   blob object / 8.3.8 root: 256-byte chunks; chunk 0 bytes 0..3 = first free
//       chunk; a free chunk holds the next one at 0..3 and n = 0 at 4..5
//   record data: slots of the record length; slot 0 bytes 1..4 = first free
//       slot; a free slot has state byte 1 and the next one at 1..4
//   index object: blocks (4096 bytes in the older layout, the page size in
//       8.3.8); block 0 bytes 0..3 = first free block (a block number in both
//       layouts); a free block holds the next one at 0..3
//
// In every chain 0 ends the chain. A member outside the object, a member met
// twice (a loop) or a member in the wrong state throws EDB8Exception; count
// then holds the members found before it.
#include <cstdint>

#include "lowlevel/ObjectStream.h"

namespace morvane {

void WalkFreeChunks(const TObjectStream& object, uint64_t& count);
void WalkFreeIndexBlocks(const TObjectStream& object, uint32_t blockSize, uint64_t& count);

// Index block size of the file's layout.
uint32_t IndexBlockSize(const TDBFile& file);

} // namespace morvane
