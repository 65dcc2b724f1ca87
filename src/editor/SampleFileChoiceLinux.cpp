// On Linux the desktop's own chooser: through the desktop portal where one runs on the session bus and
// opens in the slot's folder, else another program, zenity (GNOME and most others) or kdialog (KDE).
// Either runs beside the host; its answer arrives through the open editor on the host's run loop, so the
// host's UI thread never waits for the user.
#include "AudioFilePattern.h"
#include "SampleFileChoice.h"

#include "framework/graphics/IGraphics.h"
#include "platform/ChildProgram.h"
#include "platform/MessageBox.h"
#include "platform/PortalFileChooser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// `glob` matching in any letter case, as Windows' dialogs do ("*.wav" -> "*.[wW][aA][vV]"): the choosers
// match globs exactly, and sample libraries often name their files "KICK.WAV".
std::string anyLetterCase(const std::string& glob) {
    std::string any;
    for (const char c : glob) {
        const char lower = static_cast<char>(c | 0x20);
        if (lower >= 'a' && lower <= 'z')
            any += std::string("[") + lower + static_cast<char>(lower - 0x20) + "]";
        else
            any += c;
    }
    return any;
}

// The audio extensions, one glob each: "*.[wW][aA][vV]", "*.[aA][iI][fF]", ...
std::vector<std::string> audioGlobs() {
    std::vector<std::string> globs(1);
    for (const wchar_t* c = kAudioFilePattern; *c; ++c) {
        if (*c == L';')
            globs.emplace_back();
        else
            globs.back() += static_cast<char>(*c);
    }
    for (std::string& glob : globs)
        glob = anyLetterCase(glob);
    return globs;
}

const std::string kWavGlob = anyLetterCase("*.wav");

// As the choosers' command lines write them: "*.[wW][aA][vV] *.[aA][iI][fF] ...".
std::string audioPatterns() {
    std::string patterns;
    for (const std::string& glob : audioGlobs())
        patterns += (patterns.empty() ? "" : " ") + glob;
    return patterns;
}

// The folder of `path` with its separator ("/home/me/kicks/"), empty when it has none.
std::string folderOf(const WideString& path) {
    const size_t cut = path.rfind(u'/');
    return cut == WideString::npos ? std::string()
                                   : platform::toFileNameBytes(path.substr(0, cut + 1)).value_or("");
}

// Said once per process, where a Linux user sees it: the host's error stream.
void reportNoChooser() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    platform::showMessageBox(
        u"File Chooser Error",
        u"No file chooser was found: no desktop portal answers on the session bus, and neither zenity nor "
        u"kdialog is installed.\nInstall xdg-desktop-portal with the back-end of your desktop (such as "
        u"xdg-desktop-portal-gtk or xdg-desktop-portal-kde), zenity or kdialog.\nThen press the note key "
        u"again.");
}

// The chooser programs in the order this desktop prefers them: KDE's own first on KDE.
std::vector<std::string> chooserPrograms() {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP"); // "KDE", "ubuntu:GNOME", ...
    std::istringstream list(desktops ? desktops : "");
    for (std::string desktop; std::getline(list, desktop, ':');) {
        for (char& c : desktop)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (desktop == "kde") return {"kdialog", "zenity"};
    }
    return {"zenity", "kdialog"};
}

// The command line that opens `program` (zenity or kdialog) in `folder` with the audio types.
std::vector<std::string> chooserArguments(const std::string& program, const std::string& folder) {
    const std::string patterns = audioPatterns();
    if (program == "zenity") {
        std::vector<std::string> arguments{"--file-selection", "--file-filter=Audio files | " + patterns,
                                           "--file-filter=WAV | " + kWavGlob, "--file-filter=All files | *"};
        if (!folder.empty()) arguments.push_back("--filename=" + folder);
        return arguments;
    }
    return {"--getopenfilename", folder.empty() ? std::string(".") : folder,
            patterns + "|Audio files\n" + kWavGlob + "|WAV\n*|All files"};
}

enum class ProgramAnswer { kPicked, kCancelled, kFailed };

// What a chooser program's run came to; `path` gets the pick. A path printed is a pick whatever the exit
// status (the host may have reaped the program before us, and a crash on the way out loses no pick).
// zenity and kdialog exit 1 with nothing printed on a cancel. A program that could not show its chooser
// failed: killed by a signal (kdialog aborts without a display), an exit status other than 0 or 1 (the
// loader's 127 for missing libraries), or one whose error stream says it could not start (GTK exits 1
// after "cannot open display"). Anything else there is no failure: GTK and dconf warn on working runs.
ProgramAnswer answerOf(const platform::ChildEnding& ending, std::string& path) {
    path = ending.output.substr(0, ending.output.find_first_of("\r\n"));
    if (!path.empty()) return ProgramAnswer::kPicked;
    if (ending.how == platform::ChildEnding::How::kSignalled ||
        (ending.how == platform::ChildEnding::How::kExited && ending.code != 0 && ending.code != 1))
        return ProgramAnswer::kFailed;
    for (const char* notStarted :
         {"open display", "connect to display", "error while loading shared libraries"})
        if (ending.errors.find(notStarted) != std::string::npos) return ProgramAnswer::kFailed;
    return ProgramAnswer::kCancelled;
}

struct ProgramChooser {
    std::vector<std::string> programs; // in the order they are asked
    size_t next = 0;
    std::string folder;
    std::vector<std::string> environment; // what the programs get in place of the host's
    std::unique_ptr<platform::ChildProgram> child;
};

