#include "Snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "Analysis.h"
#include "AsciiCase.h"
#include "Bracketed.h"
#include "JsonReport.h"
#include "Utf8.h"

namespace morvane::diff {

namespace {
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// Bounds of what a snapshot's strings may hold: a name longer than any the
// platform gives is damage or a hostile text, refused before it is copied
// around the comparison.
constexpr std::size_t kMaxName = 4096;  // table and object names
constexpr std::size_t kMaxText = 65536; // the file's path and the other texts
// Figures are 64-bit counts the reports write as signed numbers elsewhere:
// above this they are refused, as their deltas could not be told.
constexpr uint64_t kMaxFigure = uint64_t(INT64_MAX);
// Characters of the text quoted in a syntax message.
constexpr std::size_t kQuoteChars = 80;

// Up to kQuoteChars characters of the text around offset, on one line.
std::string QuoteAround(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t from = offset > 4 * kQuoteChars ? offset - 4 * kQuoteChars : 0;
    // Back up by characters, not bytes: about half the quote before the place.
    std::size_t start = offset;
    for (std::size_t n = 0; start > from && n < kQuoteChars / 2;) {
        --start;
        if (!IsUtf8Continuation(text[start])) ++n;
    }
    const std::size_t end = Utf8Skip(text, start, kQuoteChars);
    std::string quote;
    for (char c : ValidUtf8(text.substr(start, end - start))) quote += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    return (start > 0 ? "…" : "") + quote + (end < text.size() ? "…" : "");
}

// The kind of a syntax error nlohmann-json names, in words.
std::string SyntaxReason(const std::string& what) {
    if (what.find("unexpected end of input") != std::string::npos) return "текст обрывается";
    if (what.find("missing closing quote") != std::string::npos || what.find("invalid string") != std::string::npos)
        return "неверная строка";
    if (what.find("invalid number") != std::string::npos) return "неверное число";
    if (what.find("invalid literal") != std::string::npos) return "неверное значение";
    if (what.find("unexpected") != std::string::npos) return "неожиданный знак";
    return "ошибка синтаксиса";
}

// Saved reports of big databases run to tens of megabytes: they are read
// with simdjson. Its errors carry no position, so a text it refuses is read
// once more with nlohmann-json, whose parser tells where the first error is.
// The message quotes a few dozen characters there, never the whole token
// (an unterminated string may run to the end of a huge file).
// Where the first number too big for simdjson lies ("tables[3].data_size"),
// in a text nlohmann-json read; empty when there is none.
std::string BigNumberPlace(const nlohmann::json& value, const std::string& at) {
    if (value.is_number_float() && value.get<double>() >= 9.2e18) return at;
    if (value.is_number_unsigned() && value.get<uint64_t>() > kMaxFigure) return at;
    if (value.is_object())
        for (const auto& [key, v] : value.items()) {
            std::string inner = at;
            if (!inner.empty()) inner += '.';
            inner += key;
            if (auto place = BigNumberPlace(v, inner); !place.empty()) return place;
        }
    if (value.is_array())
        for (std::size_t i = 0; i < value.size(); ++i)
            if (auto place = BigNumberPlace(value[i], Indexed(at, i)); !place.empty()) return place;
    return {};
}

// Where the string that never ends begins: a scan of the quotes (and the
// escapes inside strings) up to the end; none when every string closes.
std::optional<std::size_t> UnclosedStringStart(std::string_view text) {
    bool inside = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (inside && text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            inside = !inside;
            start = i;
        }
    }
    if (inside) return start;
    return std::nullopt;
}

std::string Place(std::string_view text, std::size_t offset) {
    const auto [line, column] = LineColumn(text, offset);
    return " в строке " + std::to_string(line) + ", столбце " + std::to_string(column) + " (байт " +
           std::to_string(offset) + "): ";
}

std::string SyntaxMessage(std::string_view text, const std::string& source, simdjson::error_code code) {
    const std::string head = "Снимок \"" + source + "\": неверный JSON";
    // A string that runs to the end of the text (a cut file) is found by one
    // scan: nlohmann-json would copy the whole of it into its message.
    if (code == simdjson::UNCLOSED_STRING)
        if (const auto start = UnclosedStringStart(text)) {
            const auto [line, column] = LineColumn(text, *start);
            return head + Place(text, text.size()) + "текст обрывается внутри строки, начатой в строке " +
                   std::to_string(line) + ", столбце " + std::to_string(column) + ": «" +
                   QuoteAround(text.substr(0, *start + 4 * kQuoteChars), *start) + "»";
        }
    try {
        const auto parsed = nlohmann::json::parse(text);
        // simdjson refuses integers past 2^64 - 1, which nlohmann-json reads.
        if (const std::string place = BigNumberPlace(parsed, ""); !place.empty())
            return "Снимок \"" + source + "\": " + place + ": число больше 2^63 − 1";
    } catch (const nlohmann::json::parse_error& e) {
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        return head + Place(text, offset) + SyntaxReason(e.what()) + " рядом с «" + QuoteAround(text, offset) + "»";
    } catch (const std::exception&) {}
    return head + ": текст не читается (" + simdjson::error_message(code) + ")";
}

// Where in the text a value is, for messages: "tables[12].data_size". Only
// put together when a message needs it.
struct TWhere {
    std::string_view List; // "tables", "rows", or empty for the top level
    std::size_t Index = 0;
    std::string Text(std::string_view key) const {
        std::string out;
        if (!List.empty()) out = Indexed(List, Index);
        if (!key.empty()) out += (out.empty() ? "" : ".") + std::string(key);
        return out;
    }
};

// The figure a key of tables[] carries; -1 for other keys.
int FigureOf(std::string_view key) {
    for (int f = 0; f < FigureCount; ++f)
        if (FigureInfo(f).Key == key) return f;
    return -1;
}

class TReader {
public:
    // refuseRepeated: two tables of one name are refused (a saved snapshot);
    // the report of an analysis keeps them, as a damaged root may list them.
    TReader(const std::string& source, bool refuseRepeated) : source_(source), refuseRepeated_(refuseRepeated) {}

