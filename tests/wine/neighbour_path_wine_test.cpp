// Stepping through real folders with the Windows directory enumeration. The expected order is taken from
// the listing itself (Wine delivers it sorted without regard to case; Windows file systems vary).
#include "neighbour_walk.h"
#include "platform/DirectoryListing.h"
#include "platform/FileStamp.h"
#include "platform/NativePath.h"
#include "slots/NeighbourPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <process.h>
#include <string>
#include <vector>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

WideString wide(const fs::path& path) {
    const std::wstring text = path.wstring();
    return WideString(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

std::string narrow(const WideString& text) {
    return platform::toUtf8(text);
}

void makeFile(const fs::path& file) {
    std::ofstream(file) << "x";
}

// Entry paths of `folder` in listing order, "." and ".." left out; `prefix` is what names are joined onto.
std::vector<WideString> entries(const WideString& folder, const WideString& prefix) {
    std::vector<WideString> paths;
    platform::listDirectory(folder, [&](const WideString& name) {
        if (name != u"." && name != u"..") paths.push_back(prefix + name);
        return true;
    });
    return paths;
}

class NeighbourPathWineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tessivar-neighbour-" + std::to_string(_getpid()));
        fs::remove_all(root_);
        ASSERT_TRUE(fs::create_directory(root_));
    }
    void TearDown() override { fs::remove_all(root_); }

    WideString at(const char* name) const { return wide(root_ / name); }
    std::vector<WideString> listing() const { return entries(wide(root_), wide(root_) + u'\\'); }

    fs::path root_;
};

TEST_F(NeighbourPathWineTest, ListingDeliversEveryEntryStopsOnRequestAndReportsFailures) {
    makeFile(root_ / "a.wav");
    makeFile(root_ / L"\u00C4rger \U0001F941.wav"); // a BMP letter and a surrogate pair
    fs::create_directory(root_ / "sub");
    std::vector<WideString> names;
    EXPECT_EQ(platform::listDirectory(wide(root_),
                                      [&](const WideString& name) {
                                          names.push_back(name);
                                          return true;
                                      }),
              platform::ListingResult::Complete);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<WideString>{u".", u"..", u"a.wav", u"sub", u"\u00C4rger \U0001F941.wav"}));

    int visits = 0;
    EXPECT_EQ(platform::listDirectory(wide(root_), [&](const WideString&) { return ++visits < 2; }),
              platform::ListingResult::Stopped);
    EXPECT_EQ(visits, 2);

    const auto ignore = [](const WideString&) { return true; };
    for (const WideString& folder : {at("missing"), at("a.wav"), WideString(u"Q:\\"), WideString()})
        EXPECT_EQ(platform::listDirectory(folder, ignore), platform::ListingResult::OpenFailed)
            << narrow(folder);
}

TEST_F(NeighbourPathWineTest, PathsWithAnEmptyDirectoryPartStepToNothing) {
    for (const WideString& path : {WideString(), WideString(u"\\"), WideString(u"\\kick.wav")}) {
        EXPECT_EQ(findNeighbourPath(path, StepDirection::Previous), u"") << narrow(path);
        EXPECT_EQ(findNeighbourPath(path, StepDirection::Next), u"") << narrow(path);
    }
}

TEST_F(NeighbourPathWineTest, WalksTheWholeListingWithoutWrappingAround) {
    // Subfolders, non-audio and hidden files are entries like any other.
    for (const char* name : {"kick.wav", "Snare.wav", "notes.txt", ".hidden", "hat.WAV"})
        makeFile(root_ / name);
    fs::create_directory(root_ / "takes");
    const std::vector<WideString> expected = listing();
    ASSERT_EQ(expected.size(), 6u);

    EXPECT_EQ(walkNeighbours(expected.front(), StepDirection::Next), expected);
    EXPECT_EQ(walkNeighbours(expected.back(), StepDirection::Previous),
              std::vector<WideString>(expected.rbegin(), expected.rend()));
}

TEST_F(NeighbourPathWineTest, AOneFileFolderKeepsItsFile) {
    makeFile(root_ / "only.wav");
    EXPECT_EQ(findNeighbourPath(at("only.wav"), StepDirection::Previous), at("only.wav"));
    EXPECT_EQ(findNeighbourPath(at("only.wav"), StepDirection::Next), at("only.wav"));
}

