#include "ModuleInfo.h"

#include <cstdio>
#include <cstring>

namespace host {

using namespace vst3;

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string boolean(bool value) {
    return value ? "true" : "false";
}

template <size_t N> std::string fieldText(const char8 (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// "Instrument|Synth" -> ["Instrument", "Synth"]; no text, no entries.
std::string subCategoryList(const std::string& text, const std::string& indent) {
    if (text.empty()) return "[]";
    std::string out = "[";
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        out += "\n" + indent + "  " + quoted(text.substr(start, bar - start));
        if (bar == std::string::npos) break;
        out += ",";
        start = bar + 1;
    }
    return out + "\n" + indent + "]";
}

} // namespace

std::string moduleInfoClassId(const TUID cid) {
    static const int kWordOrder[16] =
#if VST3_COM_COMPATIBLE
        {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const int i : kWordOrder) {
        const auto byte = static_cast<unsigned char>(cid[i]);
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

std::string classVendor(const ClassDescription& c, const PFactoryInfo& factory) {
    return c.vendor.empty() ? fieldText(factory.vendor) : c.vendor;
}

std::string moduleInfoJson(const ModuleInfoSource& source) {
    const PFactoryInfo& f = source.factory;
    std::string out = "{\n";
    out += "  \"Name\": " + quoted(source.name) + ",\n";
    out += "  \"Version\": " + quoted(source.version) + ",\n";
    out += "  \"Factory Info\": {\n";
    out += "    \"Vendor\": " + quoted(fieldText(f.vendor)) + ",\n";
    out += "    \"URL\": " + quoted(fieldText(f.url)) + ",\n";
    out += "    \"E-Mail\": " + quoted(fieldText(f.email)) + ",\n";
    out += "    \"Flags\": {\n";
    out += "      \"Unicode\": " + boolean(f.flags & PFactoryInfo::kUnicode) + ",\n";
    out += "      \"Classes Discardable\": " + boolean(f.flags & PFactoryInfo::kClassesDiscardable) + ",\n";
    out +=
        "      \"Component Non Discardable\": " + boolean(f.flags & PFactoryInfo::kComponentNonDiscardable) +
        "\n";
    out += "    }\n";
    out += "  },\n";
    // No class of this module replaces a class of another.
    out += "  \"Compatibility\": [],\n";
    out += "  \"Classes\": [";
    for (size_t i = 0; i < source.classes.size(); ++i) {
        const ClassDescription& c = source.classes[i];
        out += i == 0 ? "\n" : ",\n";
        out += "    {\n";
        out += "      \"CID\": " + quoted(moduleInfoClassId(c.cid)) + ",\n";
        out += "      \"Category\": " + quoted(c.category) + ",\n";
        out += "      \"Name\": " + quoted(c.name) + ",\n";
        out += "      \"Vendor\": " + quoted(classVendor(c, f)) + ",\n";
        out += "      \"Version\": " + quoted(c.version) + ",\n";
        out += "      \"SDKVersion\": " + quoted(c.sdkVersion) + ",\n";
        out += "      \"Sub Categories\": " + subCategoryList(c.subCategories, "      ") + ",\n";
        out += "      \"Class Flags\": " + std::to_string(c.classFlags) + ",\n";
        out += "      \"Cardinality\": " + std::to_string(c.cardinality) + ",\n";
        out += "      \"Snapshots\": []\n";
        out += "    }";
    }
    out += source.classes.empty() ? "]\n" : "\n  ]\n";
    return out + "}\n";
}

} // namespace host
