#pragma once
// The words the rule texts are made of: sizes for people, counts, lists of
// tables by their objects.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "advice/Advice.h"

namespace morvane {

// "1,5 МБ"
std::string SizeOf(uint64_t bytes);
// "1,5 МБ (2,6 % файла)"
std::string SizeAndShare(uint64_t bytes, uint64_t fileBytes);
// "1 234"
std::string Count(uint64_t n);
uint64_t SumDisk(const std::vector<const TAdviceTable*>& tables);
// The object with the table's name in brackets, or the table's name alone.
std::string NameOf(const TAdviceTable& t);
// "a, b, c и ещё 4": the first few, largest on disk first.
std::string JoinNames(const std::vector<std::string>& names);
// "Объект (_Table): figure; ..." for the largest few tables, largest on disk
// first, then how many more there are.
// text broken at spaces into lines of at most width characters (a longer
// word stays whole), each ended with "\n".
std::string Wrapped(std::string_view text, std::size_t width);
std::string TableList(const std::vector<const TAdviceTable*>& tables,
                      const std::function<std::string(const TAdviceTable&)>& figure);

} // namespace morvane
