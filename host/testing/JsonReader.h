#pragma once
// A strict JSON reader for tests that check files written for other programs (e.g. moduleinfo.json):
// independent of the code that writes them. Object members keep their order.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host::testing {

struct JsonValue {
    enum class Type { Null, Boolean, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text; // UTF-8
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member of that name, or null when there is none (or this is no object).
    const JsonValue* find(const std::string& name) const;
    std::vector<std::string> memberNames() const;
};

// The whole text must be one value; on failure returns nothing and says where in error.
std::optional<JsonValue> parseJson(const std::string& text, std::string& error);

} // namespace host::testing
