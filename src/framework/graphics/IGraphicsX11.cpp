#include "IGraphicsX11.h"

#include "TooltipPicture.h"
#include "X11DropTarget.h"
#include "X11Image.h"
#include "X11ScreenScale.h"
#include "X11TooltipWindow.h"
#include "X11TopLevel.h"
#include "vst3/ComObject.h"
#include "vst3/PlugView.h"
#include "vst3/RunLoop.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

using namespace vst3;

namespace {

// As Windows tells a double-click from two clicks.
constexpr unsigned long kDoubleClickMs = 500;
constexpr float kDoubleClickDistance = 4.f;

IMouseMod modifiers(uint16_t state, bool left, bool right) {
    IMouseMod mod;
    mod.L = left;
    mod.R = right;
    mod.S = (state & XCB_MOD_MASK_SHIFT) != 0;
    mod.C = (state & XCB_MOD_MASK_CONTROL) != 0;
    mod.A = (state & XCB_MOD_MASK_1) != 0;
    return mod;
}

// XCB's replies, freed with free().
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// The screen whose root is `root`, and its number.
const xcb_screen_t* screenOf(xcb_connection_t* connection, xcb_window_t root, int& number) {
    number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it), ++number)
        if (it.data->root == root) return it.data;
    return nullptr;
}

// Whether `visual` on `screen` is TrueColor with red in the third byte, as our words have it.
bool takesOurPixels(const xcb_screen_t& screen, xcb_visualid_t visual) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths))
        for (auto it = xcb_depth_visuals_iterator(depths.data); it.rem; xcb_visualtype_next(&it))
            if (it.data->visual_id == visual)
                return it.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && it.data->red_mask == 0xFF0000;
    return false;
}

// The screen's scale as the desktop announces it on `connection` (see X11ScreenScale.h); 0 if it does not.
float announcedScale(xcb_connection_t* connection, int screenNumber) {
    const auto readProperty = [&](xcb_window_t window, xcb_atom_t property) {
        return own(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
            nullptr));
    };
    // The resources live on the first screen's root.
    const xcb_window_t firstRoot = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (const auto resources = readProperty(firstRoot, XCB_ATOM_RESOURCE_MANAGER);
        resources && resources->format == 8) {
        const float scale = x11::scaleFromResources(
            std::string_view(static_cast<const char*>(xcb_get_property_value(resources.get())),
                             static_cast<size_t>(xcb_get_property_value_length(resources.get()))));
        if (scale > 0.f) return scale;
    }
    const std::string selection = "_XSETTINGS_S" + std::to_string(screenNumber);
    const xcb_atom_t settingsSelection = x11::atom(connection, selection.c_str(), true);
    const xcb_atom_t settings = x11::atom(connection, "_XSETTINGS_SETTINGS", true);
    if (settingsSelection == XCB_ATOM_NONE || settings == XCB_ATOM_NONE) return 0.f;
    const auto owner = own(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, settingsSelection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) return 0.f;
    const auto values = readProperty(owner->owner, settings);
    if (!values || values->format != 8) return 0.f;
    return x11::scaleFromXSettings(static_cast<const uint8_t*>(xcb_get_property_value(values.get())),
                                   static_cast<size_t>(xcb_get_property_value_length(values.get())));
}

} // namespace

struct IGraphicsX11::X {
    xcb_connection_t* connection = nullptr;
    int screenNumber = 0;
    xcb_window_t window = 0, root = 0;
    xcb_visualid_t visual = 0;
    x11::ImageFormat format;
    int screenWidth = 0, screenHeight = 0;
    xcb_gcontext_t gc = 0;
    bool lost = false; // the connection broke: no longer watched
    // MIT-SHM, where the server shares memory with us (a local display): the image the server reads,
    // sharedWidth x sharedHeight words.
    bool sharedMemory = false;
    xcb_shm_seg_t segment = 0;
    uint32_t* shared = nullptr;
    int sharedWidth = 0, sharedHeight = 0;
    std::vector<uint32_t> scratch; // the pieces of an image sent without shared memory
    std::unique_ptr<X11TooltipWindow> tooltip;
};

