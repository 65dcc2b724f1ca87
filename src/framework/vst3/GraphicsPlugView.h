#pragma once
// The editor as a VST3 view: the host attaches it to its window (platform type "HWND" on Windows,
// "X11EmbedWindowID" on Linux, where the host's frame also lends its run loop), and the view opens a new
// graphics context there for each attachment and closes it when removed. Its size is the editor's times
// the draw scale times the screen scale (the host's content scale, else the system's). The host cannot
// resize it; the editor asks the host's frame for each new size and changes only when it is granted.
//
// The view holds a reference to the plug-in for its own life, and hands one to a context whose close
// is deferred (see IGraphics::Dispose). Threads: [UI] throughout, but reference counting [any].
#include "framework/graphics/IGraphics.h"
#include "vst3/ComObject.h"
#include "vst3/PlugView.h"

#include <memory>

class IPlugVST3;

class GraphicsPlugView final : public vst3::IPlugView, public vst3::IPlugViewContentScaleSupport {
  public:
    // The kind of parent window this system's hosts attach the view to.
#ifdef _WIN32
    static constexpr vst3::FIDString kPlatformType = vst3::kPlatformTypeHWND;
#else
    static constexpr vst3::FIDString kPlatformType = vst3::kPlatformTypeX11EmbedWindowID;
#endif

    explicit GraphicsPlugView(IPlugVST3& plugin); // reference count 1
    GraphicsPlugView(const GraphicsPlugView&) = delete;
    GraphicsPlugView& operator=(const GraphicsPlugView&) = delete;

    // The open editor, null while the view is not attached.
    IGraphics* GetGraphics() const {
        return mGraphics.get();
    }

    // --- FUnknown --- [any]
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override {
        return mReferences.add();
    }
    vst3::uint32 PLUGIN_API release() override {
        return mReferences.release([this] { delete this; });
    }

    // --- IPlugView --- [UI]
    vst3::tresult PLUGIN_API isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult PLUGIN_API attached(void* parent, vst3::FIDString type) override;
    vst3::tresult PLUGIN_API removed() override;
    vst3::tresult PLUGIN_API onWheel(float distance) override;
    vst3::tresult PLUGIN_API onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult PLUGIN_API onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult PLUGIN_API getSize(vst3::ViewRect* size) override;
    vst3::tresult PLUGIN_API onSize(vst3::ViewRect* newSize) override;
    vst3::tresult PLUGIN_API onFocus(vst3::TBool state) override;
    vst3::tresult PLUGIN_API setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult PLUGIN_API canResize() override;
    vst3::tresult PLUGIN_API checkSizeConstraint(vst3::ViewRect* rect) override;

    // --- IPlugViewContentScaleSupport --- [UI]
    vst3::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

  private:
    ~GraphicsPlugView();
    vst3::ViewRect currentSize() const;
    bool askFrameToResize(int width, int height);
    void close();

    vst3::ReferenceCount mReferences;
    IPlugVST3& mPlugin;
    vst3::IPlugFrame* mFrame = nullptr; // not counted: the host keeps it alive while it is set
    float mContentScale = 1.f;          // the host's, or the screen's at the last close
    bool mContentScaleFromHost = false;
    bool mAsking = false; // inside the frame's resizeView, for mAsked
    vst3::ViewRect mAsked;
    std::unique_ptr<IGraphics> mGraphics;
};
