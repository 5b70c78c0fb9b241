#include "compare/Snapshot.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_map>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#ifdef __linux__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "analysis/Analysis.h"
#include "lowlevel/AsciiCase.h"
#include "lowlevel/Bracketed.h"
#include "analysis/space/FileBreakdown.h"
#include "render/JsonReport.h"
#include "lowlevel/Utf8.h"

namespace morvane::diff {

namespace {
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

// simdjson's errors carry no position, so a text it refuses is read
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
    static const auto keys = [] {
        std::array<std::string_view, FigureCount> k;
        for (int f = 0; f < FigureCount; ++f) k[static_cast<std::size_t>(f)] = FigureInfo(f).Key;
        return k;
    }();
    for (std::size_t f = 0; f < keys.size(); ++f)
        if (keys[f] == key) return static_cast<int>(f);
    return -1;
}

#ifdef __linux__
// A saved report read whole into memory of its own, with the padding the
// parser reads past the end. Its pages are asked to be huge ones: a report
// of tens of megabytes then costs a few page faults instead of thousands.
class TPaddedFile {
public:
    // None when the file is no regular one or cannot be read here (the
    // portable reader then says why).
    static std::optional<TPaddedFile> Read(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::optional<TPaddedFile> out;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            TPaddedFile f(static_cast<std::size_t>(st.st_size));
            std::size_t got = 0;
            while (f.data_ && got < f.size_) {
                const ssize_t n = ::read(fd, f.data_ + got, f.size_ - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            // A file cut while it was read is read as far as it went.
            f.size_ = got;
            if (f.data_) out.emplace(std::move(f));
        }
        ::close(fd);
        return out;
    }
    TPaddedFile(TPaddedFile&& o) noexcept
        : data_(std::exchange(o.data_, nullptr)), size_(o.size_), mapped_(std::exchange(o.mapped_, 0)) {}
    TPaddedFile& operator=(TPaddedFile&&) = delete;
    ~TPaddedFile() {
        if (data_) ::munmap(data_, mapped_);
    }
    std::string_view Text() const { return {data_, size_}; }

private:
    explicit TPaddedFile(std::size_t size) : size_(size) {
        mapped_ = size + simdjson::SIMDJSON_PADDING;
        void* p = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        ::madvise(p, mapped_, MADV_HUGEPAGE);
        data_ = static_cast<char*>(p); // zero-filled: the padding is zeros
    }
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
};
#endif

namespace od = simdjson::ondemand;

// A fault of the JSON itself met while the text is walked: the message is
// made from the whole text (where the first error is).
struct TSyntaxFault {
    simdjson::error_code Code;
};

template <class T>
T Take(simdjson::simdjson_result<T>&& result) {
    T value;
    if (const auto code = std::move(result).get(value); code != simdjson::SUCCESS) throw TSyntaxFault{code};
    return value;
}

// The text of a string whose opening quote is at open: a view into the
// text itself when it holds no escape (the indexing pass has seen it close),
// else none.
std::optional<std::string_view> PlainString(const char* open) {
    const char* end = open;
    while (*end != '"' && *end != '\\') ++end;
    if (*end == '\\') return std::nullopt;
    return std::string_view(open, static_cast<std::size_t>(end - open));
}

std::string_view KeyOf(od::field& f) {
    if (const auto plain = PlainString(f.key().raw())) return *plain;
    return Take(f.unescaped_key());
}

// A string value: a view into the text, or into the parser's buffer when
// it has escapes (both live as long as the parse).
std::string_view StringOf(od::value& v) {
    const std::string_view token = v.raw_json_token();
    if (const auto plain = PlainString(token.data() + 1)) return *plain;
    return Take(v.get_string());
}

// The type of a value; a null or a boolean is checked to be one.
od::json_type KindOf(od::value& v) {
    const od::json_type t = Take(v.type());
    if (t == od::json_type::null && !Take(v.is_null())) throw TSyntaxFault{simdjson::N_ATOM_ERROR};
    if (t == od::json_type::boolean) (void)Take(v.get_bool());
    return t;
}

// A value the snapshot does not use, walked to its end all the same: a
// saved report is refused for any fault of its JSON, wherever it is.
void Check(od::value v) {
    switch (KindOf(v)) {
    case od::json_type::object:
        for (auto item : Take(v.get_object())) {
            od::field f = Take(std::move(item));
            (void)KeyOf(f);
            Check(f.value());
        }
        break;
    case od::json_type::array:
        for (auto item : Take(v.get_array())) Check(Take(std::move(item)));
        break;
    case od::json_type::string: (void)StringOf(v); break;
    case od::json_type::number: (void)Take(v.get_number()); break;
    case od::json_type::boolean:
    case od::json_type::null: break;
    }
}

// The checks of the top level, in their order: what the text is, then its
// "tables", then its format number. Empty when they pass.
std::string TopLevelMessage(const std::string& source, bool array, bool object, bool tables,
                            std::optional<int64_t> format) {
    const std::string head = "Снимок \"" + source + "\": ";
    const std::string read =
        kOldestSnapshotFormat == kSnapshotFormat
            ? "формат " + std::to_string(kSnapshotFormat)
            : "форматы " + std::to_string(kOldestSnapshotFormat) + "–" + std::to_string(kSnapshotFormat);
    if (array) return head + "это массив JSON, а не сохранённый отчёт (нет ключа \"tables\")";
    if (!object) return head + "это не объект JSON, а не сохранённый отчёт";
    if (!tables) return head + "это не сохранённый отчёт (нет ключа \"tables\")";
    if (!format) return head + "нет номера формата (ключ \"format\"); эта версия программы читает " + read;
    if (*format < kOldestSnapshotFormat || *format > kSnapshotFormat)
        return head + "формат " + std::to_string(*format) + ", а эта версия программы читает " + read;
    return {};
}

// A text the walk refused for its content: a fault of its JSON anywhere, or
// of its top level, goes first, as a reader of the whole text would find it.
[[noreturn]] void Refuse(std::string_view text, const std::string& source, const std::string& message) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (const auto code = parser.parse(text.data(), text.size(), true).get(root); code != simdjson::SUCCESS)
        throw ESnapshotError(SyntaxMessage(text, source, code));
    simdjson::dom::object top;
    const bool object = root.get_object().get(top) == simdjson::SUCCESS;
    std::optional<int64_t> format;
    int64_t number = 0;
    if (object && top["format"].get_int64().get(number) == simdjson::SUCCESS) format = number;
    const std::string first =
        TopLevelMessage(source, root.is_array(), object, object && top["tables"].error() == simdjson::SUCCESS, format);
    throw ESnapshotError(first.empty() ? message : first);
}

// A part of the file: {"id": ..., "name": ..., "bytes": n}; "key" for the
// label in hand-written ones. Its key in the snapshot is its id; a part
// without one (format 1) has the id of its label, or its label.
void AddPart(TSnapshot& s, std::string_view id, std::string_view label, uint64_t bytes) {
    if (id.empty()) id = BreakdownPartId(label);
    if (id.empty()) id = label;
    std::string key = "parts." + std::string(id);
    s.PartLabels.emplace_back(key, label);
    s.FileFigures.emplace_back(std::move(key), bytes);
}

using TNameMap = std::unordered_map<std::string_view, int, TAsciiFoldHash, TAsciiFoldEqual>;

class TReader {
public:
    // refuseRepeated: two tables of one name are refused (a saved snapshot);
    // the report of an analysis keeps them, as a damaged root may list them.
    TReader(const std::string& source, bool refuseRepeated, std::size_t textSize)
        : source_(source), refuseRepeated_(refuseRepeated), textSize_(textSize) {}