namespace {

void freeSharedImage(IGraphicsX11::X& x) {
    if (!x.shared) return;
    xcb_shm_detach(x.connection, x.segment);
    shmdt(x.shared);
    x.shared = nullptr;
    x.sharedWidth = x.sharedHeight = 0;
}

// A shared image of width x height; false (and no image) where the server cannot attach our memory.
bool makeSharedImage(IGraphicsX11::X& x, int width, int height) {
    freeSharedImage(x);
    const int id =
        shmget(IPC_PRIVATE, static_cast<size_t>(width) * static_cast<size_t>(height) * 4, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    x.segment = xcb_generate_id(x.connection);
    // A server elsewhere refuses with an error.
    const auto failed = own(xcb_request_check(
        x.connection, xcb_shm_attach_checked(x.connection, x.segment, static_cast<uint32_t>(id), 0)));
    // Gone once both sides have let go.
    shmctl(id, IPC_RMID, nullptr);
    if (failed) {
        shmdt(memory);
        return false;
    }
    x.shared = static_cast<uint32_t*>(memory);
    x.sharedWidth = width, x.sharedHeight = height;
    return true;
}

bool hasSharedMemory(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (!extension || !extension->present) return false;
    return own(xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr)) !=
           nullptr;
}

} // namespace

// What the host's run loop calls: the connection's events and the frame timer. Counted, since the host
// may hold it a little longer than the window lives; detached when the window closes.
class IGraphicsX11::RunLoopHandler final : public IEventHandler, public ITimerHandler {
  public:
    explicit RunLoopHandler(IGraphicsX11& owner) : mOwner(&owner) {}
    void Detach() { mOwner = nullptr; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        return handOut(*this, interfaceOf<IEventHandler, ITimerHandler>(this, iid), obj);
    }
    uint32 PLUGIN_API addRef() override { return mReferences.add(); }
    uint32 PLUGIN_API release() override {
        return mReferences.release([this] { delete this; });
    }

    // [UI]
    void PLUGIN_API onFDIsSet(FileDescriptor) override {
        if (mOwner) mOwner->HandleEvents();
    }
    // [UI]
    void PLUGIN_API onTimer() override {
        if (mOwner) mOwner->OnTimer();
    }

  private:
    ~RunLoopHandler() = default;
    ReferenceCount mReferences;
    IGraphicsX11* mOwner;
};

// A descriptor watched for someone else (the file chooser's pipe), on the host's run loop.
class IGraphicsX11::Watch final : public IEventHandler {
  public:
    explicit Watch(std::function<void(bool)> onEvent) : mOnEvent(std::move(onEvent)) {}
    void Fire(bool closing) {
        // The call may unwatch, which releases this: a copy runs.
        const std::function<void(bool)> onEvent = mOnEvent;
        if (onEvent) onEvent(closing);
    }
    void Detach() { mOnEvent = nullptr; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        return handOut(*this, interfaceOf<IEventHandler>(this, iid), obj);
    }
    uint32 PLUGIN_API addRef() override { return mReferences.add(); }
    uint32 PLUGIN_API release() override {
        return mReferences.release([this] { delete this; });
    }
    // [UI]
    void PLUGIN_API onFDIsSet(FileDescriptor) override { Fire(false); }

  private:
    ~Watch() = default;
    ReferenceCount mReferences;
    std::function<void(bool)> mOnEvent;
};

IGraphicsX11::IGraphicsX11(IGEditorDelegate& delegate, int w, int h, int fps, float scale,
                           const EmbeddedResource* resources, std::string tooltipFont)
    : IGraphics(delegate, w, h, fps, scale), mResources(resources), mTooltipFont(std::move(tooltipFont)),
      mDropTarget(std::make_unique<X11DropTarget>(*this, mAlive)) {}

IGraphicsX11::~IGraphicsX11() {
    *mAlive = false;
    PlatformCloseWindow();
    if (mRunLoop) mRunLoop->release();
}

