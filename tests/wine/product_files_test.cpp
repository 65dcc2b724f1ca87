// What ships besides the code: the bundle's moduleinfo.json says what the factory of the bundle's own module
// reports, field by field; the module, the host program and the installer carry version resources with
// the product's identity.
#include "PluginModule.h"
#include "platform/WideString.h"
#include "testing/JsonReader.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

using host::testing::JsonValue;
using host::testing::programFolder;

namespace {

std::string productFolder() {
    return programFolder() + "..\\product\\";
}

std::string bundlePath() {
    return productFolder() + TESSIVAR_PRODUCT_NAME ".vst3";
}

std::string readText(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <size_t N> std::string field(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

const JsonValue& member(const JsonValue& object, const char* name) {
    static const JsonValue missing;
    const JsonValue* value = object.find(name);
    EXPECT_TRUE(value) << "no \"" << name << "\"";
    return value ? *value : missing;
}

// The class identifier as the file writes it, back into its 16 bytes: on Windows the first word least
// significant byte first and the second as two 16-bit halves likewise (the COM layout), the rest in order.
std::optional<std::string> classIdBytes(const std::string& hex) {
    if (hex.size() != 32) return std::nullopt;
    unsigned char digits[16];
    for (int i = 0; i < 16; ++i) {
        unsigned value = 0;
        if (std::sscanf(hex.substr(2 * static_cast<size_t>(i), 2).c_str(), "%2x", &value) != 1)
            return std::nullopt;
        digits[i] = static_cast<unsigned char>(value);
    }
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string bytes(16, '\0');
    for (int i = 0; i < 16; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(digits[order[i]]);
    return bytes;
}

std::string joined(const JsonValue& list) {
    std::string out;
    for (const JsonValue& item : list.items)
        out += (out.empty() ? "" : "|") + item.text;
    return out;
}

} // namespace

TEST(ModuleInfoFile, AgreesWithTheFactoryOfTheBundlesModuleFieldByField) {
    const std::string path = bundlePath() + "\\Contents\\Resources\\moduleinfo.json";
    std::string error;
    const auto info = host::testing::parseJson(readText(path), error);
    ASSERT_TRUE(info) << path << ": " << error;

    // Loaded from the bundle, as a host given the bundle loads it.
    const auto module = host::PluginModule::load(bundlePath(), error);
    ASSERT_TRUE(module) << error;
    const vst3::PFactoryInfo factory = module->factoryInfo();
    const std::vector<host::ClassDescription> classes = module->classes();

    EXPECT_EQ(member(*info, "Name").text, TESSIVAR_PRODUCT_NAME);
    EXPECT_EQ(member(*info, "Version").text, TESSIVAR_VERSION);
    const JsonValue& factoryInfo = member(*info, "Factory Info");
    EXPECT_EQ(member(factoryInfo, "Vendor").text, field(factory.vendor));
    EXPECT_EQ(member(factoryInfo, "URL").text, field(factory.url));
    EXPECT_EQ(member(factoryInfo, "E-Mail").text, field(factory.email));
    const JsonValue& flags = member(factoryInfo, "Flags");
    EXPECT_EQ(member(flags, "Unicode").boolean, (factory.flags & vst3::PFactoryInfo::kUnicode) != 0);
    EXPECT_EQ(member(flags, "Classes Discardable").boolean,
              (factory.flags & vst3::PFactoryInfo::kClassesDiscardable) != 0);
    EXPECT_EQ(member(flags, "Component Non Discardable").boolean,
              (factory.flags & vst3::PFactoryInfo::kComponentNonDiscardable) != 0);
    EXPECT_EQ(member(flags, "Unicode").type, JsonValue::Type::Boolean);
    EXPECT_TRUE(member(*info, "Compatibility").items.empty());

    const std::vector<JsonValue>& listed = member(*info, "Classes").items;
    ASSERT_EQ(listed.size(), classes.size());
    ASSERT_EQ(static_cast<int>(classes.size()), module->factory()->countClasses());
    for (size_t i = 0; i < classes.size(); ++i) {
        const host::ClassDescription& c = classes[i];
        const JsonValue& entry = listed[i];
        SCOPED_TRACE(c.name);
        const std::optional<std::string> cid = classIdBytes(member(entry, "CID").text);
        ASSERT_TRUE(cid) << member(entry, "CID").text;
        EXPECT_EQ(std::memcmp(cid->data(), c.cid, 16), 0) << member(entry, "CID").text;
        EXPECT_EQ(member(entry, "Category").text, c.category);
        EXPECT_EQ(member(entry, "Name").text, c.name);
        // A class that names no vendor is the factory's, as hosts show it.
        EXPECT_EQ(member(entry, "Vendor").text, c.vendor.empty() ? field(factory.vendor) : c.vendor);
        EXPECT_EQ(member(entry, "Version").text, c.version);
        EXPECT_EQ(member(entry, "SDKVersion").text, c.sdkVersion);
        EXPECT_EQ(joined(member(entry, "Sub Categories")), c.subCategories);
        EXPECT_EQ(member(entry, "Class Flags").number, static_cast<double>(c.classFlags));
        EXPECT_EQ(member(entry, "Cardinality").number, static_cast<double>(c.cardinality));
        EXPECT_TRUE(member(entry, "Snapshots").items.empty());
    }
    // The identifier hosts have stored in projects since the first version.
    EXPECT_EQ(member(listed.at(0), "CID").text, "F2AEE70D00DE4F4E516F72626A574270");
}

namespace {

struct VersionResource {
    bool found = false;
    VS_FIXEDFILEINFO fixed{};
    std::vector<unsigned char> block;

    // A string of the resource's first language and code page.
    std::string text(const wchar_t* name) const {
        struct Translation {
            WORD language, codePage;
        }* translations = nullptr;
        UINT length = 0;
        auto* data = const_cast<unsigned char*>(block.data());
        if (!VerQueryValueW(data, L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                            &length) ||
            length < sizeof(Translation))
            return "<no translation>";
        wchar_t key[128];
        swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
                 translations[0].codePage, name);
        wchar_t* value = nullptr;
        if (!VerQueryValueW(data, key, reinterpret_cast<void**>(&value), &length)) return "<missing>";
        std::wstring wide(value, length);
        while (!wide.empty() && wide.back() == L'\0')
            wide.pop_back();
        return platform::toUtf8(WideString(wide.begin(), wide.end()));
    }
};

VersionResource versionResource(const std::string& path) {
    VersionResource resource;
    const WideString wide = platform::fromUtf8(path);
    const std::wstring file(wide.begin(), wide.end());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return resource;
    resource.block.resize(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    resource.found =
        GetFileVersionInfoW(file.c_str(), 0, size, resource.block.data()) &&
        VerQueryValueW(resource.block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
        length >= sizeof(VS_FIXEDFILEINFO);
    if (resource.found) resource.fixed = *fixed;
    return resource;
}

// "1.0.0" as the two 32-bit halves of a fixed version: 1.0 and 0.0.
std::pair<DWORD, DWORD> fixedVersion(const char* text) {
    unsigned major = 0, minor = 0, patch = 0;
    std::sscanf(text, "%u.%u.%u", &major, &minor, &patch);
    return {(major << 16) | minor, patch << 16};
}

} // namespace

TEST(VersionResources, TheModuleTheHostProgramAndTheInstallerCarryTheProductsIdentity) {
    const struct {
        std::string path;
        DWORD fileType;
        const char* originalName; // null: not checked
    } binaries[] = {
        {programFolder() + "Tessivar.vst3", VFT_DLL, "Tessivar.vst3"},
        {bundlePath() + "\\Contents\\x86_64-win\\Tessivar.vst3", VFT_DLL, "Tessivar.vst3"},
        {programFolder() + "tessivar-host.exe", VFT_APP, "tessivar-host.exe"},
        {productFolder() + TESSIVAR_PACKAGE_NAME "-setup.exe", VFT_APP, nullptr},
    };
    const auto [high, low] = fixedVersion(TESSIVAR_VERSION);
    for (const auto& binary : binaries) {
        SCOPED_TRACE(binary.path);
        const VersionResource resource = versionResource(binary.path);
        ASSERT_TRUE(resource.found);
        EXPECT_EQ(resource.fixed.dwFileVersionMS, high);
        EXPECT_EQ(resource.fixed.dwFileVersionLS, low);
        EXPECT_EQ(resource.fixed.dwProductVersionMS, high);
        EXPECT_EQ(resource.fixed.dwProductVersionLS, low);
        EXPECT_EQ(resource.fixed.dwFileType, binary.fileType);
        EXPECT_EQ(resource.text(L"FileVersion"), TESSIVAR_VERSION);
        EXPECT_EQ(resource.text(L"ProductVersion"), TESSIVAR_VERSION);
        EXPECT_EQ(resource.text(L"ProductName"), TESSIVAR_PRODUCT_NAME);
        EXPECT_EQ(resource.text(L"CompanyName"), TESSIVAR_VENDOR);
        if (binary.originalName) {
            EXPECT_EQ(resource.text(L"OriginalFilename"), binary.originalName);
        }
    }
}
