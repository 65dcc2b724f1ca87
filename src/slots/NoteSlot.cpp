#include "NoteSlot.h"

NoteSlot::NoteSlot() {
    bindAudioFileLibrary();
}

WideString NoteSlot::path() const {
    std::lock_guard<std::mutex> guard(mPathLock);
    return mPath;
}

void NoteSlot::setPath(WideString newPath) {
    std::lock_guard<std::mutex> guard(mPathLock);
    mPath = std::move(newPath);
}

bool NoteSlot::load() {
    std::lock_guard<std::mutex> guard(mLoadLock);
    std::unique_ptr<Sample> decoded = decodeAudioFile(path());
    const bool loaded = decoded != nullptr;
    mHandover.publish(std::move(decoded));
    return loaded;
}

void NoteSlot::unload() {
    std::lock_guard<std::mutex> guard(mLoadLock);
    mHandover.publish(nullptr);
}
