#pragma once
// A file's name as a slot's panel shows it: the last part of its path, extension kept, on at most two
// lines of a given width, cut with an ellipsis where it does not fit.
#include "platform/WideString.h"

#include <functional>
#include <string>
#include <vector>

// The part of `path` after its last '\' or '/' (all of it when it has none).
WideString FileNameOf(const WideString& path);

// The lines, none wider than `width` as `measure` measures text. One line when the name fits; else two
// that hold all of it, broken after the last space, '_', '-' or '.' (not the extension's) that allows it,
// or mid-word (never inside the extension). A name too long for that breaks after such a separator in
// the first line's second half, and its second line gives up its start to "…", so that the end of the
// name, where a folder's files tend to differ (a number, the extension), stays in view.
std::vector<std::u32string> FitFileName(const std::u32string& name, float width,
                                        const std::function<float(const std::u32string&)>& measure);
