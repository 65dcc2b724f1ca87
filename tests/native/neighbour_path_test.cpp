// Stepping through real folders. The listing is sorted by name here (pinned by its own test); the other
// cases take their expectations from the listing itself.
#include "neighbour_walk.h"
#include "platform/DirectoryListing.h"
#include "slots/FolderListings.h"
#include "slots/NeighbourPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using platform::fromUtf8;
using platform::ListingResult;

namespace {

class NeighbourPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessivar-neighbour-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path makeFile(const std::string& name) const {
        const fs::path file = root_ / fs::u8path(name);
        std::ofstream(file) << "x";
        return file;
    }
    fs::path makeFolder(const std::string& name) const {
        const fs::path folder = root_ / fs::u8path(name);
        fs::create_directory(folder);
        return folder;
    }
    static WideString wide(const fs::path& path) { return fromUtf8(path.u8string()); }

    // Entry paths of `folder` in listing order, "." and ".." left out.
    static std::vector<WideString> entries(const fs::path& folder) {
        std::vector<WideString> paths;
        const WideString prefix = wide(folder) + u'/';
        platform::listDirectory(wide(folder), [&](const WideString& name) {
            if (name != u"." && name != u"..") paths.push_back(prefix + name);
            return true;
        });
        return paths;
    }

    fs::path root_;
};

TEST_F(NeighbourPathTest, ListingDeliversEveryEntryWithDotsAndUtf16Names) {
    makeFile("a.wav");
    makeFile(".hidden");
    makeFolder("sub");
    makeFile("\xC3\x84rger \xF0\x9F\xA5\x81.wav"); // "Ärger 🥁.wav": a BMP letter and a surrogate pair
    std::vector<WideString> names;
    EXPECT_EQ(platform::listDirectory(wide(root_),
                                      [&](const WideString& name) {
                                          names.push_back(name);
                                          return true;
                                      }),
              ListingResult::Complete);
    std::sort(names.begin(), names.end());
    const std::vector<WideString> expected{u".",     u"..",  u".hidden",
                                           u"a.wav", u"sub", u"\u00C4rger \U0001F941.wav"};
    EXPECT_EQ(names, expected);
}

TEST_F(NeighbourPathTest, ListingStopsWhenAskedAndReportsFoldersItCannotOpen) {
    makeFile("a.wav");
    makeFile("b.wav");
    int visits = 0;
    EXPECT_EQ(platform::listDirectory(wide(root_), [&](const WideString&) { return ++visits < 2; }),
              ListingResult::Stopped);
    EXPECT_EQ(visits, 2);

    const auto ignore = [](const WideString&) { return true; };
    EXPECT_EQ(platform::listDirectory(wide(root_ / "missing"), ignore), ListingResult::OpenFailed);
    EXPECT_EQ(platform::listDirectory(wide(root_ / "a.wav"), ignore), ListingResult::OpenFailed);
    EXPECT_EQ(platform::listDirectory(u"", ignore), ListingResult::OpenFailed);
}

TEST_F(NeighbourPathTest, ListingIsSortedByNameLetterCaseAsideThenExactly) {
    // Created out of order: the file system's own order must not show through.
    // Latin-1 and Cyrillic letters fold too: Ä sits with ä, ба before Бб.
    const std::vector<std::string> sorted{".hidden",     "10.wav",   "9.wav",     "A.wav",     "a.wav",
                                          "b.wav",       "B1.wav",   "Snare.WAV", "snare.wav", u8"äb.wav",
                                          u8"Ärger.wav", u8"ба.wav", u8"Бб.wav"};
    for (auto name = sorted.rbegin(); name != sorted.rend(); ++name)
        makeFile(*name);
    std::vector<WideString> expected;
    for (const std::string& name : sorted)
        expected.push_back(wide(root_ / fs::u8path(name)));
    EXPECT_EQ(entries(root_), expected);
    EXPECT_EQ(walkNeighbours(expected.front(), StepDirection::Next), expected);
}

TEST_F(NeighbourPathTest, PathsWithAnEmptyDirectoryPartStepToNothing) {
    for (const WideString& path : {WideString(), WideString(u"/"), WideString(u"/kick.wav")}) {
        EXPECT_EQ(findNeighbourPath(path, StepDirection::Previous), u"") << platform::toUtf8(path);
        EXPECT_EQ(findNeighbourPath(path, StepDirection::Next), u"") << platform::toUtf8(path);
    }
}

TEST_F(NeighbourPathTest, WalksTheWholeListingWithoutWrappingAround) {
    // Subfolders, non-audio and hidden files are entries like any other.
    for (const char* name : {"kick.wav", "snare.wav", "notes.txt", ".hidden", "hat.WAV", "Kick.wav"})
        makeFile(name);
    makeFolder("takes");
    const std::vector<WideString> listing = entries(root_);
    ASSERT_EQ(listing.size(), 7u);

    EXPECT_EQ(walkNeighbours(listing.front(), StepDirection::Next), listing);
    EXPECT_EQ(walkNeighbours(listing.back(), StepDirection::Previous),
              std::vector<WideString>(listing.rbegin(), listing.rend()));
}

