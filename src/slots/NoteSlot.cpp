#include "NoteSlot.h"

NoteSlot::NoteSlot() : mFile(std::make_shared<SlotFile>()), mHandover(mFile->handover()) {
    bindAudioFileLibrary();
}

NoteSlot::~NoteSlot() {
    mFile->abandon();
}