    [[noreturn]] void Fail(const TWhere& where, std::string_view key, const std::string& what) const {
        throw ESnapshotError("Снимок \"" + source_ + "\": " + where.Text(key) + ": " + what);
    }

    uint64_t Unsigned(element e, const TWhere& where, std::string_view key) const {
        uint64_t v = 0;
        if (e.get_uint64().get(v) != simdjson::SUCCESS) {
            // Past 2^64 - 1 simdjson reads a number as a double.
            if (e.is_double()) {
                double d = 0;
                if (e.get_double().get(d) == simdjson::SUCCESS && d >= 0 && d == std::floor(d))
                    Fail(where, key, "число больше 2^63 − 1");
            }
            Fail(where, key, "ожидалось целое неотрицательное число");
        }
        if (v > kMaxFigure) Fail(where, key, "число больше 2^63 − 1");
        return v;
    }
    std::string_view StringView(element e, const TWhere& where, std::string_view key, std::size_t limit) const {
        std::string_view v;
        if (e.get_string().get(v) != simdjson::SUCCESS) Fail(where, key, "ожидалась строка");
        if (v.size() > limit) Fail(where, key, "строка длиннее " + std::to_string(limit) + " байт");
        return v;
    }
    std::string String(element e, const TWhere& where, std::string_view key, std::size_t limit = kMaxText) const {
        return std::string(StringView(e, where, key, limit));
    }
    // A string or null (null gives the empty string); absent gives the empty string.
    std::string OptString(object o, std::string_view key, const TWhere& where) const {
        element e;
        if (o[key].get(e) != simdjson::SUCCESS || e.is_null()) return {};
        return String(e, where, key);
    }
    std::optional<uint64_t> OptUnsigned(object o, std::string_view key, const TWhere& where) const {
        element e;
        if (o[key].get(e) != simdjson::SUCCESS || e.is_null()) return std::nullopt;
        return Unsigned(e, where, key);
    }
    object Object(element e, const TWhere& where) const {
        object o;
        if (e.get_object().get(o) != simdjson::SUCCESS) Fail(where, "", "ожидался объект");
        return o;
    }