TEST_F(NeighbourPathWineTest, APathThatIsNotInTheListingIsKept) {
    for (const char* name : {"a.wav", "kick.wav", "z.wav", "file.txt"})
        makeFile(root_ / name);
    const std::vector<WideString> cases{
        at("KICK.WAV"),                       // the same file to Windows, but not the same code units
        wide(root_) + u"/kick.wav",           // a forward slash is no separator here: "Temp" is listed
        at("gone.wav"),                       // deleted since
        wide(root_ / "missing" / "kick.wav"), // a folder that does not exist
        wide(root_ / "file.txt" / "x.wav"),   // a file where the folder should be
        u"kick.wav",                          // no separator: the whole path is taken as the folder
    };
    for (const WideString& path : cases) {
        EXPECT_EQ(findNeighbourPath(path, StepDirection::Previous), path) << narrow(path);
        EXPECT_EQ(findNeighbourPath(path, StepDirection::Next), path) << narrow(path);
    }
}

TEST_F(NeighbourPathWineTest, AFileCreatedBetweenTwoPressesIsSteppedOnto) {
    for (const char* name : {"a.wav", "c.wav"})
        makeFile(root_ / name);
    EXPECT_EQ(findNeighbourPath(at("a.wav"), StepDirection::Next), at("c.wav"));
    makeFile(root_ / "b.wav"); // its place in this listing is between the two
    ASSERT_EQ(listing(), (std::vector<WideString>{at("a.wav"), at("b.wav"), at("c.wav")}));
    EXPECT_EQ(findNeighbourPath(at("a.wav"), StepDirection::Next), at("b.wav"));
}

// A folder whose path is longer than the 260 characters of old: listed, stepped through and stamped.
TEST_F(NeighbourPathWineTest, AFolderPastTheOldLengthLimitIsSteppedThrough) {
    std::vector<WideString> folders;
    WideString folder = wide(root_);
    for (int depth = 0; depth < 9; ++depth) {
        folder += u"\\a folder name of thirty chars";
        ASSERT_TRUE(CreateDirectoryW(platform::toNativePath(folder).c_str(), nullptr)) << narrow(folder);
        folders.push_back(folder);
    }
    const std::vector<WideString> files{folder + u"\\a.wav", folder + u"\\b.wav", folder + u"\\c.wav"};
    ASSERT_GT(files[0].size(), 260u);
    for (const WideString& file : files) {
        const HANDLE made = CreateFileW(platform::toNativePath(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE) << narrow(file);
        CloseHandle(made);
    }

    EXPECT_EQ(listing().size(), 1u);
    EXPECT_EQ(entries(folder, folder + u'\\'), files);
    EXPECT_EQ(walkNeighbours(files[0], StepDirection::Next), files);
    EXPECT_TRUE(platform::fileStamp(files[1]));

    for (const WideString& file : files)
        DeleteFileW(platform::toNativePath(file).c_str());
    for (auto f = folders.rbegin(); f != folders.rend(); ++f)
        RemoveDirectoryW(platform::toNativePath(*f).c_str());
}

// A file directly in a drive's root steps through the root, even while the drive's current folder ("C:"
// alone) is somewhere else.
class NeighbourPathDriveRootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousFolder_ = fs::current_path();
        fs::current_path("C:\\windows");
        makeFile(first_);
        makeFile(second_);
    }
    void TearDown() override {
        fs::current_path(previousFolder_);
        fs::remove(first_);
        fs::remove(second_);
    }

    const std::string stem_ = "C:\\tessivar-root-" + std::to_string(_getpid());
    const fs::path first_ = stem_ + "-a.wav";
    const fs::path second_ = stem_ + "-b.wav";
    fs::path previousFolder_;
};

TEST_F(NeighbourPathDriveRootTest, StepsThroughTheRootOfTheDrive) {
    const std::vector<WideString> root = entries(u"C:\\", u"C:\\");
    const auto a = std::find(root.begin(), root.end(), wide(first_));
    ASSERT_TRUE(a != root.end() && a != root.begin() && a + 1 != root.end() && a[1] == wide(second_));
    EXPECT_EQ(findNeighbourPath(wide(first_), StepDirection::Next), wide(second_));
    EXPECT_EQ(findNeighbourPath(wide(second_), StepDirection::Previous), wide(first_));
    EXPECT_EQ(findNeighbourPath(wide(first_), StepDirection::Previous), a[-1]);
}

} // namespace
