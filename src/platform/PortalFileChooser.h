#pragma once
// The desktop's own file chooser through the XDG desktop portal (org.freedesktop.portal.FileChooser) on
// the session bus. Nothing here waits on the host's UI thread, neither for the bus nor for the user: a
// thread of ours holds the conversation, and its outcome is read whenever a descriptor is readable.
// libdbus is loaded at run time: the module does not need it to load, and where it is missing the other
// choosers are asked. Linux only.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct FileTypeFilter {
    std::string name;
    std::vector<std::string> globs; // "*.wav"
};

struct PortalOpenFile {
    std::string parentWindow; // "x11:2a00005", or empty
    std::string title;
    std::string folder; // where the chooser opens; empty for its own default
    std::vector<FileTypeFilter> filters;
    size_t currentFilter = 0;
    // Another chooser would open in `folder`: then a portal that would not (its FileChooser older than
    // version 4 ignores the folder) is not asked to open.
    bool otherChooserOpensFolder = false;
};

// How long the session bus has to answer (connecting, authenticating and Hello) before the other
// choosers are asked.
constexpr std::chrono::milliseconds kBusAnswerBound{1000};
// How long the portal has to answer each call before it is given up: the bus may start it on demand.
constexpr std::chrono::milliseconds kPortalAnswerBound{5000};

class PortalFileRequest {
  public:
    enum class State {
        kWaiting,   // the chooser is open (or the portal has not answered yet)
        kPicked,    // path() holds the file
        kCancelled, // closed without a file, or with something that is no local file
        // No session bus or no portal answers in time, or its chooser would not open in the folder:
        // another chooser should be asked.
        kAskAnother,
        // The session bus took the connection but did not answer in time: another chooser should be
        // asked, without the bus (a GTK program would wait for it without end).
        kBusSilent,
    };

    // [UI] Starts the request on a thread of its own, which connects to the session bus, asks the
    // portal its FileChooser's version and then opens the chooser; nothing here waits for the bus. Null
    // when there is no session bus to ask (or no thread to ask it).
    static std::unique_ptr<PortalFileRequest> open(const PortalOpenFile& request);
    // [UI] While waiting, the portal is asked to close its chooser; none of that waits.
    ~PortalFileRequest();
    PortalFileRequest(const PortalFileRequest&) = delete;
    PortalFileRequest& operator=(const PortalFileRequest&) = delete;

    // Readable once the state is no longer kWaiting.
    int descriptor() const;
    // [UI] The state now, without waiting.
    State poll();
    const std::string& path() const { return mPath; }

    struct Shared;

  private:
    explicit PortalFileRequest(std::shared_ptr<Shared> shared) : mShared(std::move(shared)) {}
    std::shared_ptr<Shared> mShared;
    State mState = State::kWaiting;
    std::string mPath;
};

} // namespace platform
