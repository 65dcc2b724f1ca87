// On Linux the desktop's own chooser is another program: zenity (GNOME and most others), else kdialog
// (KDE). It runs beside the host; its answer arrives through the open editor on the host's run loop, so
// the host's UI thread never waits for the user.
#include "AudioFilePattern.h"
#include "SampleFileChoice.h"

#include "framework/graphics/IGraphics.h"
#include "platform/ChildProgram.h"

#include <memory>
#include <string>

namespace {

// The audio extensions as the choosers write a filter: "*.wav *.aif ...".
std::string audioPatterns() {
    std::string patterns;
    for (const wchar_t* c = kAudioFilePattern; *c; ++c)
        patterns += *c == L';' ? ' ' : static_cast<char>(*c);
    return patterns;
}

// The folder of `path` with its separator ("/home/me/kicks/"), empty when it has none.
std::string folderOf(const WideString& path) {
    const size_t cut = path.rfind(u'/');
    return cut == WideString::npos ? std::string() : platform::toUtf8(path.substr(0, cut + 1));
}

platform::ChildProgram startChooser(const std::string& folder) {
    const std::string patterns = audioPatterns();
    std::vector<std::string> zenity{"--file-selection", "--file-filter=Audio files | " + patterns,
                                    "--file-filter=WAV | *.wav", "--file-filter=All files | *"};
    if (!folder.empty()) zenity.push_back("--filename=" + folder);
    platform::ChildProgram child = platform::startChildProgram("zenity", zenity);
    if (child.pid >= 0) return child;
    return platform::startChildProgram("kdialog",
                                       {"--getopenfilename", folder.empty() ? std::string(".") : folder,
                                        patterns + "|Audio files\n*.wav|WAV\n*|All files"});
}

struct Chooser {
    platform::ChildProgram child;
    std::string output;
};

} // namespace

void chooseSampleFileFrom(IGraphics* ui, const WideString& currentPath, SampleFileChosen done) {
    auto chooser = std::make_shared<Chooser>();
    if (ui) chooser->child = startChooser(folderOf(currentPath));
    if (chooser->child.pid < 0) {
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
            done(platform::fromUtf8(path));
        else
            done(std::nullopt);
    });
    if (!watched) {
        platform::stopChildProgram(chooser->child);
        done(std::nullopt);
    }
}
