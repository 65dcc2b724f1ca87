#pragma once
// What a host's piano roll shows on a slot's key: the name of the slot's file without its extension
// ("kick" for ".../kick.wav"), in UTF-8; empty for a slot without a file.
#include "platform/WideString.h"

#include <string>

std::string slotNoteName(const WideString& path);