void IGraphicsX11::SetHostFrame(IPlugFrame* frame) {
    IRunLoop* runLoop = nullptr;
    if (frame && frame->queryInterface(IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) != kResultOk)
        runLoop = nullptr;
    if (mRunLoop) mRunLoop->release();
    mRunLoop = runLoop;
}

bool IGraphicsX11::WatchReadable(int fd, std::function<void(bool closing)> onEvent) {
    if (!mX || fd < 0 || mWatches.count(fd)) return false;
    auto* watch = new Watch(std::move(onEvent));
    if (mRunLoop->registerEventHandler(watch, fd) != kResultOk) {
        watch->release();
        return false;
    }
    mWatches[fd] = watch;
    return true;
}

void IGraphicsX11::Unwatch(int fd) {
    const auto found = mWatches.find(fd);
    if (found != mWatches.end()) EndWatch(found, false);
}

void IGraphicsX11::EndWatch(std::map<int, Watch*>::iterator which, bool closing) {
    Watch* watch = which->second;
    mWatches.erase(which);
    mRunLoop->unregisterEventHandler(watch);
    if (closing) watch->Fire(true);
    watch->Detach();
    watch->release();
}

unsigned long IGraphicsX11::DialogOwnerWindow() {
    return mX ? x11::hostTopLevel(mX->connection, mX->window) : 0;
}

float IGraphicsX11::SystemScreenScale() {
    if (mX) {
        return announcedScale(mX->connection, mX->screenNumber);
    }
    // Not open yet: a connection for the question.
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    const float scale = xcb_connection_has_error(connection) ? 0.f : announcedScale(connection, screenNumber);
    xcb_disconnect(connection);
    return scale;
}

bool IGraphicsX11::LoadResourceData(const std::string& fileName, const char* type,
                                    std::vector<uint8_t>& out) {
    for (const EmbeddedResource* r = mResources; r && r->name; ++r) {
        if (fileName == r->name && std::strcmp(type, r->type) == 0) {
            out.assign(r->begin, r->end);
            return true;
        }
    }
    return false;
}

