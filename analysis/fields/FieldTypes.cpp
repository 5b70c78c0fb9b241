/*
 * Turns a field's storage code, length and precision into two texts: the type in the words of the
 * configuration language, and the storage type as written. Both compare codes exactly, with case,
 * and a code that no branch knows comes back unchanged.
 */
#include "analysis/fields/FieldTypes.h"

#include "lowlevel/AsciiCase.h"

namespace morvane {

namespace {

bool EndsWithFolded(std::string_view s, std::string_view tail) {
    // The size check comes first because the subtraction would wrap for a name shorter than the
    // tail.
    return s.size() >= tail.size() && EqualsIgnoreAsciiCase(s.substr(s.size() - tail.size()), tail);
}

std::string Sized(const char* word, int32_t length) { return std::string(word) + "(" + std::to_string(length) + ")"; }

} // namespace

bool TypeHasLength(std::string_view code) {
    return code == "NVC" || code == "NC" || code == "VC" || code == "C" || code == "N" || code == "B" || code == "VB";
}

std::string FieldTypeName(std::string_view code, int32_t length, int32_t precision, std::string_view fieldName) {
    if (code == "NVC" || code == "NC" || code == "VC" || code == "C") return Sized("Строка", length);
    if (code == "NT" || code == "T") return "Строка";
    if (code == "N") {
        // Precision is shown only when above 0: ten digits give "Число(10)", with two decimals
        // "Число(10, 2)".
        if (precision > 0) return "Число(" + std::to_string(length) + ", " + std::to_string(precision) + ")";
        return Sized("Число", length);
    }
    if (code == "D" || code == "DT") return "Дата";
    if (code == "L") return "Булево";
    if (code == "RV") return "ВерсияДанных";
    if (code == "I") return !fieldName.empty() && fieldName[0] == '_' ? "ХранилищеЗначения" : "Двоичные данные";
    if (code == "B") {
        // The reference test must precede the plain 16-byte test, which would otherwise take
        // "_IDRRef" for a UUID.
        if (length == 16 && EndsWithFolded(fieldName, "RRef")) return "Ссылка";
        if (length == 16) return "УникальныйИдентификатор";
        return Sized("Двоичные данные", length);
    }
    if (code == "VB") return Sized("Двоичные данные", length);
    return std::string(code);
}

std::string FieldStorageText(std::string_view code, int32_t length, int32_t precision) {
    std::string out(code);
    if (!TypeHasLength(code)) return out;
    out += "(" + std::to_string(length);
    if (precision > 0) out += ", " + std::to_string(precision);
    return out + ")";
}

} // namespace morvane
