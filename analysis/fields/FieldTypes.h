#pragma once
// The type of a table field as a 1C administrator knows it, from its storage
// code, length and precision: "Строка(150)", "Число(15, 2)", "Дата",
// "Булево", "Ссылка", "ХранилищеЗначения", "УникальныйИдентификатор",
// "Двоичные данные". Storage codes:
//   NVC, NC, VC, C  strings of Length characters (NT, T: of unlimited length)
//   N               packed decimal of Length digits, Precision of them decimals
//   D, DT           date, date and time;  L  a boolean;  RV  the row version
//   B, VB           binary of Length bytes: 16 bytes named ...RRef are a
//                   reference, other 16 bytes a UUID
//   I               a blob: a value storage in the configuration's tables
//                   (named "_..."), plain binary data in the platform's own
// Anything else keeps its code.
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

std::string FieldTypeName(std::string_view code, int32_t length, int32_t precision, std::string_view fieldName);
// The storage code with what it is given: "NVC(150)", "N(15, 2)", "DT".
std::string FieldStorageText(std::string_view code, int32_t length, int32_t precision);
// Whether the type's length says anything (dates, booleans, blobs and row
// versions have none of their own).
bool TypeHasLength(std::string_view code);

} // namespace morvane
