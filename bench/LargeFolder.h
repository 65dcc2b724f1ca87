#pragma once
// A folder of many small files, made once per run and removed when the program ends.
#include "platform/WideString.h"

#include <vector>

namespace benchfolder {

struct LargeFolder {
    WideString path;
    std::vector<WideString> entryPaths; // in listing order, "." and ".." left out
};

// 10,000 and 200,000 entries, their folder's last change an hour back.
const LargeFolder& tenThousandEntries();
const LargeFolder& twoHundredThousandEntries();

} // namespace benchfolder
