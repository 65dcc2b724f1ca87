// The committed editor bitmaps: their sizes, frames and the visible rows and columns that the editor's
// layout arithmetic and hit areas rely on.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Holds one decoded bitmap and owns its pixels, which are released with stb's own free function. A
// null pointer means the load failed, so a test must check pixels before it calls at().
struct Image {
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<std::uint8_t, void (*)(void*)> pixels{nullptr, stbi_image_free};

    // The factor 4 is right for any file because load() asks for four channels. Nothing checks the
    // bounds. In a 140-wide sheet, at(76, 35) starts at byte (35 * 140 + 76) * 4 = 19904.
    const std::uint8_t* at(int x, int y) const { return pixels.get() + (y * width + x) * 4; }
};

Image load(const std::string& name) {
    Image image;
    const std::string path = std::string(TESSIVAR_RESOURCE_DIR) + "/" + name;
    // The last argument forces RGBA output, yet channels still receives the count stored in the
    // file, which lets a test tell a real RGBA file from a converted one.
    image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &image.channels, 4));
    return image;
}

// First and last row (or column) of a frame that holds any pixel that is not fully transparent.
struct Extent {
    // Both ends are inclusive; -1 to -1 means that nothing is visible.
    int first = -1, last = -1;
    bool operator==(const Extent& o) const { return first == o.first && last == o.last; }
};

// Lets a failed EXPECT_EQ print the extents in readable form.
std::ostream& operator<<(std::ostream& out, const Extent& e) {
    return out << e.first << " to " << e.last;
}

// Frames lie side by side, so frame 1 of width 70 starts at x = 70. Columns are counted from the
// frame's own left edge.
Extent visible(const Image& image, int frame, int frameWidth, bool rows) {
    Extent e;
    const int count = rows ? image.height : frameWidth;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < (rows ? frameWidth : image.height); ++j) {
            const int x = frame * frameWidth + (rows ? j : i), y = rows ? i : j;
            // One pixel with any alpha settles a row or column, and the break leaves only the
            // inner loop, so last keeps rising. A gap between first and last goes unnoticed.
            if (image.at(x, y)[3] != 0) {
                if (e.first < 0) e.first = i;
                e.last = i;
                break;
            }
        }
    return e;
}

int luminance(const std::uint8_t* p) {
    // The weights add up to 10, so white stays 255, and (35, 36, 37) gives 358 / 10 = 35. Alpha is
    // ignored.
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
}

const char* const notes[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

} // namespace

TEST(Artwork, EveryBitmapIsRgbaOfItsLayoutSize) {
    struct Case {
        std::string name;
        int width, height;
    };
    std::vector<Case> cases = {{"background.png", 1024, 384}, {"btnUp.png", 64, 32}, {"btnDown.png", 64, 32}};
    for (const char* note : notes)
        cases.push_back({std::string("btnFolder") + note + ".png", 140, 70});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = load(c.name);
        ASSERT_TRUE(image.pixels) << stbi_failure_reason();
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.channels, 4);
    }
}

TEST(Artwork, BackgroundIsOpaqueGreyWithWhiteTextOnlyInTheTitleBand) {
    const Image image = load("background.png");
    ASSERT_TRUE(image.pixels);
    for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 383}, {1023, 383}, {500, 150}}) {
        const std::uint8_t* p = image.at(x, y);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{35, 36, 37, 255}))
            << x << "," << y;
    }
    int whiteInBand = 0, whiteOutside = 0, translucent = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            translucent += p[3] != 255;
            // The conditional picks which counter to increment; the band's edges are inclusive.
            if (p[0] > 240 && p[1] > 240 && p[2] > 240)
                ++(x >= 679 && x <= 983 && y >= 32 && y <= 93 ? whiteInBand : whiteOutside);
        }
    EXPECT_EQ(translucent, 0);
    EXPECT_GT(whiteInBand, 200); // the name and the version
    EXPECT_EQ(whiteOutside, 0);
}

TEST(Artwork, FolderKeysShowTheirRowsAndDarkenWhenPressed) {
    for (const char* note : notes) {
        SCOPED_TRACE(note);
        const Image image = load(std::string("btnFolder") + note + ".png");
        ASSERT_TRUE(image.pixels);
        EXPECT_EQ(image.at(35, 10)[3], 0);
        EXPECT_EQ(image.at(35, 30)[3], 255);
        EXPECT_EQ(visible(image, 0, 70, true), (Extent{21, 48}));
        // The pressed frame reaches one row further at each end: 30 rows against 28.
        EXPECT_EQ(visible(image, 1, 70, true), (Extent{20, 49}));
        EXPECT_EQ(visible(image, 0, 70, false), (Extent{0, 69}));
        EXPECT_EQ(visible(image, 1, 70, false), (Extent{0, 69}));
        // Face left of the name, then red ink in the middle of the key.
        EXPECT_LT(luminance(image.at(70 + 6, 35)), luminance(image.at(6, 35)));
        int red = 0;
        for (int y = 28; y < 42; ++y)
            for (int x = 20; x < 50; ++x) {
                const std::uint8_t* p = image.at(x, y);
                // Red must lead both other channels by more than 100: (160, 50, 50) counts, (160,
                // 70, 50) does not.
                red += p[0] > 150 && p[0] > p[1] + 100 && p[0] > p[2] + 100;
            }
        EXPECT_GT(red, 10);
    }
}

TEST(Artwork, ArrowsAreSquaresWithAWhiteThenBlackTriangle) {
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "btnUp" : "btnDown");
        const Image image = load(up ? "btnUp.png" : "btnDown.png");
        ASSERT_TRUE(image.pixels);
        for (int frame : {0, 1}) {
            EXPECT_EQ(visible(image, frame, 32, false), (Extent{1, 31}));
            EXPECT_EQ(visible(image, frame, 32, true), (Extent{2, 31}));
        }
        // Counts a frame's ink in one row: near-white pixels in frame 0, near-black ones in frame
        // 1.
        auto inkInRow = [&](int frame, int y) {
            int n = 0;
            for (int x = 0; x < 32; ++x) {
                const int l = luminance(image.at(frame * 32 + x, y));
                n += frame == 0 ? l > 240 : l < 15;
            }
            return n;
        };
        for (int frame : {0, 1}) {
            // The triangle widens towards its base: the bottom for up, the top for down.
            const int top = inkInRow(frame, 14), bottom = inkInRow(frame, 20);
            EXPECT_GT(up ? bottom : top, up ? top : bottom) << "frame " << frame;
            // Without this minimum, a row with one ink pixel against none would pass the
            // comparison above.
            EXPECT_GT(up ? bottom : top, 6) << "frame " << frame;
        }
    }
}
