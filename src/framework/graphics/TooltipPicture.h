#pragma once
// A tooltip's picture, for a window system that draws none of its own (X11): the text in the editor's
// font on a light box, its lines broken where the text breaks them and wrapped at the width Windows'
// tooltips of the editor wrap at. In screen pixels: the draw scale leaves it alone, as on Windows.
#include "FontFace.h"
#include "PixelImage.h"
#include "TooltipMetrics.h"
#include "platform/WideString.h"

#include <string>
#include <vector>

// The text's em size, at screen scale 1.
constexpr float kTooltipTextSize = 12.f;

// `text` in lines: broken at its line breaks (LF or CRLF), each wrapped to `maxWidth` pixels after a
// space or a '/' (a path breaks between its folders), or anywhere in a word too long for a line.
std::vector<std::u32string> TooltipLines(const FontFace& font, const std::u32string& text, float size,
                                         float maxWidth);

// The whole tooltip at the screen's scale; empty without a font or text.
PixelImage PaintTooltip(const FontFace* font, const WideString& text, float scale);
