#pragma once
// Small value types of the graphics layer: rectangles in logical pixels, colours, mouse state.

constexpr int kNoParameter = -1;
constexpr int kNoTag = -1;

// Straight (not premultiplied) 8-bit colour.
struct IColor {
    int A = 255, R = 0, G = 0, B = 0;
    constexpr IColor() = default;
    constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
};

constexpr IColor COLOR_BLACK(255, 0, 0, 0);
constexpr IColor COLOR_TRANSLUCENT_BLACK(10, 0, 0, 0);

// Left and top edges inside, right and bottom edges outside.
struct IRECT {
    float L = 0.f, T = 0.f, R = 0.f, B = 0.f;
    constexpr IRECT() = default;
    constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

    float W() const { return R - L; }
    float H() const { return B - T; }
    bool Empty() const { return !(R > L && B > T); }
    bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
    bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
};

// Which buttons and modifier keys are down with a mouse event.
struct IMouseMod {
    bool L = false, R = false, S = false, C = false, A = false;
};

// How the corner resizer changes the editor: Scale keeps the logical size and changes the draw scale.
enum class EUIResizerMode { Scale };
