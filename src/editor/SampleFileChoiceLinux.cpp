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

// The first of `programs` that starts, opened in `folder`.
platform::ChildProgram startChooserProgram(const std::vector<std::string>& programs,
                                           const std::string& folder) {
    const std::string patterns = audioPatterns();
    for (const std::string& program : programs) {
        std::vector<std::string> arguments;
        if (program == "zenity") {
            arguments = {"--file-selection", "--file-filter=Audio files | " + patterns,
                         "--file-filter=WAV | " + kWavGlob, "--file-filter=All files | *"};
            if (!folder.empty()) arguments.push_back("--filename=" + folder);
        } else {
            arguments = {"--getopenfilename", folder.empty() ? std::string(".") : folder,
                         patterns + "|Audio files\n" + kWavGlob + "|WAV\n*|All files"};
        }
        const platform::ChildProgram child = platform::startChildProgram(program, arguments);
        if (child.pid >= 0) return child;
    }
    return {};
}

struct ProgramChooser {
    platform::ChildProgram child;
    std::string output;
};

void chooseWithProgram(IGraphics* ui, const std::vector<std::string>& programs, const std::string& folder,
                       SampleFileChosen done) {
    auto chooser = std::make_shared<ProgramChooser>();
    chooser->child = startChooserProgram(programs, folder);
    if (chooser->child.pid < 0) {
        reportNoChooser();
        done(std::nullopt);
        return;
    }
    const int fd = chooser->child.output;
    const bool watched = ui->WatchReadable(fd, [chooser, ui, fd, done](bool closing) {
        if (closing) { // the editor closed first: the chooser goes with it
            platform::stopChildProgram(chooser->child);
            done(std::nullopt);
            return;
        }
        if (platform::readChildOutput(chooser->child, chooser->output)) return; // more to come
        ui->Unwatch(fd);
        const int status = platform::finishChildProgram(chooser->child);
        std::string& path = chooser->output;
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        if (status == 0 && !path.empty())
            done(platform::fromFileNameBytes(path));
        else
            done(std::nullopt);
    });
    if (!watched) {
        platform::stopChildProgram(chooser->child);
        done(std::nullopt);
    }
}

struct PortalChooser {
    std::unique_ptr<platform::PortalFileRequest> request;
    std::vector<std::string> programs; // asked when the portal can't serve
    std::string folder;
};

// What the portal's state means for the pick; true once it is settled.
bool settle(IGraphics* ui, PortalChooser& chooser, const SampleFileChosen& done) {
    platform::PortalFileRequest& request = *chooser.request;
    const platform::PortalFileRequest::State state = request.poll();
    if (state == platform::PortalFileRequest::State::kWaiting) return false;
    ui->Unwatch(request.descriptor());
    const std::string path = request.path();
    chooser.request.reset(); // off the bus
    if (state == platform::PortalFileRequest::State::kAskAnother)
        chooseWithProgram(ui, chooser.programs, chooser.folder, done);
    else if (state == platform::PortalFileRequest::State::kPicked)
        done(platform::fromFileNameBytes(path));
    else
        done(std::nullopt);
    return true;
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
        return true;
    }
    // An answer may have come in already (an error from a bus without a portal) while the call went out.
    settle(ui, *chooser, done);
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
