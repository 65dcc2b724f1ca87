// Draws the editor's bitmaps. The pixel sizes, frame order (rest left, pressed right) and visible rows and
// columns are fixed by the editor's layout arithmetic; everything else here is look.
//
// Usage: tessivar_artwork <folder with Roboto-*.ttf> <output folder> <version>
#include "Canvas.h"

#include <cstdio>
#include <string>

namespace {

const Colour backgroundGrey = rgb(35, 36, 37);
const Colour white = rgb(255, 255, 255);
const Colour keyFrame = rgb(17, 18, 19);
const Colour noteRed = rgb(212, 38, 44);
const Colour noteRedPressed = rgb(186, 22, 30);

struct Fonts {
    Font light, regular, medium;
};

Canvas background(const Fonts& fonts, const std::string& version) {
    Canvas c(1024, 384);
    c.fill(backgroundGrey);

    // A shallow recessed bed under the twelve button columns, drawn as a soft inner shadow and a lighter
    // lower lip so that it stays nearly flat and the buttons keep the contrast.
    const Rect bed{22, 218, 1002, 354};
    c.fillShape(roundedRect(bed, 8), bed, rgb(52, 53, 55));
    const Rect inner{bed.x0, bed.y0, bed.x1, bed.y1 - 1};
    c.fillShape(roundedRect(inner, 8), inner, rgb(22, 23, 24));
    const Rect floor{bed.x0 + 1, bed.y0 + 2, bed.x1 - 1, bed.y1 - 1};
    c.fillShape(roundedRect(floor, 7), floor, Paint(rgb(26, 27, 28), rgb(30, 31, 32), floor.y0, floor.y1));
    // Faint one-pixel dividers between the slot columns, in the ten-pixel gaps between the keys.
    for (int i = 0; i < 11; ++i) {
        const Rect divider{112.0f + 80 * i, 232, 113.0f + 80 * i, 340};
        c.fillShape(roundedRect(divider, 0), divider, rgb(39, 40, 42));
    }

    // Name and version right-aligned at x 983, inside the band y 32 to 93.
    const float right = 983;
    const float titleSize = 46;
    const std::string title = "Tessivar";
    float left = 0, ink = 0;
    fonts.light.inkExtent(title, titleSize, 0, left, ink);
    c.drawText(fonts.light, titleSize, title, right - ink, 32 + fonts.light.capHeight(titleSize), white);

    const float versionSize = 14, tracking = 1.5f;
    fonts.regular.inkExtent(version, versionSize, tracking, left, ink);
    c.drawText(fonts.regular, versionSize, version, right - ink, 89, white, tracking);
    // A hairline from the left margin that ends just before the version.
    const Rect rule{37, 83, right - ink - 14, 84};
    c.fillShape(roundedRect(rule, 0), rule, rgb(58, 59, 62));
    return c;
}

// A rounded face with a one-pixel lip of `lip` along its top edge, drawn as the lip colour with the face
// over it shifted down by a pixel.
void faceWithLip(Canvas& c, Rect face, float radius, Colour lip, const Paint& paint) {
    c.fillShape(roundedRect(face, radius), face, lip);
    const Rect lower{face.x0, face.y0 + 1, face.x1, face.y1};
    c.fillShape(roundedRect(lower, radius), lower, paint);
}

// One 70 x 70 frame of a folder key: rows 21 to 48 at rest, 20 to 49 pressed, full width.
Canvas folderKeyFrame(const Fonts& fonts, const std::string& name, bool pressed) {
    Canvas c(70, 70);
    const Rect outer = pressed ? Rect{0, 20, 70, 50} : Rect{0, 21, 70, 49};
    const float radius = 4, border = 1.5f;
    c.fillShape(roundedRect(outer, radius), outer, keyFrame);

    const Rect face{outer.x0 + border, outer.y0 + border, outer.x1 - border, outer.y1 - border};
    if (pressed) // pushed in: a shadow under the top edge instead of a highlight
        faceWithLip(c, face, radius - border, rgb(118, 120, 123),
                    Paint(rgb(148, 150, 153), rgb(166, 168, 171), face.y0, face.y1));
    else
        faceWithLip(c, face, radius - border, rgb(250, 251, 252),
                    Paint(rgb(226, 228, 230), rgb(194, 196, 199), face.y0, face.y1));

    const float size = 17;
    float left = 0, right = 0;
    fonts.medium.inkExtent(name, size, 0, left, right);
    const float x = 35 - (left + right) / 2;
    const float baseline = 35 + fonts.medium.capHeight(size) / 2 + (pressed ? 0.5f : 0.0f);
    c.drawText(fonts.medium, size, name, x, baseline, pressed ? noteRedPressed : noteRed);
    return c;
}

// One 32 x 32 frame of an arrow: a square over columns 1 to 31 and rows 2 to 31 with a triangle.
Canvas arrowFrame(bool up, bool pressed) {
    Canvas c(32, 32);
    const Rect square{1, 2, 32, 32};
    const float radius = 4;
    c.fillShape(roundedRect(square, radius), square, keyFrame);
    // The pressed face is a shade lighter so that its black triangle still reads.
    const Rect face{2, 3, 31, 31};
    if (pressed)
        faceWithLip(c, face, radius - 1, rgb(70, 72, 75),
                    Paint(rgb(86, 88, 92), rgb(76, 78, 82), face.y0, face.y1));
    else
        faceWithLip(c, face, radius - 1, rgb(92, 94, 98),
                    Paint(rgb(70, 72, 75), rgb(54, 56, 59), face.y0, face.y1));

    const float cx = 16.5f, cy = 17.0f, halfWidth = 7.0f, halfHeight = 4.0f;
    const float tipY = up ? cy - halfHeight : cy + halfHeight, baseY = up ? cy + halfHeight : cy - halfHeight;
    c.fillShape(triangle(cx, tipY, cx - halfWidth, baseY, cx + halfWidth, baseY), face,
                pressed ? rgb(0, 0, 0) : white);
    return c;
}

Canvas twoFrames(const Canvas& rest, const Canvas& pressed) {
    Canvas c(rest.width() * 2, rest.height());
    c.place(rest, 0, 0);
    c.place(pressed, rest.width(), 0);
    return c;
}

bool write(const Canvas& c, const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    if (c.writePng(path)) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <Roboto font folder> <output folder> <version>\n", argv[0]);
        return 2;
    }
    const std::string fontFolder = argv[1], out = argv[2], version = std::string("v") + argv[3];
    Fonts fonts;
    if (!fonts.light.load(fontFolder + "/Roboto-Light.ttf") ||
        !fonts.regular.load(fontFolder + "/Roboto-Regular.ttf") ||
        !fonts.medium.load(fontFolder + "/Roboto-Medium.ttf")) {
        std::fprintf(stderr, "cannot load Roboto from %s\n", fontFolder.c_str());
        return 1;
    }

    bool ok = write(background(fonts, version), out, "background.png");
    for (const char* note : {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"})
        ok &= write(twoFrames(folderKeyFrame(fonts, note, false), folderKeyFrame(fonts, note, true)), out,
                    std::string("btnFolder") + note + ".png");
    ok &= write(twoFrames(arrowFrame(true, false), arrowFrame(true, true)), out, "btnUp.png");
    ok &= write(twoFrames(arrowFrame(false, false), arrowFrame(false, true)), out, "btnDown.png");
    return ok ? 0 : 1;
}
