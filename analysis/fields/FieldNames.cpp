/*
 * Turns a table's column name into the attribute name a reader knows. AttributeName tries the most
 * specific reading first: a standard field, a numbered attribute, a line number, a turnover, then
 * a standard field with a value part or a number. Attribute numbers are resolved through the
 * caller's lookup, and an empty result means that no reading fits or the number has no name.
 */
#include "analysis/fields/FieldNames.h"

#include <array>
#include <charconv>
#include <utility>

#include "lowlevel/AsciiCase.h"
#include "analysis/fields/StandardFields.h"

namespace morvane {

namespace {

// Parts of a value stored in several columns, longest first.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kParts = {{
    {"_RTREF", " (вид ссылки)"},
    {"_RRREF", " (ссылка)"},
    {"_TYPE", " (тип)"},
    {"RREF", ""},
    {"TREF", " (вид ссылки)"},
    {"_L", " (булево)"},
    {"_N", " (число)"},
    {"_S", " (строка)"},
    {"_T", " (дата)"},
    {"_B", " (двоичные данные)"},
}};

// Splits off a trailing part; the suffix text goes to part.
std::string_view StripPart(std::string_view s, std::string_view& part) {
    part = {};
    // Longest first matters: "_RRREF" also ends with "RREF", and the shorter match would leave a
    // stray "_R" on the base. A name that is nothing but a tail is not split, so the base stays
    // nonempty.
    for (const auto& [tail, text] : kParts)
        if (s.size() > tail.size() && s.ends_with(tail)) {
            part = text;
            return s.substr(0, s.size() - tail.size());
        }
    return s;
}

// Leading decimal digits of s as a number; the rest goes to rest.
bool LeadingNumber(std::string_view s, uint32_t& n, std::string_view& rest) {
    // Fails without a leading digit, and also when the number does not fit 32 bits.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || p == s.data()) return false;
    rest = s.substr(static_cast<std::size_t>(p - s.data()));
    return true;
}

// Takes an accounting side off the front of rest, so that the caller sees only the value part, if
// there is one.
std::string Side(std::string_view& rest) {
    if (rest.starts_with("DT")) {
        rest.remove_prefix(2);
        return " Дт";
    }
    if (rest.starts_with("CT")) {
        rest.remove_prefix(2);
        return " Кт";
    }
    return {};
}

} // namespace

std::string AttributeName(std::string_view fieldName, const TFieldNumberName& byNumber) {
    // The prefixes and tails here are in upper case, so the name is compared in that form whatever
    // its spelling.
    const std::string up = AsciiUpper(fieldName);
    const std::string_view name = up;
    if (const std::string_view s = StandardFieldName(name); !s.empty()) return std::string(s);

    uint32_t n = 0;
    std::string_view rest;
    if (name.starts_with("_FLD") && LeadingNumber(name.substr(4), n, rest)) {
        const std::string attribute = byNumber ? byNumber(n) : std::string();
        // A numbered field without a known name ends here; the later readings are not tried.
        if (attribute.empty()) return {};
        const std::string side = Side(rest);
        if (rest.empty()) return attribute + side;
        // "_Fld12Dt_TYPE" leaves "_TYPE" after the number and side, giving the attribute's name, "
        // Дт" and " (тип)". A remainder that is not in the table is dropped.
        for (const auto& [tail, text] : kParts)
            if (rest == tail) return attribute + side + std::string(text);
        return attribute + side;
    }
    if (name.starts_with("_LINENO") && LeadingNumber(name.substr(7), n, rest) && rest.empty()) return "НомерСтроки";
    for (const auto& [prefix, text] : {std::pair<std::string_view, std::string_view>{"_TURNOVERDT", " (оборот Дт)"},
                                       {"_TURNOVERCT", " (оборот Кт)"},
                                       {"_TURNOVER", " (оборот)"}}) {
        // The number must end the name, so "_TurnoverDt12" is not taken for a plain turnover:
        // after "_TURNOVER" comes "D", not a digit.
        if (name.starts_with(prefix) && LeadingNumber(name.substr(prefix.size()), n, rest) && rest.empty()) {
            const std::string attribute = byNumber ? byNumber(n) : std::string();
            return attribute.empty() ? std::string() : attribute + std::string(text);
        }
    }
    // _Value1_TYPE: the first of several values of one kind.
    std::string_view part;
    std::string_view base = StripPart(name, part);
    if (const std::string_view s = StandardFieldName(base); !s.empty()) return std::string(s) + std::string(part);
    // _Document47_IDRRef in a tabular section: the owner's row.
    if (name.ends_with("_IDRREF")) {
        // The 7 is the length of "_IDRREF"; a digit right before it marks a numbered owner table,
        // as in "_Document47_IDRRef".
        const std::string_view head = name.substr(0, name.size() - 7);
        if (!head.empty() && head.back() >= '0' && head.back() <= '9') return "Ссылка";
    }
    // Numbered standard fields (_Value1, _Value2 of an accounting register).
    std::size_t digits = base.size();
    while (digits > 0 && base[digits - 1] >= '0' && base[digits - 1] <= '9') --digits;
    // "_Value1_TYPE" has the base "_VALUE1" by now: the name of "_VALUE" is looked up, then "1"
    // and " (тип)" are put back after it.
    if (digits < base.size())
        if (const std::string_view s = StandardFieldName(base.substr(0, digits)); !s.empty())
            return std::string(s) + std::string(base.substr(digits)) + std::string(part);
    return {};
}

} // namespace morvane
