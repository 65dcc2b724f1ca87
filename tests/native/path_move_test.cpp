// How a moved folder is learnt from one file found again, and which other paths it takes along: within a
// system and between Windows and Linux, in either letter case on Windows only, names beyond ASCII exactly.
#include "platform/WideString.h"
#include "slots/PathMove.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// `other` after the move that took `from` to `to`; paths as bytes (UTF-8, or Linux names of any bytes).
std::optional<std::string> moved(const char* from, const char* to, const char* other) {
    using platform::fromFileNameBytes;
    const std::optional<PathMove> move = PathMove::between(fromFileNameBytes(from), fromFileNameBytes(to));
    if (!move) return std::nullopt;
    const std::optional<WideString> path = move->apply(fromFileNameBytes(other));
    if (!path) return std::nullopt;
    return platform::toFileNameBytes(*path);
}

} // namespace

TEST(PathMove, TakesAlongWhatLiesInTheMovedFolderAndNothingElse) {
    const struct {
        const char* what;
        const char* from; // the missing file's path
        const char* to;   // where the user found it
        const char* other;
        std::optional<std::string> expected;
    } cases[] = {
        {"the same folder", "/old/kit/kick.wav", "/new/drums/kick.wav", "/old/kit/snare.wav",
         "/new/drums/snare.wav"},
        {"a renamed file's folder", "/old/kit/kick.wav", "/new/drums/kick 2.wav", "/old/kit/snare.wav",
         "/new/drums/snare.wav"},
        {"deeper below the moved folder", "/mnt/usb/Kits/A/kick.wav", "/home/me/Kits/A/kick.wav",
         "/mnt/usb/Kits/B/909/snare.wav", "/home/me/Kits/B/909/snare.wav"},
        {"beside the moved folder", "/mnt/usb/Kits/A/kick.wav", "/home/me/Kits/A/kick.wav",
         "/mnt/usb/Loops/a.wav", std::nullopt},
        {"a folder of the same name elsewhere", "/old/kit/kick.wav", "/new/drums/kick.wav",
         "/other/kit/snare.wav", std::nullopt},
        {"the moved folder itself is no file in it", "/old/kit/kick.wav", "/new/drums/kick.wav", "/old/kit",
         std::nullopt},
        {"Windows to Linux", "D:\\Kits\\A\\kick.wav", "/home/me/Kits/A/kick.wav", "D:\\Kits\\B\\snare.wav",
         "/home/me/Kits/B/snare.wav"},
        {"Windows to Linux, another drive", "D:\\Kits\\A\\kick.wav", "/home/me/Kits/A/kick.wav",
         "E:\\Kits\\B\\snare.wav", std::nullopt},
        {"Windows to Linux, outside", "D:\\Kits\\A\\kick.wav", "/home/me/Kits/A/kick.wav",
         "D:\\Other\\snare.wav", std::nullopt},
        {"Windows written with slashes", "D:/Kits/A/kick.wav", "/home/me/Kits/A/kick.wav",
         "d:\\kits\\B/snare.wav", "/home/me/Kits/B/snare.wav"},
        {"Linux to Windows", "/home/me/Kits/A/kick.wav", "C:\\Users\\me\\Kits\\A\\kick.wav",
         "/home/me/Kits/B/snare.wav", "C:\\Users\\me\\Kits\\B\\snare.wav"},
        {"Linux to a Windows share", "/home/me/Kits/A/kick.wav", "\\\\studio\\samples\\Kits\\A\\kick.wav",
         "/home/me/Kits/B/snare.wav", "\\\\studio\\samples\\Kits\\B\\snare.wav"},
        {"Linux names in another letter case", "/home/me/Kits/A/kick.wav", "/mnt/Kits/A/kick.wav",
         "/home/me/kits/B/snare.wav", std::nullopt},
        {"Windows names in any letter case", "D:\\KITS\\a\\kick.wav", "E:\\Backup\\Kits\\A\\kick.wav",
         "d:\\kits\\b\\snare.wav", "E:\\Backup\\Kits\\b\\snare.wav"},
        {"Windows names beyond ASCII in the same case", "D:\\Käse\\Drums\\kick.wav",
         "/home/me/Käse/Drums/kick.wav", "D:\\Käse\\Toms\\tom ä.wav", "/home/me/Käse/Toms/tom ä.wav"},
        {"Windows names beyond ASCII in another case", "D:\\Käse\\Drums\\kick.wav",
         "/home/me/Käse/Drums/kick.wav", "D:\\KÄSE\\Toms\\tom.wav", std::nullopt},
        {"Linux names that are no UTF-8", "/old/kit/k\xFF.wav", "/new/kit/k\xFF.wav", "/old/kit/s\xFE.wav",
         "/new/kit/s\xFE.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(moved(c.from, c.to, c.other), c.expected);
    }
}

TEST(PathMove, NeedsAFolderOnBothSides) {
    EXPECT_FALSE(PathMove::between(u"kick.wav", u"/home/me/kick.wav"));
    EXPECT_FALSE(PathMove::between(u"/home/me/kick.wav", u"kick.wav"));
    EXPECT_FALSE(PathMove::between(u"", u"/home/me/kick.wav"));
    // A drive's root is a folder: what was on it is looked for below the new place.
    EXPECT_EQ(moved("D:\\kick.wav", "/media/d/kick.wav", "D:\\loops\\a.wav"), "/media/d/loops/a.wav");
}
