// The editor rendered natively: the surface against a composite made straight from the PNG files, at
// draw scales 1 and 2, with a pressed button, the corner resizer and the dirty areas.
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "editor_reference_image.h"
#include "framework/graphics/Compositor.h"
#include "framework/graphics/ICornerResizerControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ImageDecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using editor_reference::closeTo;
using editor_reference::inResizerSquare;
using editor_reference::over;
constexpr IMouseMod kLeft{true};

// Reads a PNG from the resource folder independently of the editor's own bitmap loading. There is
// no check that the file opened: a wrong name hands the decoder an empty buffer.
PixelImage decodeFile(const std::string& name) {
    std::ifstream file(std::string(TESSIVAR_RESOURCE_DIR) + "/" + name, std::ios::binary);
    // istreambuf_iterator copies raw bytes; a formatted stream iterator would skip those that look
    // like white space and corrupt the image.
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return DecodePng(data.data(), data.size());
}

// The picture depends on the state of the ui passed in: an editor with pressed buttons and a fresh
// one give different composites.
PixelImage referenceComposite(const IGraphics& ui) {
    return editor_reference::composite(ui, decodeFile);
}

// The graphics are built from the plug-in, so plugin is declared first and outlives ui.
struct OpenEditor {
    RecordingPlugin plugin;
    std::unique_ptr<IGraphics> ui;
    OpenEditor() {
        plugin.mLayoutFunc = layoutEditor;
        ui.reset(createEditorGraphics(plugin));
        ui->OpenWindow(nullptr);
    }
};

} // namespace

TEST(EditorRender, ScaleOneMatchesTheFilesPixelForPixel) {
    OpenEditor editor;
    IGraphics& ui = *editor.ui;
    // Parameter numbers are also button tags. Folders start at 1, so 4 is slot 3; next-file
    // buttons start at 25, so 27 is slot 2. One pressed button of each kind brings both strips'
    // second frames into the comparison.
    editor.plugin.SetParameterValueFromHost(4, 1.0);  // folder D# pressed
    editor.plugin.SetParameterValueFromHost(27, 1.0); // next-file D pressed
    ui.PaintAll();
    const PixelImage& surface = ui.GetSurface();
    ASSERT_EQ(surface.width, 1024);
    ASSERT_EQ(surface.height, 384);
    const PixelImage expected = referenceComposite(ui);
    // Counting gives one failure with a total instead of up to 393,216 separate messages. The
    // resizer's corner is left out here and has its own test.
    int mismatches = 0;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 1024; ++x)
            if (!inResizerSquare(x, y, 1) && !closeTo(surface.Row(y)[x], expected.Row(y)[x], 1)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
    // The pressed frames differ from the resting ones where the faces are.
    EXPECT_NE(surface.Row(285)[300], referenceComposite(OpenEditor().ui.operator*()).Row(285)[300]);
    // A literal colour, not one read from the files, so two pictures that are wrong in the same
    // way cannot pass unnoticed.
    EXPECT_EQ(surface.Row(5)[5], PremultipliedPixel(255, 35, 36, 37));
}

TEST(EditorRender, ScaleTwoIsTheScaleOnePictureDoubled) {
    OpenEditor editor;
    IGraphics& ui = *editor.ui;
    editor.plugin.SetParameterValueFromHost(9, 1.0); // folder G# pressed
    ui.PaintAll();
    // Must be a copy: GetSurface() returns a reference, and the surface is resized and repainted
    // below.
    const PixelImage one = ui.GetSurface();
    ui.Resize(1024, 384, 2.f);
    ui.PaintAll();
    const PixelImage& two = ui.GetSurface();
    ASSERT_EQ(two.width, 2048);
    ASSERT_EQ(two.height, 768);
    // Where the scale-1 picture is flat around a pixel, its four doubled pixels must show that colour.
    int checked = 0, mismatches = 0;
    // The outermost pixels are left out so that the 3 x 3 neighbourhood read below stays inside
    // the picture.
    for (int y = 1; y < 383; ++y) {
        for (int x = 1; x < 1023; ++x) {
            // Testing the lower right neighbour also skips pixels that merely touch the resizer's
            // square. The resizer stays 20 surface pixels wide at both scales, so it does not
            // double with the rest.
            if (inResizerSquare(x + 1, y + 1, 1)) continue;
            const uint32_t p = one.Row(y)[x];
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx)
                    flat = one.Row(y + dy)[x + dx] == p;
            // Next to an edge, bilinear scaling blends colours, so plain doubling holds only where
            // all nine pixels agree.
            if (!flat) continue;
            ++checked;
            // q walks the 2 x 2 block: q / 2 is the row, q % 2 the column. Pixel (10, 20) is
            // compared with columns 20 and 21 of rows 40 and 41.
            for (int q = 0; q < 4; ++q)
                if (!closeTo(two.Row(2 * y + q / 2)[2 * x + q % 2], p, 1)) ++mismatches;
        }
    }
    // Keeps the test from passing on a handful of pixels: of 390,404 candidates, over 300,000 must
    // be flat.
    EXPECT_GT(checked, 300000);
    EXPECT_EQ(mismatches, 0);
}

