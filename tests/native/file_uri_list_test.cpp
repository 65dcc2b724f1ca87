// The list of URIs a file manager hands over when files are dropped on the editor (X11): which lists
// name local files, and the paths they name.
#include "framework/graphics/FileUriList.h"

#include <gtest/gtest.h>

namespace {

std::vector<WideString> paths(std::initializer_list<const char*> utf8) {
    std::vector<WideString> out;
    for (const char* p : utf8)
        out.push_back(platform::fromUtf8(p));
    return out;
}

} // namespace

TEST(FileUriList, LocalFileUrisGiveTheirDecodedPathsAndAnythingElseRefusesTheList) {
    const struct {
        std::string list;
        std::vector<WideString> expected;
    } cases[] = {
        {"file:///home/me/kick.wav\r\n", paths({"/home/me/kick.wav"})},
        {"file:///a.wav\r\nfile:///b.wav", paths({"/a.wav", "/b.wav"})}, // the last line needs no break
        {"file:///a.wav\nfile:///b.wav\n", paths({"/a.wav", "/b.wav"})}, // LF alone
        {"# from the file manager\r\n\r\nfile:///a.wav\r\n", paths({"/a.wav"})},
        {"file://localhost/a.wav", paths({"/a.wav"})},
        {"FILE://LocalHost/a.wav", paths({"/a.wav"})},               // scheme and host in any case
        {std::string("file:///a.wav\r\n\0", 16), paths({"/a.wav"})}, // ended as a C string
        {"file:///my%20kicks/k%C3%A9%E2%82%ACk%2f1.wav", paths({"/my kicks/k\u00e9\u20ack/1.wav"})},
        {"file:///100%25.wav", paths({"/100%.wav"})},
        // Names that are no UTF-8 are names all the same, kept byte for byte (an overlong '/' too).
        {"file:///k%E9.wav", {u"/k\xDCE9.wav"}},
        {"file:///%C0%AF.wav", {u"/\xDCC0\xDCAF.wav"}},
        // Refused, whole.
        {"", {}},
        {"# only a comment\r\n", {}},
        {"file:///a.wav\r\nhttp://example.com/b.wav\r\n", {}},
        {"file://otherhost/a.wav", {}},
        {"file:/a.wav", {}},
        {"file://", {}},
        {"/home/me/a.wav", {}},
        {"file:///a%2.wav", {}},  // an escape with one digit
        {"file:///a%zz.wav", {}}, // not hex
        {"file:///a.wav%", {}},   // cut short
        {"file:///a%00b.wav", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(filePathsFromUriList(c.list), c.expected);
    }
}
