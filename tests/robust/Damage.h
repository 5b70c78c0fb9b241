#pragma once
// Deterministic damage of database images: cuts, byte flips at the places
// the readers look at and at seeded random places, pages zeroed or filled
// with FF, and the named damage of one structure (allocation tables that
// point at themselves, chains that loop, counts of 2^32-1).
#include <cstdint>
#include <vector>

#include "testdb/DbWriter.h"
#include "tests/robust/RobustSupport.h"

namespace morvane::robust {

// Cuts at page boundaries and inside pages, whole-page damage and flips of
// the first bytes of each page in pages, and randomFlips flips drawn with
// seed.
std::vector<TDamage> GenericDamage(std::size_t imageSize, uint32_t pageSize, const std::vector<uint64_t>& pages,
                                   uint32_t seed, int randomFlips);

// The pages whose bytes the readers interpret: header, free-page object,
// root, and the header, allocation or map and first data pages of the
// objects of the first tables.
std::vector<uint64_t> StructuralPages(const fixtures::DbPlacement& layout, std::size_t tables);

// Named damage of the structures the writer placed.
std::vector<TDamage> StructureDamage(const fixtures::DbPlacement& layout);

// Byte o of an object, as a file position: the page list maps it.
uint64_t ObjectByte(const fixtures::ObjectPlacement& object, uint32_t pageSize, uint64_t o);
void PutObject32(Bytes& image, const fixtures::ObjectPlacement& object, uint32_t pageSize, uint64_t o, uint32_t v);

} // namespace morvane::robust
