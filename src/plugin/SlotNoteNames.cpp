#include "SlotNoteNames.h"

#include "editor/FileNameLines.h"

std::string slotNoteName(const WideString& path) {
    WideString name = FileNameOf(path);
    // A leading dot starts a hidden file's name, not an extension.
    const size_t dot = name.rfind(u'.');
    if (dot != WideString::npos && dot > 0) name.resize(dot);
    return platform::toUtf8(name);
}