    [[noreturn]] void Fail(const TWhere& where, std::string_view key, const std::string& what) const {
        throw ESnapshotError("Снимок \"" + source_ + "\": " + where.Text(key) + ": " + what);
    }

    uint64_t Unsigned(od::value& v, const TWhere& where, std::string_view key) const {
        if (KindOf(v) != od::json_type::number) Fail(where, key, "ожидалось целое неотрицательное число");
        od::number n = Take(v.get_number());
        uint64_t u = 0;
        if (n.is_uint64()) {
            u = n.get_uint64();
        } else if (n.is_int64() && n.get_int64() >= 0) {
            u = static_cast<uint64_t>(n.get_int64());
        } else {
            const double d = n.is_double() ? n.get_double() : -1;
            // A whole number written as a fraction or past 2^64 - 1.
            if (d >= 0 && d == std::floor(d)) Fail(where, key, "число больше 2^63 − 1");
            Fail(where, key, "ожидалось целое неотрицательное число");
        }
        if (u > kMaxFigure) Fail(where, key, "число больше 2^63 − 1");
        return u;
    }
    std::string_view StringView(od::value& v, const TWhere& where, std::string_view key, std::size_t limit) const {
        if (KindOf(v) != od::json_type::string) Fail(where, key, "ожидалась строка");
        const std::string_view text = StringOf(v);
        if (text.size() > limit) Fail(where, key, "строка длиннее " + std::to_string(limit) + " байт");
        return text;
    }
    // A string or null (null gives the empty string).
    std::string OptString(od::value& v, const TWhere& where, std::string_view key) const {
        if (KindOf(v) == od::json_type::null) return {};
        return std::string(StringView(v, where, key, kMaxText));
    }
    std::optional<uint64_t> OptUnsigned(od::value& v, const TWhere& where, std::string_view key) const {
        if (KindOf(v) == od::json_type::null) return std::nullopt;
        return Unsigned(v, where, key);
    }
    od::object Object(od::value& v, const TWhere& where) const {
        if (KindOf(v) != od::json_type::object) Fail(where, "", "ожидался объект");
        return Take(v.get_object());
    }

