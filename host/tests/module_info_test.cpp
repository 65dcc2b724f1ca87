// The bundle's module information as JSON, read back with an independent reader; and where a bundle
// keeps its module file.
#include "ModuleInfo.h"
#include "ModuleLocation.h"
#include "testing/JsonReader.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using host::ClassDescription;
using host::testing::JsonValue;

namespace {

ClassDescription describedClass(const vst3::TUID cid, const std::string& name, const std::string& vendor,
                                const std::string& subCategories) {
    ClassDescription c;
    std::memcpy(c.cid, cid, sizeof c.cid);
    c.name = name;
    c.category = "Audio Module Class";
    c.vendor = vendor;
    c.subCategories = subCategories;
    c.version = "2.1.0";
    c.sdkVersion = "VST 3.7.7";
    c.cardinality = 0x7FFFFFFF;
    c.classFlags = 2;
    return c;
}

std::string text(const JsonValue* value) {
    return value && value->type == JsonValue::Type::String ? value->text : "<not a string>";
}

} // namespace

TEST(ModuleInfo, EveryFieldReadsBackInTheDocumentedOrderAndEscaped) {
    host::ModuleInfoSource source;
    source.name = "Mod\"ule\\";
    source.version = "2.1.0";
    std::strcpy(source.factory.vendor, "V\xC3\xB6ndor");
    std::strcpy(source.factory.url, "https://example.com/?a=\"b\"");
    std::strcpy(source.factory.email, "line\nbreak\ttab\x01");
    source.factory.flags = vst3::PFactoryInfo::kUnicode | vst3::PFactoryInfo::kComponentNonDiscardable;
    const vst3::TUID first = VST3_UID(0x01234567, 0x89ABCDEF, 0x516F7262, 0x6A574270);
    const vst3::TUID second = VST3_UID(0xFEDCBA98, 0x76543210, 0, 1);
    source.classes = {describedClass(first, "One", "", "Instrument|Synth"),
                      describedClass(second, "Two", "Own Vendor", "")};

    std::string error;
    const auto json = host::testing::parseJson(host::moduleInfoJson(source), error);
    ASSERT_TRUE(json) << error;
    EXPECT_EQ(json->memberNames(),
              (std::vector<std::string>{"Name", "Version", "Factory Info", "Compatibility", "Classes"}));
    EXPECT_EQ(text(json->find("Name")), "Mod\"ule\\");
    EXPECT_EQ(text(json->find("Version")), "2.1.0");

    const JsonValue& factory = *json->find("Factory Info");
    EXPECT_EQ(factory.memberNames(), (std::vector<std::string>{"Vendor", "URL", "E-Mail", "Flags"}));
    EXPECT_EQ(text(factory.find("Vendor")), "V\xC3\xB6ndor");
    EXPECT_EQ(text(factory.find("URL")), "https://example.com/?a=\"b\"");
    EXPECT_EQ(text(factory.find("E-Mail")), "line\nbreak\ttab\x01");
    const JsonValue& flags = *factory.find("Flags");
    EXPECT_EQ(flags.memberNames(),
              (std::vector<std::string>{"Unicode", "Classes Discardable", "Component Non Discardable"}));
    EXPECT_TRUE(flags.find("Unicode")->boolean);
    EXPECT_FALSE(flags.find("Classes Discardable")->boolean);
    EXPECT_TRUE(flags.find("Component Non Discardable")->boolean);
    EXPECT_TRUE(json->find("Compatibility")->items.empty());

    const std::vector<JsonValue>& classes = json->find("Classes")->items;
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0].memberNames(),
              (std::vector<std::string>{"CID", "Category", "Name", "Vendor", "Version", "SDKVersion",
                                        "Sub Categories", "Class Flags", "Cardinality", "Snapshots"}));
    // The words as declared, whatever the platform's byte order of class identifiers.
    EXPECT_EQ(text(classes[0].find("CID")), "0123456789ABCDEF516F72626A574270");
    EXPECT_EQ(text(classes[1].find("CID")), "FEDCBA98765432100000000000000001");
    EXPECT_EQ(text(classes[0].find("Vendor")), "V\xC3\xB6ndor"); // none of its own: the factory's
    EXPECT_EQ(text(classes[1].find("Vendor")), "Own Vendor");
    const std::vector<JsonValue>& subCategories = classes[0].find("Sub Categories")->items;
    ASSERT_EQ(subCategories.size(), 2u);
    EXPECT_EQ(subCategories[0].text, "Instrument");
    EXPECT_EQ(subCategories[1].text, "Synth");
    EXPECT_TRUE(classes[1].find("Sub Categories")->items.empty());
    EXPECT_EQ(classes[0].find("Class Flags")->number, 2.0);
    EXPECT_EQ(classes[0].find("Cardinality")->number, 2147483647.0);
    EXPECT_TRUE(classes[0].find("Snapshots")->items.empty());
}

TEST(ModuleInfo, NoClassesIsAnEmptyList) {
    std::string error;
    const auto json = host::testing::parseJson(host::moduleInfoJson({}), error);
    ASSERT_TRUE(json) << error;
    EXPECT_TRUE(json->find("Classes")->items.empty());
}

TEST(ModuleLocation, ABundleFolderLeadsToItsModuleFileAndAFileToItself) {
    host::testing::TemporaryFolder folder;
    const std::filesystem::path bundle = std::filesystem::u8path(folder.file("Some Plug.vst3"));
    const std::filesystem::path contents = bundle / "Contents" / host::kArchitectureFolder;
    std::filesystem::create_directories(contents);
    const std::string inner = (contents / (std::string("Some Plug") + host::kModuleExtension)).u8string();
    const std::string single = folder.file(std::string("Single") + host::kModuleExtension);
    std::ofstream(std::filesystem::u8path(single)) << "not a module";

    EXPECT_EQ(host::moduleFileOf(bundle.u8string()), inner);
    EXPECT_EQ(host::moduleFileOf(bundle.u8string() + "/"), inner);
    EXPECT_EQ(host::moduleFileOf(single), single);
    EXPECT_EQ(host::moduleFileOf(folder.file("Missing.vst3")), folder.file("Missing.vst3"));
    EXPECT_EQ(host::moduleNameOf(bundle.u8string() + "/"), "Some Plug");
    EXPECT_EQ(host::moduleNameOf(single), "Single");
}