// Asks the next of the chooser programs that starts; once none is left, says what to install.
void askNextProgram(IGraphics* ui, const std::shared_ptr<ProgramChooser>& chooser,
                    const SampleFileChosen& done) {
    while (!chooser->child && chooser->next < chooser->programs.size()) {
        const std::string& program = chooser->programs[chooser->next++];
        chooser->child = platform::ChildProgram::start(program, chooserArguments(program, chooser->folder),
                                                       chooser->environment);
    }
    if (!chooser->child) {
        reportNoChooser();
        done(std::nullopt);
        return;
    }
    const int fd = chooser->child->descriptor();
    const bool watched = ui->WatchReadable(fd, [chooser, ui, fd, done](bool closing) {
        if (closing) { // the editor closed first: the chooser goes with it
            chooser->child.reset();
            done(std::nullopt);
            return;
        }
        const std::optional<platform::ChildEnding> ending = chooser->child->ending();
        if (!ending) return;
        ui->Unwatch(fd);
        chooser->child.reset();
        // Where it would have gone had it been the host's own stream: a failure says why there.
        std::fwrite(ending->errors.data(), 1, ending->errors.size(), stderr);
        std::string path;
        switch (answerOf(*ending, path)) {
        case ProgramAnswer::kPicked:
            done(platform::fromFileNameBytes(path));
            break;
        case ProgramAnswer::kCancelled:
            done(std::nullopt);
            break;
        case ProgramAnswer::kFailed:
            askNextProgram(ui, chooser, done);
            break;
        }
        // Nothing here after `done`: the host may have closed the editor from inside it.
    });
    if (!watched) {
        chooser->child.reset();
        done(std::nullopt);
    }
}

// `busSilent`: the session bus took our connection and did not answer; GTK's programs would wait for it
// without end, so they get libdbus's word for "no session bus" in its place.
void chooseWithProgram(IGraphics* ui, const std::vector<std::string>& programs, const std::string& folder,
                       const SampleFileChosen& done, bool busSilent = false) {
    auto chooser = std::make_shared<ProgramChooser>();
    chooser->programs = programs;
    chooser->folder = folder;
    if (busSilent) chooser->environment = {"DBUS_SESSION_BUS_ADDRESS=disabled:"};
    askNextProgram(ui, chooser, done);
}

struct PortalChooser {
    std::unique_ptr<platform::PortalFileRequest> request;
    std::vector<std::string> programs; // asked when the portal can't serve
    std::string folder;
};

// What the portal's state means for the pick, once it is settled.
void settle(IGraphics* ui, PortalChooser& chooser, const SampleFileChosen& done) {
    platform::PortalFileRequest& request = *chooser.request;
    const platform::PortalFileRequest::State state = request.poll();
    if (state == platform::PortalFileRequest::State::kWaiting) return;
    ui->Unwatch(request.descriptor());
    const std::string path = request.path();
    chooser.request.reset(); // off the bus
    if (state == platform::PortalFileRequest::State::kAskAnother ||
        state == platform::PortalFileRequest::State::kBusSilent)
        chooseWithProgram(ui, chooser.programs, chooser.folder, done,
                          state == platform::PortalFileRequest::State::kBusSilent);
    else if (state == platform::PortalFileRequest::State::kPicked)
        done(platform::fromFileNameBytes(path));
    else
        done(std::nullopt);
}

// False when there is no session bus to ask; otherwise `done` is called as for the other choosers (the
// programs are asked when it turns out that no portal answers, or that its chooser would not open in the
// folder where one of them would).
bool chooseWithPortal(IGraphics* ui, const std::vector<std::string>& programs, const std::string& folder,
                      const SampleFileChosen& done) {
    platform::PortalOpenFile open;
    if (const unsigned long owner = ui->DialogOwnerWindow()) {
        char window[32];
        std::snprintf(window, sizeof window, "x11:%lx", owner);
        open.parentWindow = window;
    }
    open.title = "Open"; // as the Windows dialog calls itself
    // The portal wants the folder itself, without the separator after it.
    open.folder = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    open.filters = {{"Audio files", audioGlobs()}, {"WAV", {kWavGlob}}, {"All files", {"*"}}};
    open.currentFilter = 0;
    open.otherChooserOpensFolder = std::any_of(programs.begin(), programs.end(), platform::programInstalled);
    auto chooser = std::make_shared<PortalChooser>();
    chooser->request = platform::PortalFileRequest::open(open);
    if (!chooser->request) return false;
    chooser->programs = programs;
    chooser->folder = folder;
    const bool watched = ui->WatchReadable(chooser->request->descriptor(), [chooser, ui, done](bool closing) {
        if (!chooser->request) return;
        if (closing) { // the editor closed first: the portal closes its chooser too
            chooser->request.reset();
            done(std::nullopt);
            return;
        }
        settle(ui, *chooser, done);
    });
    if (!watched) {
        chooser->request.reset();
        done(std::nullopt);
    }
    return true;
}

} // namespace

void chooseSampleFileFrom(IGraphics* ui, const WideString& currentPath, SampleFileChosen done) {
    if (!ui) {
        done(std::nullopt);
        return;
    }
    const std::string folder = folderOf(currentPath);
    const std::vector<std::string> programs = chooserPrograms();
    if (!chooseWithPortal(ui, programs, folder, done)) chooseWithProgram(ui, programs, folder, done);
}