    void Read(element root, TSnapshot& s) {
        object top;
        if (root.is_array())
            throw ESnapshotError("Снимок \"" + source_ +
                                 "\": это массив JSON, а не сохранённый отчёт (нет ключа \"tables\")");
        if (root.get_object().get(top) != simdjson::SUCCESS)
            throw ESnapshotError("Снимок \"" + source_ + "\": это не объект JSON, а не сохранённый отчёт");
        if (top["tables"].error() != simdjson::SUCCESS)
            throw ESnapshotError("Снимок \"" + source_ + "\": это не сохранённый отчёт (нет ключа \"tables\")");
        element format;
        int64_t number = 0;
        if (top["format"].get(format) != simdjson::SUCCESS || format.get_int64().get(number) != simdjson::SUCCESS)
            throw ESnapshotError("Снимок \"" + source_ +
                                 "\": нет номера формата (ключ \"format\"); эта версия программы читает формат " +
                                 std::to_string(kSnapshotFormat));
        if (number != kSnapshotFormat)
            throw ESnapshotError("Снимок \"" + source_ + "\": формат " + std::to_string(number) +
                                 ", а эта версия программы читает формат " + std::to_string(kSnapshotFormat));
        s.Format = static_cast<int>(number);
        const TWhere at{};
        s.File = OptString(top, "file", at);
        s.Version = OptString(top, "version", at);
        s.FileTime = OptString(top, "file_mtime", at);
        s.AnalysedAt = OptString(top, "analysed_at", at);
        s.FileSize = OptUnsigned(top, "file_size", at).value_or(0);
        s.PageSize = OptUnsigned(top, "page_size", at).value_or(0);
        s.PageCount = OptUnsigned(top, "page_count", at).value_or(0);
        bool deleted = false;
        if (top["analyse_deleted"].get_bool().get(deleted) == simdjson::SUCCESS) s.AnalysedDeleted = deleted;

        ReadTables(top["tables"].value_unsafe(), s);
        element rows;
        if (top["rows"].get(rows) == simdjson::SUCCESS && !rows.is_null()) ReadGroups(rows, s);

        s.FileFigures.emplace_back("file_size", s.FileSize);
        s.FileFigures.emplace_back("page_count", s.PageCount);
        element space;
        if (top["space"].get(space) == simdjson::SUCCESS && !space.is_null()) ReadSpace(Object(space, {"space", 0}), s);
    }

private:
    void ReadTables(element tables, TSnapshot& s) {
        simdjson::dom::array list;
        if (tables.get_array().get(list) != simdjson::SUCCESS) Fail({}, "tables", "ожидался массив");
        s.Tables.reserve(list.size());
        TFigureMask present = ~TFigureMask(0);
        // Tables are matched by name, ASCII case ignored: two of one name
        // could not be told apart. Views into the parsed text.
        std::unordered_map<std::string_view, std::size_t, TAsciiFoldHash, TAsciiFoldEqual> seen;
        seen.reserve(list.size());
        std::size_t i = 0;
        for (element e : list) {
            const TWhere where{"tables", i++};
            const object o = Object(e, where);
            TSnapshotTable t;
            // One pass over the table's keys.
            bool named = false;
            TFigureMask mine = 0;
            for (auto [key, v] : o) {
                if (key == "name") {
                    const std::string_view name = StringView(v, where, "name", kMaxName);
                    if (const auto [it, fresh] = seen.emplace(name, where.Index); !fresh && refuseRepeated_)
                        Fail(where, "name",
                             "таблица \"" + std::string(name) + "\" уже есть в " + Indexed("tables", it->second));
                    t.Name = std::string(name);
                    named = true;
                } else if (key == "object") {
                    if (!v.is_null()) t.Object = String(v, where, "object", kMaxName);
                } else if (const int f = FigureOf(key); f >= 0 && !v.is_null()) {
                    t.Values[f] = Unsigned(v, where, key);
                    mine |= Bit(f);
                }
            }
            if (!named) Fail(where, "", "нет ключа \"name\"");
            for (int f = 0; f < FigureCount; ++f)
                if (!(mine & Bit(f)) && !FigureInfo(f).Optional && f != figTotal)
                    Fail(where, "", "нет ключа \"" + std::string(FigureInfo(f).Key) + "\"");
            // Reports that do not carry the sum: data + indexes + blobs.
            if (!(mine & Bit(figTotal))) {
                t.Values[figTotal] = t.Values[figData] + t.Values[figIndex] + t.Values[figBlob];
                mine |= Bit(figTotal);
            }
            present &= mine;
            s.Tables.push_back(std::move(t));
        }
        // An optional figure only counts when every table has it.
        s.Figures = s.Tables.empty() ? kRequiredFigures : present;
    }

    // Each top-level row with children is a group: every table below it
    // belongs to it.
    void ReadGroups(element rows, TSnapshot& s) {
        simdjson::dom::array list;
        if (rows.get_array().get(list) != simdjson::SUCCESS) Fail({}, "rows", "ожидался массив");
        std::unordered_map<std::string_view, int, TAsciiFoldHash, TAsciiFoldEqual> groupOf; // table name -> group
        groupOf.reserve(s.Tables.size());
        std::size_t i = 0;
        for (element e : list) {
            const TWhere where{"rows", i++};
            const object o = Object(e, where);
            simdjson::dom::array children;
            if (o["children"].get_array().get(children) != simdjson::SUCCESS || children.size() == 0) continue;
            const int g = static_cast<int>(s.Groups.size());
            s.Groups.push_back({OptString(o, "table", where), OptString(o, "object", where)});
            Leaves(children, where, g, groupOf, 0);
        }
        if (groupOf.empty()) return;
        for (TSnapshotTable& t : s.Tables) {
            auto it = groupOf.find(t.Name);
            if (it != groupOf.end()) t.Group = it->second;
        }
    }

