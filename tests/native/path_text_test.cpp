// Text and paths between UTF-16 and the system's forms: Linux file names of any bytes kept through the
// plug-in's UTF-16 paths, text that is no UTF-8 never read as another character, and Windows paths in the
// long form that has no length limit.
#include "platform/LongPath.h"
#include "platform/NativePath.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using platform::fromFileNameBytes;
using platform::fromUtf8;
using platform::toFileNameBytes;
using platform::toUtf8;

namespace {

// Names a Linux file system can hold: valid UTF-8 and every way of not being it.
const std::vector<std::string> kFileNames = {
    "plain.wav",
    "\xC3\x84rger \xF0\x9F\xA5\x81.wav", // "Ärger 🥁.wav"
    "latin1-\xE9t\xE9.wav",              // "été" in Latin-1
    "\xFF\xFE",
    "\xC0\xAF",                         // overlong '/'
    "\xE0\x80\xAF",                     // overlong '/' in three bytes
    "\xC1\xBF",                         // overlong DEL
    "\xED\xA0\x80",                     // a surrogate encoded as if it were a character
    "\xF4\x90\x80\x80",                 // past U+10FFFF
    "\xF8\x88\x80\x80\x80",             // a five-byte form
    "\xC3",                             // a cut sequence at the end
    "\xE2\x82",                         // cut after two bytes
    "\x80\xBF",                         // continuations without a lead
    "a\xC3(b",                          // a lead followed by no continuation
    "\xEF\xBF\xBD",                     // U+FFFD itself
    "\xED\x9F\xBF\xEE\x80\x80",         // U+D7FF and U+E000, beside the surrogates
    "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", // U+10000 and U+10FFFF
};

} // namespace

TEST(FileNameBytes, EveryNameComesBackAsItsOwnBytes) {
    std::set<WideString> seen;
    for (const std::string& name : kFileNames) {
        SCOPED_TRACE(testing::PrintToString(name));
        const WideString path = fromFileNameBytes(name);
        EXPECT_EQ(toFileNameBytes(path), name);
        EXPECT_TRUE(seen.insert(path).second) << "two names became one path";
        // What is shown: valid text as itself, never the bytes of a character that is not there.
        for (char16_t unit : path)
            EXPECT_NE(unit, u'/');
    }
    EXPECT_EQ(fromFileNameBytes("\xC3\x84.wav"), u"\u00C4.wav");
    EXPECT_EQ(fromFileNameBytes("a\xFF"), WideString(u"a") + char16_t(0xDCFF));
}

TEST(FileNameBytes, PathsNoBytesStandForAreRefused) {
    const struct {
        const char* name;
        WideString path;
    } refused[] = {
        {"a lone high surrogate (a Windows name)", WideString(u"a") + char16_t(0xD800) + u".wav"},
        {"a lone low surrogate below the escapes", WideString(1, char16_t(0xDC7F))},
        {"escapes that spell a character", WideString{char16_t(0xDCC3), char16_t(0xDCA9)}},
        {"three escapes that spell the euro sign",
         WideString{char16_t(0xDCE2), char16_t(0xDC82), char16_t(0xDCAC)}},
        {"escapes of an ASCII byte", WideString(1, char16_t(0xDC2F))},
        {"a NUL", WideString(u"a\0b", 3)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toFileNameBytes(c.path), std::nullopt);
#ifndef _WIN32
        EXPECT_EQ(platform::toNativePath(c.path), "");
#endif
    }
    // The escapes as the listing makes them, and a pair that is a character, are names.
    EXPECT_EQ(toFileNameBytes(WideString{char16_t(0xDCC3), u'('}), std::string("\xC3("));
    EXPECT_EQ(toFileNameBytes(u"\U0001F941"), std::string("\xF0\x9F\xA5\x81"));
}

// Text (messages, the host's strings): malformed and overlong bytes become U+FFFD, one per byte, and an
// unpaired surrogate too; nothing becomes another character.
TEST(Utf8Text, MalformedBytesAndLoneSurrogatesBecomeTheReplacementCharacter) {
    EXPECT_EQ(fromUtf8("a\xC0\xAF"
                       "b"),
              u"a\uFFFD\uFFFDb");
    EXPECT_EQ(fromUtf8("\xE0\x80\xAF"), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(fromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(fromUtf8("\xC3\x84\xF0\x9F\xA5\x81"), u"\u00C4\U0001F941");
    EXPECT_EQ(toUtf8(WideString(u"a") + char16_t(0xDC80)), "a\xEF\xBF\xBD");
    EXPECT_EQ(toUtf8(u"\u00C4\U0001F941"), "\xC3\x84\xF0\x9F\xA5\x81");
}

TEST(LongPath, AbsolutePathsTakeTheLongFormAsWindowsWouldReadThem) {
    const struct {
        WideString path, longForm;
    } cases[] = {
        {u"C:\\Samples\\kick.wav", u"\\\\?\\C:\\Samples\\kick.wav"},
        {u"c:/Samples//drums/./kick.wav", u"\\\\?\\c:\\Samples\\drums\\kick.wav"},
        {u"C:\\a\\b\\..\\..\\..\\kick.wav", u"\\\\?\\C:\\kick.wav"}, // never above the drive
        {u"C:\\a\\name. \\kick.wav.", u"\\\\?\\C:\\a\\name\\kick.wav"},
        {u"C:\\", u"\\\\?\\C:\\"},
        {u"\\\\server\\share\\kit\\kick.wav", u"\\\\?\\UNC\\server\\share\\kit\\kick.wav"},
        {u"//server/share/../kick.wav", u"\\\\?\\UNC\\server\\share\\kick.wav"}, // never above the share
        {u"\\\\?\\C:\\a\\..\\kick.wav", u"\\\\?\\C:\\a\\..\\kick.wav"},          // taken as it is
        {u"\\\\.\\pipe\\name", u"\\\\.\\pipe\\name"},
        {u"\\\\server", u"\\\\server"}, // no share: not a path to a file
        {u"kick.wav", u"kick.wav"},
        {u"C:kick.wav", u"C:kick.wav"}, // relative to the drive's current folder
        {u"\\kick.wav", u"\\kick.wav"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::toLongPathForm(c.path), c.longForm) << toUtf8(c.path);
}