    // One walk over the whole text. The first of each top-level key counts
    // (later ones are only checked); the top-level facts go to the caller.
    void Read(od::document& doc, TSnapshot& s, bool& tables, std::optional<int64_t>& format) {
        const od::json_type rootType = Take(doc.type());
        if (rootType != od::json_type::object)
            throw ESnapshotError(TopLevelMessage(source_, rootType == od::json_type::array, false, false, {}));
        od::object top = Take(doc.get_object());
        std::vector<std::string_view> seen;
        std::optional<uint64_t> fileSize, pageCount;
        std::vector<std::pair<std::string, uint64_t>> space;
        const TWhere at{};
        TNameMap groupOf; // table name -> group
        for (auto item : top) {
            od::field f = Take(std::move(item));
            const std::string_view key = KeyOf(f);
            od::value v = f.value();
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                Check(v);
                continue;
            }
            seen.push_back(key);
            if (key == "format") {
                od::number n;
                if (KindOf(v) == od::json_type::number && (n = Take(v.get_number())).is_int64()) format = n.get_int64();
            } else if (key == "tables") {
                tables = true;
                ReadTables(v, s);
            } else if (key == "rows") {
                if (KindOf(v) != od::json_type::null) ReadGroups(v, s, groupOf);
            } else if (key == "space") {
                if (KindOf(v) != od::json_type::null) ReadSpace(Object(v, {"space", 0}), s);
            } else if (key == "file") {
                s.File = OptString(v, at, key);
            } else if (key == "version") {
                s.Version = OptString(v, at, key);
            } else if (key == "file_mtime") {
                s.FileTime = OptString(v, at, key);
            } else if (key == "analysed_at") {
                s.AnalysedAt = OptString(v, at, key);
            } else if (key == "file_size") {
                fileSize = OptUnsigned(v, at, key);
            } else if (key == "page_size") {
                s.PageSize = OptUnsigned(v, at, key).value_or(0);
            } else if (key == "page_count") {
                pageCount = OptUnsigned(v, at, key);
            } else if (key == "analyse_deleted" && KindOf(v) == od::json_type::boolean) {
                s.AnalysedDeleted = Take(v.get_bool());
            } else {
                Check(v);
            }
        }
        // Nothing may follow the top object.
        if (const char* rest = nullptr; doc.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
            throw TSyntaxFault{simdjson::TRAILING_CONTENT};
        if (!groupOf.empty())
            for (TSnapshotTable& t : s.Tables)
                if (auto it = groupOf.find(t.Name); it != groupOf.end()) t.Group = it->second;
        s.FileSize = fileSize.value_or(0);
        s.PageCount = pageCount.value_or(0);
        // The file's size and page count first, then the space figures.
        s.FileFigures.insert(s.FileFigures.begin(), {{"file_size", s.FileSize}, {"page_count", s.PageCount}});
    }

private:
    void ReadTables(od::value& tables, TSnapshot& s) {
        if (KindOf(tables) != od::json_type::array) Fail({}, "tables", "ожидался массив");
        // Room for as many tables as the text could hold (a saved report
        // spends some 500 bytes on each): pages of it never used are never
        // touched, and the list is not moved as it grows.
        s.Tables.reserve(std::min<std::size_t>(textSize_ / 256 + 16, 1u << 20));
        TFigureMask present = ~TFigureMask(0);
        // Tables are matched by name, ASCII case ignored: two of one name
        // could not be told apart. Views into the text.
        std::unordered_map<std::string_view, std::size_t, TAsciiFoldHash, TAsciiFoldEqual> seen;
        seen.reserve(s.Tables.capacity());
        std::size_t i = 0;
        for (auto item : Take(tables.get_array())) {
            od::value e = Take(std::move(item));
            const TWhere where{"tables", i++};
            TSnapshotTable t;
            // One pass over the table's keys.
            bool named = false;
            TFigureMask mine = 0;
            for (auto fi : Object(e, where)) {
                od::field f = Take(std::move(fi));
                const std::string_view key = KeyOf(f);
                od::value v = f.value();
                if (key == "name") {
                    const std::string_view name = StringView(v, where, "name", kMaxName);
                    if (const auto [it, fresh] = seen.emplace(name, where.Index); !fresh && refuseRepeated_)
                        Fail(where, "name",
                             "таблица \"" + std::string(name) + "\" уже есть в " + Indexed("tables", it->second));
                    t.Name = std::string(name);
                    named = true;
                } else if (key == "object") {
                    if (KindOf(v) != od::json_type::null)
                        t.Object = std::string(StringView(v, where, "object", kMaxName));
                } else if (const int fig = FigureOf(key); fig >= 0 && KindOf(v) != od::json_type::null) {
                    t.Values[fig] = Unsigned(v, where, key);
                    mine |= Bit(fig);
                } else {
                    Check(v);
                }
            }
            if (!named) Fail(where, "", "нет ключа \"name\"");
            for (int fig = 0; fig < FigureCount; ++fig)
                if (!(mine & Bit(fig)) && !FigureInfo(fig).Optional && fig != figTotal)
                    Fail(where, "", "нет ключа \"" + std::string(FigureInfo(fig).Key) + "\"");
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
    // belongs to it. The first "table", "object" and "children" of a row count.
    void ReadGroups(od::value& rows, TSnapshot& s, TNameMap& groupOf) {
        if (KindOf(rows) != od::json_type::array) Fail({}, "rows", "ожидался массив");
        groupOf.reserve(s.Tables.size());
        std::size_t i = 0;
        for (auto item : Take(rows.get_array())) {
            od::value e = Take(std::move(item));
            const TWhere where{"rows", i++};
            int group = -1;
            std::optional<std::string_view> table, object;
            bool badTable = false, badObject = false, children = false;
            const auto text = [&](od::value& v, std::optional<std::string_view>& out, bool& bad) {
                const od::json_type t = KindOf(v);
                if (t == od::json_type::string)
                    out = StringOf(v);
                else if (t == od::json_type::null)
                    out = std::string_view();
                else {
                    bad = true;
                    Check(v);
                }
            };
            for (auto fi : Object(e, where)) {
                od::field f = Take(std::move(fi));
                const std::string_view key = KeyOf(f);
                od::value v = f.value();
                if (key == "table" && !table && !badTable) {
                    text(v, table, badTable);
                } else if (key == "object" && !object && !badObject) {
                    text(v, object, badObject);
                } else if (key == "children" && !children) {
                    children = true;
                    if (KindOf(v) != od::json_type::array) {
                        Check(v);
                        continue;
                    }
                    for (auto c : Take(v.get_array())) {
                        if (group < 0) {
                            group = static_cast<int>(s.Groups.size());
                            s.Groups.emplace_back();
                        }
                        Leaf(Take(std::move(c)), where, group, groupOf, 0);
                    }
                } else {
                    Check(v);
                }
            }
            if (group < 0) continue;
            // A group row's names: strings or null, as the file facts.
            const auto name = [&](std::string_view what, bool bad, const std::optional<std::string_view>& value) {
                if (bad) Fail(where, what, "ожидалась строка");
                if (value && value->size() > kMaxText)
                    Fail(where, what, "строка длиннее " + std::to_string(kMaxText) + " байт");
                return std::string(value.value_or(std::string_view()));
            };
            s.Groups[static_cast<std::size_t>(group)] = {name("table", badTable, table),
                                                         name("object", badObject, object)};
        }
    }

    // A row below a group row (messages name the top-level row): a table,
    // or rows of its own.
    void Leaf(od::value row, const TWhere& where, int group, TNameMap& groupOf, int depth) {
        if (depth > 64) Fail(where, "", "слишком глубокое дерево строк");
        std::optional<std::string_view> table;
        bool sub = false, children = false, tableSeen = false;
        for (auto fi : Object(row, where)) {
            od::field f = Take(std::move(fi));
            const std::string_view key = KeyOf(f);
            od::value v = f.value();
            if (key == "children" && !children) {
                children = true;
                if (KindOf(v) != od::json_type::array) {
                    Check(v);
                    continue;
                }
                for (auto c : Take(v.get_array())) {
                    sub = true;
                    Leaf(Take(std::move(c)), where, group, groupOf, depth + 1);
                }
            } else if (key == "table" && !tableSeen) {
                tableSeen = true;
                if (KindOf(v) == od::json_type::string)
                    table = StringOf(v);
                else
                    Check(v);
            } else {
                Check(v);
            }
        }
        if (!sub && table) groupOf.emplace(*table, group);
    }

    void ReadSpace(od::object space, TSnapshot& s) {
        for (auto item : space) {
            od::field f = Take(std::move(item));
            const std::string_view key = KeyOf(f);
            od::value value = f.value();
            const od::json_type type = KindOf(value);
            if (type == od::json_type::number) {
                const od::number n = Take(value.get_number());
                if (n.is_uint64() || (n.is_int64() && n.get_int64() >= 0)) {
                    const uint64_t v = n.is_uint64() ? n.get_uint64() : static_cast<uint64_t>(n.get_int64());
                    if (v > kMaxFigure) Fail({}, "space." + std::string(key), "число больше 2^63 − 1");
                    if (key != "file_bytes") s.FileFigures.emplace_back(std::string(key), v);
                }
                continue;
            }
            if (key != "parts") {
                Check(value);
                continue;
            }
            // The breakdown of the file: [{"id": ID, "name": LABEL, "bytes": n}, ...],
            // or {"LABEL": bytes or {"bytes": n}, ...} in hand-written ones.
            if (type == od::json_type::object) {
                for (auto pi : Take(value.get_object())) {
                    od::field p = Take(std::move(pi));
                    const std::string label(KeyOf(p));
                    od::value bytes = p.value();
                    if (const auto b = PartBytes(bytes, true)) AddPart(s, {}, label, *b);
                }
            } else if (type == od::json_type::array) {
                for (auto pi : Take(value.get_array())) ReadPart(Take(std::move(pi)), s);
            } else {
                Check(value);
            }
        }
    }

    // Bytes of a part: a count, or (nested) an object with its "bytes".
    std::optional<uint64_t> PartBytes(od::value& v, bool nested) {
        const od::json_type type = KindOf(v);
        if (type == od::json_type::number) {
            const od::number n = Take(v.get_number());
            if (n.is_uint64()) return n.get_uint64();
            if (n.is_int64() && n.get_int64() >= 0) return static_cast<uint64_t>(n.get_int64());
            return std::nullopt;
        }
        if (nested && type == od::json_type::object) {
            std::optional<uint64_t> bytes;
            bool seen = false;
            for (auto fi : Take(v.get_object())) {
                od::field f = Take(std::move(fi));
                od::value b = f.value();
                if (KeyOf(f) == "bytes" && !seen) {
                    seen = true;
                    bytes = PartBytes(b, false);
                } else {
                    Check(b);
                }
            }
            return bytes;
        }
        Check(v);
        return std::nullopt;
    }

    void ReadPart(od::value p, TSnapshot& s) {
        if (KindOf(p) != od::json_type::object) {
            Check(p);
            return;
        }
        std::optional<std::string_view> id, key, name;
        std::optional<uint64_t> bytes;
        bool bytesSeen = false;
        for (auto fi : Take(p.get_object())) {
            od::field f = Take(std::move(fi));
            const std::string_view k = KeyOf(f);
            od::value v = f.value();
            std::optional<std::string_view>* text = k == "id" ? &id : k == "key" ? &key : k == "name" ? &name : nullptr;
            if (text && !*text && KindOf(v) == od::json_type::string) {
                *text = StringOf(v);
            } else if (k == "bytes" && !bytesSeen) {
                bytesSeen = true;
                bytes = PartBytes(v, false);
            } else {
                Check(v);
            }
        }
        const std::optional<std::string_view> label = key ? key : name;
        if (bytes && (label || id)) AddPart(s, id.value_or(""), label ? *label : *id, *bytes);
    }

    const std::string& source_;
    bool refuseRepeated_;
    std::size_t textSize_;
};

// A text in UTF-16 (what Windows PowerShell 5.1's ">" writes): a
// byte-order mark of either order, or a zero byte beside the first ASCII one.
bool LooksUtf16(std::string_view text) {
    if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
        return true;
    return text.size() >= 2 && ((text[0] != '\0' && text[1] == '\0') || (text[0] == '\0' && text[1] != '\0'));
}

// Saved reports of big databases run to tens of megabytes: they are walked
// once with simdjson's on-demand parser, which indexes the text and builds
// no tree of it; whatever the snapshot does not use is checked all the same.
// padded: the text, followed by simdjson::SIMDJSON_PADDING bytes that may be read.
TSnapshot Parse(std::string_view padded, const std::string& source, bool refuseRepeated = true) {
    std::string_view text = padded;
    if (LooksUtf16(text)) throw ESnapshotError("Снимок \"" + source + "\": снимок в UTF-16: сохраните его в UTF-8");
    // A UTF-8 byte-order mark (Notepad's "UTF-8 with BOM") is no part of the JSON.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw ESnapshotError("Снимок \"" + source + "\": неверный JSON в строке 1, столбце 1: файл пуст");
    // One parser per thread, kept: its buffers are as big as the largest
    // text read so far, and allocating them anew costs more than the walk.
    thread_local od::parser parser;
    TSnapshot s;
    bool tables = false;
    std::optional<int64_t> format;
    try {
        od::document doc = Take(parser.iterate(text.data(), text.size(), text.size() + simdjson::SIMDJSON_PADDING));
        TReader(source, refuseRepeated, text.size()).Read(doc, s, tables, format);
    } catch (const TSyntaxFault& f) {
        throw ESnapshotError(SyntaxMessage(text, source, f.Code));
    } catch (const ESnapshotError& e) {
        Refuse(text, source, e.what());
    }
    if (const std::string m = TopLevelMessage(source, false, true, tables, format); !m.empty()) Refuse(text, source, m);
    s.Format = static_cast<int>(*format);
    return s;
}
} // namespace

std::string_view TSnapshot::PartLabel(std::string_view key) const {
    for (const auto& [k, label] : PartLabels)
        if (k == key) return label;
    return {};
}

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
    const simdjson::padded_string padded(json);
    return Parse({padded.data(), padded.size()}, source);
}

TSnapshot LoadSnapshotFile(const std::string& path) {
#ifdef __linux__
    if (const auto text = TPaddedFile::Read(path)) return Parse(text->Text(), path);
#endif
    simdjson::padded_string text;
    if (simdjson::padded_string::load(path).get(text) != simdjson::SUCCESS)
        throw ESnapshotError("Не удалось прочитать файл \"" + path + "\"");
    return Parse({text.data(), text.size()}, path);
}

TSnapshot SnapshotOf(const TAnalysis& analysis) {
    const simdjson::padded_string padded(RenderJsonReport(analysis));
    return Parse({padded.data(), padded.size()}, analysis.LastFileName(), false);
}

} // namespace morvane::diff
