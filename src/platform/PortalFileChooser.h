#pragma once
// The desktop's own file chooser through the XDG desktop portal (org.freedesktop.portal.FileChooser) on
// the session bus. Nothing here waits for the user: the request goes out at once, and its answer is read
// whenever the connection's descriptor is readable. libdbus is loaded at run time: the module does not
// need it to load, and where it is missing the other choosers are asked. Linux only.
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

class PortalFileRequest {
  public:
    enum class State {
        kWaiting,   // the chooser is open (or the portal has not answered yet)
        kPicked,    // path() holds the file
        kCancelled, // closed without a file, or with something that is no local file
        // No portal answers on the bus, or its chooser would not open in the folder: another chooser
        // should be asked.
        kAskAnother,
    };

    // [UI] Sends the request, or null when there is no libdbus or no session bus. Connecting costs one
    // round trip to the bus (authentication and Hello, on a local socket); nothing waits for the portal.
    // The portal is asked its FileChooser's version first; the chooser opens once that answer is in.
    static std::unique_ptr<PortalFileRequest> open(const PortalOpenFile& request);
    // [UI] While waiting, asks the portal to close its chooser (no answer awaited); then disconnects.
    ~PortalFileRequest();
    PortalFileRequest(const PortalFileRequest&) = delete;
    PortalFileRequest& operator=(const PortalFileRequest&) = delete;

    // The connection's descriptor: readable when something may have arrived.
    int descriptor() const { return mDescriptor; }
    // [UI] Takes in what has arrived, without waiting; the state after it.
    State poll();
    const std::string& path() const { return mPath; }

  private:
    struct Connection;
    explicit PortalFileRequest(std::unique_ptr<Connection> connection);
    void take(void* message);

    std::unique_ptr<Connection> mConnection;
    int mDescriptor = -1;
    State mState = State::kWaiting;
    std::string mPath;
};

} // namespace platform
