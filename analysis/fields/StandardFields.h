#pragma once
// Fields the platform itself puts into its tables, by their meaning in the
// configuration language: _IDRRef is the object's reference ("Ссылка"),
// _Description its name ("Наименование"), and so on. Names are matched
// without regard to ASCII case (the descriptions write them in capitals).
#include <string_view>

namespace morvane {

// The attribute a standard field stands for, or empty.
std::string_view StandardFieldName(std::string_view upperName);

} // namespace morvane
