#pragma once
// A small streaming JSON writer for the CLI's reports (UTF-8 in, UTF-8 out;
// invalid UTF-8 in a string is written as U+FFFD so the output stays valid).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class TJsonWriter {
public:
    explicit TJsonWriter(bool pretty = true) : pretty_(pretty) {}
    TJsonWriter& BeginObject();
    TJsonWriter& EndObject();
    TJsonWriter& BeginArray();
    TJsonWriter& EndArray();
    TJsonWriter& Key(std::string_view key);
    TJsonWriter& String(std::string_view s);
    TJsonWriter& Number(uint64_t v);
    TJsonWriter& Signed(int64_t v);
    // A fraction written with a fixed number of decimals (shares, percentages).
    TJsonWriter& Decimal(double v, int decimals);
    TJsonWriter& Bool(bool v);
    TJsonWriter& Null();
    const std::string& Text() const { return out_; }

private:
    void Separate();
    void Newline();
    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
    bool pretty_;
};

std::string JsonEscape(std::string_view s);

} // namespace morvane
