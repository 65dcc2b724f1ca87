#include "JsonReader.h"

#include "platform/WideString.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace host::testing {

namespace {

class Reader {
  public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool document(JsonValue& value) {
        if (!parseValue(value, 0)) return false;
        skipSpace();
        return at_ == text_.size() || fail("text after the value");
    }
    std::string error() const { return error_ + " at offset " + std::to_string(at_); }

  private:
    static constexpr int kMaxDepth = 64;

    bool fail(const char* what) {
        if (error_.empty()) error_ = what;
        return false;
    }
    void skipSpace() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]))
            ++at_;
    }
    bool literal(const char* word) {
        const size_t length = std::strlen(word);
        if (text_.compare(at_, length, word) != 0) return fail("unknown literal");
        at_ += length;
        return true;
    }

    bool parseValue(JsonValue& value, int depth) {
        if (depth > kMaxDepth) return fail("nested too deeply");
        skipSpace();
        if (at_ >= text_.size()) return fail("missing value");
        switch (text_[at_]) {
        case '{':
            value.type = JsonValue::Type::Object;
            return parseObject(value, depth);
        case '[':
            value.type = JsonValue::Type::Array;
            return parseArray(value, depth);
        case '"':
            value.type = JsonValue::Type::String;
            return parseString(value.text);
        case 't':
            value.type = JsonValue::Type::Boolean;
            value.boolean = true;
            return literal("true");
        case 'f':
            value.type = JsonValue::Type::Boolean;
            return literal("false");
        case 'n':
            value.type = JsonValue::Type::Null;
            return literal("null");
        default:
            value.type = JsonValue::Type::Number;
            return parseNumber(value.number);
        }
    }

    bool parseObject(JsonValue& value, int depth) {
        return parseList('}', "expected ',' or '}'", [&] {
            skipSpace();
            std::string name;
            if (at_ >= text_.size() || text_[at_] != '"' || !parseString(name))
                return fail("expected a name");
            skipSpace();
            if (at_ >= text_.size() || text_[at_++] != ':') return fail("expected ':'");
            value.members.emplace_back(name, JsonValue{});
            return parseValue(value.members.back().second, depth + 1);
        });
    }

    bool parseArray(JsonValue& value, int depth) {
        return parseList(']', "expected ',' or ']'", [&] {
            value.items.emplace_back();
            return parseValue(value.items.back(), depth + 1);
        });
    }

    // The entries of an object or an array, from its opening character to `close`, separated by ','.
    template <typename Entry> bool parseList(char close, const char* malformed, Entry entry) {
        ++at_;
        skipSpace();
        if (at_ < text_.size() && text_[at_] == close) return ++at_, true;
        for (;;) {
            if (!entry()) return false;
            skipSpace();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == close) return ++at_, true;
            return fail(malformed);
        }
    }

    bool parseNumber(double& number) {
        const size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        if (at_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at_])))
            return fail("expected a value");
        while (at_ < text_.size() && std::strchr("0123456789+-.eE", text_[at_]))
            ++at_;
        const std::string digits = text_.substr(start, at_ - start);
        char* end = nullptr;
        number = std::strtod(digits.c_str(), &end);
        return *end == '\0' || fail("malformed number");
    }

    bool hex4(unsigned& unit) {
        if (at_ + 4 > text_.size()) return fail("short \\u escape");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            const char* digit = std::strchr("0123456789abcdef", std::tolower(static_cast<unsigned char>(c)));
            if (!c || !digit) return fail("bad \\u escape");
            unit = unit * 16 + static_cast<unsigned>(digit - "0123456789abcdef");
        }
        return true;
    }

    bool parseString(std::string& out) {
        ++at_;
        for (;;) {
            if (at_ >= text_.size()) return fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return fail("unterminated string");
            const char escape = text_[at_++];
            const char* plain = std::strchr("\"\\/bfnrt", escape);
            if (escape && plain) {
                out += "\"\\/\b\f\n\r\t"[plain - "\"\\/bfnrt"];
                continue;
            }
            if (escape != 'u') return fail("bad escape");
            // UTF-16 code units, a surrogate pair in two escapes.
            unsigned code = 0;
            if (!hex4(code)) return false;
            WideString units(1, static_cast<char16_t>(code));
            if (code >= 0xD800 && code < 0xDC00) {
                unsigned low = 0;
                if (text_.compare(at_, 2, "\\u") != 0) return fail("unpaired surrogate");
                at_ += 2;
                if (!hex4(low) || low < 0xDC00 || low >= 0xE000) return fail("unpaired surrogate");
                units += static_cast<char16_t>(low);
            } else if (code >= 0xDC00 && code < 0xE000) {
                return fail("unpaired surrogate");
            }
            out += platform::toUtf8(units);
        }
    }

    const std::string& text_;
    size_t at_ = 0;
    std::string error_;
};

} // namespace

const JsonValue* JsonValue::find(const std::string& name) const {
    for (const auto& [key, value] : members) {
        if (key == name) return &value;
    }
    return nullptr;
}

std::vector<std::string> JsonValue::memberNames() const {
    std::vector<std::string> names;
    for (const auto& member : members)
        names.push_back(member.first);
    return names;
}

std::optional<JsonValue> parseJson(const std::string& text, std::string& error) {
    Reader reader(text);
    JsonValue value;
    if (!reader.document(value)) {
        error = reader.error();
        return std::nullopt;
    }
    return value;
}

} // namespace host::testing