TEST(EditorRender, CornerResizerIsFaintAtRestAndBlackWhenHoveredOrDragged) {
    OpenEditor editor;
    IGraphics& ui = *editor.ui;
    ui.PaintAll();
    const uint32_t background = PremultipliedPixel(255, 35, 36, 37);
    // Black at alpha 10 of 255 darkens the background by less than two levels, for example 35 *
    // 245 / 255 = 33.6, hence the tolerance of 1 when it is compared.
    const uint32_t faint = over(PremultipliedPixel(10, 0, 0, 0), background);
    const uint32_t black = PremultipliedPixel(255, 0, 0, 0);
    // Fetches the surface on each call, so the same lambda works after the drag has changed its
    // size.
    const auto pixel = [&](int x, int y) { return ui.GetSurface().Row(y)[x]; };
    EXPECT_TRUE(closeTo(pixel(1022, 382), faint, 1));
    EXPECT_EQ(pixel(1006, 366), background); // above the diagonal
    EXPECT_EQ(pixel(1003, 382), background); // left of the square

    ui.OnMouseOver(1020, 380, IMouseMod{});
    // Hovering only marks the square dirty; the pixels read next change when PaintDirty runs.
    EXPECT_EQ(ui.PaintDirty(), (PixelRect{1004, 364, 1024, 384}));
    EXPECT_EQ(pixel(1022, 382), black);
    EXPECT_EQ(pixel(1006, 366), background);
    ui.OnMouseOver(500, 100, IMouseMod{});
    ui.PaintDirty();
    EXPECT_TRUE(closeTo(pixel(1022, 382), faint, 1));

    // While dragging it stays black, also with the pointer elsewhere; scale 2 draws it 20 pixels wide.
    ui.OnMouseDown(1014, 374, kLeft);
    // The pointer ratios are far above 2, and dragging stops at that scale, which gives the
    // 2048-pixel surface asserted below.
    ui.OnMouseDrag(5000, 5000, 0, 0, kLeft);
    ui.PaintDirty();
    ASSERT_EQ(ui.GetSurface().width, 2048);
    EXPECT_EQ(pixel(2046, 766), black);
    EXPECT_EQ(pixel(2040, 760), black);
    EXPECT_EQ(pixel(2030, 750), background);
    // Just left of the square, which starts at 2028. Had it doubled to 40 pixels, this point would
    // lie inside the black triangle.
    EXPECT_EQ(pixel(2026, 766), background);
}

TEST(EditorRender, RepaintsOnlyWhatIsDirty) {
    OpenEditor editor;
    IGraphics& ui = *editor.ui;
    ui.PaintAll();
    const uint64_t paints = ui.PaintCount();
    EXPECT_FALSE(ui.IsDirty());
    EXPECT_TRUE(ui.PaintDirty().Empty());
    // Polling unchanged parameters must not mark anything dirty, or an idle editor would repaint
    // each frame.
    ui.PollParameters();
    EXPECT_TRUE(ui.PaintDirty().Empty());
    EXPECT_EQ(ui.PaintCount(), paints);

    ui.OnMouseDown(70, 245, kLeft); // previous-file C shows pressed
    EXPECT_EQ(ui.PaintDirty(), (PixelRect{55, 230, 87, 262}));
    ui.OnMouseUp(70, 245, kLeft);
    // The release has not been painted yet, so its dirty button is absorbed into the full repaint
    // that the resize asks for.
    ui.Resize(1024, 384, 1.5f);
    EXPECT_EQ(ui.PaintDirty(), (PixelRect{0, 0, 1536, 576}));
    // Fractional edges are widened to whole surface pixels: the folder's right edge, 107 * 1.5 =
    // 160.5, becomes 161.
    editor.plugin.SetParameterValueFromHost(1, 1.0);
    EXPECT_EQ(ui.PaintDirty(), (PixelRect{55, 375, 161, 480})); // 37.5..160.5 x 375..480 covered
    // The arrow, the whole window and the folder make three; the calls with nothing dirty did not
    // count.
    EXPECT_EQ(ui.PaintCount(), paints + 3);
}

TEST(EditorRender, ScalingAFrameNeverBleedsIntoItsNeighbour) {
    // Two frames of 2 x 2 pixels side by side, opaque red and half-transparent blue. They differ
    // in colour and alpha, so any sample taken across the border shows.
    PixelImage strip(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            strip.Row(y)[x] = x < 2 ? PremultipliedPixel(255, 255, 0, 0) : PremultipliedPixel(128, 0, 0, 255);
    // Size 1 shrinks the frame, the others enlarge it, with 3 and 5 giving uneven ratios.
    for (const int size : {1, 3, 5, 8}) {
        const PixelImage left = ScaleBilinear(strip, {0, 0, 2, 2}, size, size);
        const PixelImage right = ScaleBilinear(strip, {2, 0, 4, 2}, size, size);
        for (size_t i = 0; i < left.pixels.size(); ++i) {
            // Compared exactly, without tolerance: blending equal pixels must return the same
            // value. Both results have the same size, so one index serves both.
            EXPECT_EQ(left.pixels[i], strip.pixels[0]) << size;
            EXPECT_EQ(right.pixels[i], strip.pixels[2]) << size;
        }
    }
}
