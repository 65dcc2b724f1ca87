#pragma once
// A file's name as a slot's panel shows it: the last part of its path, extension kept, on at most two
// lines of a given width, cut with an ellipsis where it does not fit.
#include "platform/WideString.h"

#include <functional>
#include <string>
#include <vector>

// The part of `path` after its last '\' or '/' (all of it when it has none).
WideString FileNameOf(const WideString& path);

// The lines, none wider than `width` as `measure` measures text. One line when the name fits. Otherwise
// the first line breaks after a space, '_', '-' or '.' in its second half (mid-word when there is none),
// and the second line holds the rest; if the rest is too long, its start gives way to "…", so that the end
// of the name, where a folder's files tend to differ (a number, the extension), stays in view.
std::vector<std::u32string> FitFileName(const std::u32string& name, float width,
                                        const std::function<float(const std::u32string&)>& measure);