TEST_F(NeighbourPathTest, AOneFileFolderKeepsItsFile) {
    const WideString only = wide(makeFile("only.wav"));
    EXPECT_EQ(findNeighbourPath(only, StepDirection::Previous), only);
    EXPECT_EQ(findNeighbourPath(only, StepDirection::Next), only);
}

TEST_F(NeighbourPathTest, APathThatIsNotInTheListingIsKept) {
    makeFile("Kick.wav");
    makeFile("snare.wav");
    makeFile("file.txt");
    const std::vector<WideString> cases{
        wide(root_ / "kick.wav"),             // differs from the name on disk in letter case only
        wide(root_ / "gone.wav"),             // deleted since
        wide(root_ / "missing" / "kick.wav"), // a folder that does not exist
        wide(root_ / "file.txt" / "x.wav"),   // a file where the folder should be
        u"kick.wav",                          // no separator: the whole path is taken as the folder
    };
    for (const WideString& path : cases) {
        EXPECT_EQ(findNeighbourPath(path, StepDirection::Previous), path) << platform::toUtf8(path);
        EXPECT_EQ(findNeighbourPath(path, StepDirection::Next), path) << platform::toUtf8(path);
    }
}

TEST_F(NeighbourPathTest, AFileCreatedBetweenTwoPressesIsSteppedOnto) {
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
        makeFile(name);
    const WideString created = wide(root_ / "new.wav");
    makeFile("new.wav");
    std::vector<WideString> listing = entries(root_);
    const auto at = std::find(listing.begin(), listing.end(), created);
    fs::remove(root_ / "new.wav");

    // Press from the entry beside the spot where the new file will appear, once before and once after.
    const bool fromBefore = at != listing.begin();
    const WideString start = fromBefore ? *(at - 1) : *(at + 1);
    const StepDirection direction = fromBefore ? StepDirection::Next : StepDirection::Previous;
    EXPECT_NE(findNeighbourPath(start, direction), created);
    makeFile("new.wav");
    EXPECT_EQ(findNeighbourPath(start, direction), created);
}

// A folder whose entries last changed an hour ago: its listing can be kept.
void settle(const fs::path& folder) {
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// A kept listing serves while its folder is as it was, and is read again once the folder changes: an
// entry made, a folder put in its place, a time set back (a copy keeping the source's times), and a folder
// that changed too recently for its time to tell; at most kKept folders are kept.
TEST_F(NeighbourPathTest, AKeptListingServesUntilItsFolderChanges) {
    makeFile("a.wav");
    makeFile("b.wav");
    const WideString folder = wide(root_);
    FolderListings listings;
    const auto names = [](const FolderListing& listing) {
        std::vector<WideString> all;
        for (size_t i = 0; i < listing.size(); ++i)
            all.emplace_back(listing.name(i));
        return all;
    };

    const auto fresh = listings.listing(folder);
    ASSERT_TRUE(fresh);
    EXPECT_NE(listings.listing(folder), fresh) << "a folder changed in the last moments is read again";

    settle(root_);
    const auto kept = listings.listing(folder);
    EXPECT_EQ(listings.listing(folder), kept);
    EXPECT_EQ(names(*kept), (std::vector<WideString>{u"a.wav", u"b.wav"}));

    makeFile("c.wav");
    settle(root_); // the time set back as a copy would: the change shows all the same
    const auto renewed = listings.listing(folder);
    EXPECT_NE(renewed, kept);
    EXPECT_EQ(names(*renewed), (std::vector<WideString>{u"a.wav", u"b.wav", u"c.wav"}));
    EXPECT_EQ(listings.listing(folder), renewed);

    const fs::path other = root_.string() + "-other";
    fs::create_directory(other);
    std::ofstream(other / "z.wav") << "x";
    fs::rename(root_, root_.string() + "-old");
    fs::rename(other, root_);
    fs::remove_all(root_.string() + "-old");
    settle(root_);
    ASSERT_TRUE(listings.listing(folder));
    EXPECT_EQ(names(*listings.listing(folder)), std::vector<WideString>{u"z.wav"});

    const auto first = listings.listing(folder);
    for (size_t i = 0; i < FolderListings::kKept; ++i) {
        const fs::path more = makeFolder("more" + std::to_string(i));
        settle(more);
        ASSERT_TRUE(listings.listing(wide(more)));
    }
    EXPECT_NE(listings.listing(folder), first) << "the least recently used folder made room";

    EXPECT_FALSE(listings.listing(wide(root_ / "missing")));
}

TEST_F(NeighbourPathTest, AKeptListingFindsEveryEntryByName) {
    for (const char* name : {"b.wav", "a.wav", "B.wav", "c", "ab.wav", "a.wa"})
        makeFile(name);
    settle(root_);
    const std::vector<WideString> listing = entries(root_);
    FolderListings listings;
    for (int press = 0; press < 2; ++press) // read, then kept
        EXPECT_EQ(walkNeighbours(listing.front(), StepDirection::Next), listing);
    const auto kept = listings.listing(wide(root_));
    for (size_t i = 0; i < kept->size(); ++i)
        EXPECT_EQ(kept->find(kept->name(i)), i);
    EXPECT_EQ(kept->find(u"a"), std::nullopt);
    EXPECT_EQ(kept->find(u"a.wav2"), std::nullopt);
    EXPECT_EQ(kept->find(u""), std::nullopt);
}

} // namespace
