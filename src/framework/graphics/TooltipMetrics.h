#pragma once
// How the editor's tooltips behave, the same on every window system.

// How long the pointer rests before its tooltip shows.
constexpr unsigned kTooltipDelayMs = 500;
// Where a tooltip's lines wrap, in pixels at screen scale 1.
constexpr int kTooltipMaxWidth = 480;
// Where a tooltip shows, from the pointer: below and to the right, clear of the cursor's arrow.
constexpr int kTooltipOffsetX = 12, kTooltipOffsetY = 20;
