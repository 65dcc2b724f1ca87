#pragma once
// What a folder dropped on the editor brings: its audio files, in the order the arrows step through it.
#include "platform/WideString.h"

#include <cstddef>
#include <string_view>
#include <vector>

// Whether `name` ends in an extension of the file chooser's audio type (letter case aside).
bool hasAudioFileExtension(std::u16string_view name);

// [UI] The paths of the first `limit` files of `folder` whose names have an audio extension, in the
// order of its listing (the arrows' order); none when it has none or cannot be listed.
std::vector<WideString> audioFilesOfFolder(const WideString& folder, size_t limit);
