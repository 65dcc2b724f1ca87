#include "AudioFileLibrary.h"

#include "platform/DynamicLibrary.h"
#include "platform/MessageBox.h"
#include "platform/ModuleFile.h"

#include <atomic>
#include <mutex>

namespace {

const WideString kName = platform::kAudioFileLibraryFileName;
const WideString kCaption = u"Loading " + kName + u" Error";
const WideString kVersionText = u"The version of the " + kName + u" is probably wrong.";

WideString missingLibraryText(const WideString& moduleFolder) {
    const WideString remedy =
        platform::kAudioFileLibraryFromSystem
            ? u"install libsndfile (Debian and Ubuntu: the package libsndfile1) or place the "
            : u"place the ";
    return u"The " + kName + u" was not found. No samples can be loaded.\nClose down Tessivar and " + remedy +
           kName + u" in the " + moduleFolder + u" directory.\nThen restart your application.";
}

AudioFileLibrary gLibrary;
std::atomic<const AudioFileLibrary*> gBound{nullptr};

// The binding proper; runs once per process under the binding lock.
void bindOnce() {
    const WideString folder = platform::moduleFolder();
    platform::LibraryHandle library = platform::loadLibrary(folder + kName);
    if (!library && platform::kAudioFileLibraryFromSystem) library = platform::loadLibrary(kName);
    if (!library) {
        platform::showMessageBox(kCaption, missingLibraryText(folder));
        return;
    }
    AudioFileLibrary found;
    found.open = reinterpret_cast<AudioFileLibrary::OpenFn>(
        platform::librarySymbol(library, platform::kAudioFileLibraryOpenSymbol));
    found.close = reinterpret_cast<AudioFileLibrary::CloseFn>(platform::librarySymbol(library, "sf_close"));
    found.read =
        reinterpret_cast<AudioFileLibrary::ReadFn>(platform::librarySymbol(library, "sf_read_double"));
    if (!found.open || !found.close || !found.read) {
        platform::showMessageBox(kCaption, kVersionText);
        platform::releaseLibrary(library);
        return;
    }
    // The library stays loaded until the process ends: its handle is deliberately not kept.
    gLibrary = found;
    gBound.store(&gLibrary, std::memory_order_release);
}

} // namespace

void bindAudioFileLibrary() {
    static std::mutex bindingLock;
    static bool attempted = false;
    std::lock_guard<std::mutex> guard(bindingLock);
    if (attempted) return;
    attempted = true;
    bindOnce();
}

const AudioFileLibrary* boundAudioFileLibrary() {
    return gBound.load(std::memory_order_acquire);
}