    // Messages about rows below a top-level row name the top-level row.
    void Leaves(simdjson::dom::array children, const TWhere& where, int group,
                std::unordered_map<std::string_view, int, TAsciiFoldHash, TAsciiFoldEqual>& groupOf, int depth) {
        if (depth > 64) Fail(where, "", "слишком глубокое дерево строк");
        for (element c : children) {
            const TWhere& at = where;
            const object o = Object(c, at);
            simdjson::dom::array sub;
            if (o["children"].get_array().get(sub) == simdjson::SUCCESS && sub.size() > 0) {
                Leaves(sub, at, group, groupOf, depth + 1);
                continue;
            }
            // Views into the parsed text, which outlives the map.
            std::string_view name;
            if (o["table"].get_string().get(name) == simdjson::SUCCESS) groupOf.emplace(name, group);
        }
    }

    void ReadSpace(object space, TSnapshot& s) {
        for (auto [key, value] : space) {
            uint64_t v = 0;
            if (value.get_uint64().get(v) == simdjson::SUCCESS) {
                if (v > kMaxFigure) Fail({}, "space." + std::string(key), "число больше 2^63 − 1");
                if (key != "file_bytes") s.FileFigures.emplace_back(std::string(key), v);
                continue;
            }
            if (key != "parts") continue;
            // The breakdown of the file: {"NAME": bytes, ...} or [{"key": NAME, "bytes": n}, ...].
            object parts;
            simdjson::dom::array partList;
            if (value.get_object().get(parts) == simdjson::SUCCESS) {
                for (auto [name, bytes] : parts) {
                    uint64_t b = 0;
                    object sub;
                    if (bytes.get_uint64().get(b) == simdjson::SUCCESS ||
                        (bytes.get_object().get(sub) == simdjson::SUCCESS &&
                         sub["bytes"].get_uint64().get(b) == simdjson::SUCCESS))
                        s.FileFigures.emplace_back("parts." + std::string(name), b);
                }
            } else if (value.get_array().get(partList) == simdjson::SUCCESS) {
                for (element p : partList) {
                    object po;
                    if (p.get_object().get(po) != simdjson::SUCCESS) continue;
                    std::string_view name;
                    uint64_t b = 0;
                    if ((po["key"].get_string().get(name) == simdjson::SUCCESS ||
                         po["name"].get_string().get(name) == simdjson::SUCCESS) &&
                        po["bytes"].get_uint64().get(b) == simdjson::SUCCESS)
                        s.FileFigures.emplace_back("parts." + std::string(name), b);
                }
            }
        }
    }

    const std::string& source_;
    bool refuseRepeated_;
};

// A text in UTF-16 (what Windows PowerShell 5.1's ">" writes): a
// byte-order mark of either order, or a zero byte beside the first ASCII one.
bool LooksUtf16(std::string_view text) {
    if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
        return true;
    return text.size() >= 2 && ((text[0] != '\0' && text[1] == '\0') || (text[0] == '\0' && text[1] != '\0'));
}

TSnapshot Parse(const simdjson::padded_string& padded, const std::string& source, bool refuseRepeated = true) {
    std::string_view text(padded.data(), padded.size());
    if (LooksUtf16(text)) throw ESnapshotError("Снимок \"" + source + "\": снимок в UTF-16: сохраните его в UTF-8");
    // A UTF-8 byte-order mark (Notepad's "UTF-8 with BOM") is no part of the JSON.
    const bool bom = text.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom) text.remove_prefix(3);
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw ESnapshotError("Снимок \"" + source + "\": неверный JSON в строке 1, столбце 1: файл пуст");
    // One parser per thread, kept: its buffers are as big as the largest
    // text read so far, and allocating them anew costs more than the parse.
    thread_local simdjson::dom::parser parser;
    element root;
    const auto result = bom ? parser.parse(text.data(), text.size(), true) : parser.parse(padded);
    if (const auto code = result.get(root); code != simdjson::SUCCESS)
        throw ESnapshotError(SyntaxMessage(text, source, code));
    TSnapshot s;
    TReader(source, refuseRepeated).Read(root, s);
    return s;
}
} // namespace

std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if (!IsUtf8Continuation(text[i])) {
            ++column; // characters, not the bytes of one UTF-8 sequence
        }
    }
    return {line, column};
}

TSnapshot ParseSnapshot(std::string_view json, const std::string& source) {
    return Parse(simdjson::padded_string(json), source);
}

TSnapshot LoadSnapshotFile(const std::string& path) {
    simdjson::padded_string text;
    if (simdjson::padded_string::load(path).get(text) != simdjson::SUCCESS)
        throw ESnapshotError("Не удалось прочитать файл \"" + path + "\"");
    return Parse(text, path);
}

TSnapshot SnapshotOf(const TAnalysis& analysis) {
    return Parse(simdjson::padded_string(RenderJsonReport(analysis)), analysis.LastFileName(), false);
}

} // namespace morvane::diff