void* IGraphicsX11::PlatformOpenWindow(void* parent) {
    // Without the host's run loop nothing would ever reach the window.
    if (mX || !mRunLoop) return nullptr;
    const auto parentWindow = static_cast<xcb_window_t>(reinterpret_cast<uintptr_t>(parent));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The parent's visual, depth and screen, both asked at once.
    const auto attributesCookie = xcb_get_window_attributes(connection, parentWindow);
    const auto geometryCookie = xcb_get_geometry(connection, parentWindow);
    const auto attributes = own(xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    const auto geometry = own(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    int screenNumber = 0;
    const xcb_screen_t* screen = geometry ? screenOf(connection, geometry->root, screenNumber) : nullptr;
    x11::ImageFormat format;
    // The surface's pixels are 0xAARRGGBB words: they go out as they are to 24- and 32-bit TrueColor.
    if (!attributes || !screen || geometry->depth < 24 || !takesOurPixels(*screen, attributes->visual) ||
        !x11::imageFormatFor(connection, geometry->depth, format)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t eventMask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                               XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                               XCB_EVENT_MASK_LEAVE_WINDOW;
    const auto failed = own(xcb_request_check(
        connection, xcb_create_window_checked(
                        connection, geometry->depth, window, parentWindow, 0, 0,
                        static_cast<uint16_t>(WindowWidth()), static_cast<uint16_t>(WindowHeight()), 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, attributes->visual, XCB_CW_EVENT_MASK, &eventMask)));
    if (failed) {
        xcb_disconnect(connection);
        return nullptr;
    }
    mX = new X;
    mX->connection = connection, mX->screenNumber = screenNumber;
    mX->window = window, mX->root = geometry->root;
    mX->visual = attributes->visual, mX->format = format;
    mX->screenWidth = screen->width_in_pixels, mX->screenHeight = screen->height_in_pixels;
    mX->gc = xcb_generate_id(connection);
    xcb_create_gc(connection, mX->gc, window, 0, nullptr);
    mX->sharedMemory = hasSharedMemory(connection) && makeSharedImage(*mX, WindowWidth(), WindowHeight());
    mX->tooltip = std::make_unique<X11TooltipWindow>(connection, window, mX->root, mX->visual, format,
                                                     mX->screenWidth, mX->screenHeight);
    mDropTarget->Open(connection, window, mX->root);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    mHandler = new RunLoopHandler(*this);
    mRunLoop->registerEventHandler(mHandler, xcb_get_file_descriptor(connection));
    mRunLoop->registerTimer(mHandler, static_cast<TimerInterval>(1000 / (FPS() > 0 ? FPS() : 60)));
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

void IGraphicsX11::PlatformCloseWindow() {
    while (!mWatches.empty())
        EndWatch(mWatches.begin(), true);
    if (mHandler) {
        mRunLoop->unregisterTimer(mHandler);
        if (!mX || !mX->lost) mRunLoop->unregisterEventHandler(mHandler);
        mHandler->Detach();
        mHandler->release();
        mHandler = nullptr;
    }
    mDropTarget->Close();
    mTooltipText.clear();
    mTooltipWaits = false;
    if (!mX) return;
    mX->tooltip.reset();
    freeSharedImage(*mX);
    // Closing the connection frees the window and the rest, but only once the server gets to it: the
    // window is destroyed first, and waited for, so that it is gone when the host gets control back. It
    // may be gone already with the host's: the error comes back here and is dropped.
    xcb_free_gc(mX->connection, mX->gc);
    std::free(xcb_request_check(mX->connection, xcb_destroy_window_checked(mX->connection, mX->window)));
    xcb_disconnect(mX->connection);
    delete mX;
    mX = nullptr;
}

void IGraphicsX11::PlatformResize() {
    if (!mX) return;
    const uint32_t size[] = {static_cast<uint32_t>(WindowWidth()), static_cast<uint32_t>(WindowHeight())};
    xcb_configure_window(mX->connection, mX->window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    xcb_flush(mX->connection);
}

void IGraphicsX11::OnTimer() {
    // A call that waits for a reply may have read events off the connection already, and then the
    // descriptor stays quiet: the queue is looked at on every frame too.
    const std::shared_ptr<bool> alive = mAlive;
    HandleEvents();
    if (!*alive || !mX) return;
    if (mTooltipWaits && std::chrono::steady_clock::now() >= mTooltipDue) {
        mTooltipWaits = false;
        mX->tooltip->Show(PaintTooltip(GetFont(mTooltipFont), mTooltipText, std::max(GetScreenScale(), 1.f)),
                          mPointerRootX, mPointerRootY);
    }
    OnFrame();
    if (IsDirty()) {
        const PixelRect bounds = PaintDirty();
        if (!bounds.Empty()) Present(bounds);
    }
    xcb_flush(mX->connection);
}

void IGraphicsX11::Present(const PixelRect& area) {
    const PixelImage& surface = GetSurface();
    const PixelRect r = area.Intersect(surface.Bounds());
    if (!mX || r.Empty()) return;
    if (mX->sharedMemory && (mX->sharedWidth != surface.width || mX->sharedHeight != surface.height))
        mX->sharedMemory = makeSharedImage(*mX, surface.width, surface.height);
    if (mX->sharedMemory) {
        for (int y = r.y0; y < r.y1; ++y)
            std::memcpy(mX->shared + static_cast<size_t>(y) * static_cast<size_t>(surface.width) + r.x0,
                        surface.Row(y) + r.x0, static_cast<size_t>(r.W()) * sizeof(uint32_t));
        // The server reads the memory when it gets to the request: the answer (or the error, our window
        // gone) says it has, and the next frame writes after that.
        std::free(xcb_request_check(mX->connection,
                               xcb_shm_put_image_checked(
                                   mX->connection, mX->window, mX->gc, static_cast<uint16_t>(surface.width),
                                   static_cast<uint16_t>(surface.height), static_cast<uint16_t>(r.x0),
                                   static_cast<uint16_t>(r.y0), static_cast<uint16_t>(r.W()),
                                   static_cast<uint16_t>(r.H()), static_cast<int16_t>(r.x0),
                                   static_cast<int16_t>(r.y0), mX->format.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                                   mX->segment, 0)));
    } else {
        x11::putImage(mX->connection, mX->window, mX->gc, mX->format, surface, r, mX->scratch);
    }
    ++mPutImages;
}

// After a call into a handler this context may be closed, or freed (the host closed the editor from
// inside it): each event checks that it lives and that the window is still there.
void IGraphicsX11::HandleEvents() {
    const std::shared_ptr<bool> alive = mAlive;
    while (*alive && mX) {
        const auto event = own(xcb_poll_for_event(mX->connection));
        if (!event) {
            // The server closed the connection: nothing comes any more, and the descriptor would stay
            // readable for good.
            if (xcb_connection_has_error(mX->connection) && !mX->lost) {
                mX->lost = true;
                mRunLoop->unregisterEventHandler(mHandler);
            }
            break;
        }
        // Errors of requests we did not check (our window gone with the host's, a drag source gone):
        // nothing to do about them.
        if (event->response_type == 0) continue;
        if (mDropTarget->HandleEvent(*event)) continue;
        const float scale = GetTotalScale();
        switch (event->response_type & 0x7F) {
        case XCB_EXPOSE: {
            const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(*event);
            Present({expose.x, expose.y, expose.x + expose.width, expose.y + expose.height});
            break;
        }
        case XCB_BUTTON_PRESS: {
            const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(*event);
            const float x = static_cast<float>(press.event_x) / scale;
            const float y = static_cast<float>(press.event_y) / scale;
            mLastX = x, mLastY = y;
            HideTooltip();
            if (press.detail == 1) {
                const bool twice = press.time - mLastPressTime <= kDoubleClickMs &&
                                   std::abs(x - mLastPressX) * scale <= kDoubleClickDistance &&
                                   std::abs(y - mLastPressY) * scale <= kDoubleClickDistance;
                // A third press starts over, as on Windows.
                mLastPressTime = twice ? 0 : press.time;
                mLastPressX = x, mLastPressY = y;
                if (twice)
                    OnMouseDblClick(x, y, modifiers(press.state, true, false));
                else
                    OnMouseDown(x, y, modifiers(press.state, true, false));
            } else if (press.detail == 3) {
                OnMouseDown(x, y, modifiers(press.state, false, true));
            }
            break;
        }
        case XCB_BUTTON_RELEASE: {
            // X keeps the pointer with this window while the button is held: the release comes here.
            const auto& release = reinterpret_cast<const xcb_button_release_event_t&>(*event);
            if (release.detail == 1)
                OnMouseUp(static_cast<float>(release.event_x) / scale,
                          static_cast<float>(release.event_y) / scale, modifiers(release.state, true, false));
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(*event);
            const float x = static_cast<float>(motion.event_x) / scale;
            const float y = static_cast<float>(motion.event_y) / scale;
            const float dX = x - mLastX, dY = y - mLastY;
            mLastX = x, mLastY = y;
            UpdateTooltip(x, y, motion.root_x, motion.root_y);
            if ((motion.state & XCB_BUTTON_MASK_1) && GetCapturedControl())
                OnMouseDrag(x, y, dX, dY, modifiers(motion.state, true, false));
            else
                OnMouseOver(x, y, modifiers(motion.state, false, false));
            break;
        }
        case XCB_LEAVE_NOTIFY:
            HideTooltip(true);
            if (!GetCapturedControl()) OnMouseOut();
            break;
        default:
            break;
        }
    }
    if (*alive && mX) xcb_flush(mX->connection);
}

// --- Tooltip: shown where the pointer rests, once the frame timer finds the delay over ---

void IGraphicsX11::UpdateTooltip(float x, float y, int rootX, int rootY) {
    mPointerRootX = rootX, mPointerRootY = rootY;
    WideString text = GetTooltip(x, y);
    if (text == mTooltipText) return;
    HideTooltip(true);
    mTooltipText = std::move(text);
    mTooltipWaits = !mTooltipText.empty();
    mTooltipDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTooltipDelayMs);
}

void IGraphicsX11::HideTooltip(bool forget) {
    mTooltipWaits = false;
    if (forget) mTooltipText.clear();
    if (mX) mX->tooltip->Hide();
}
