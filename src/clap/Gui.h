#pragma once
// "clap.gui": the plug-in's editor, embedded in a window of the host (or floating). Sizes are in the
// window system's pixels: physical on Win32 and X11, where the host may give the scale. [main]
// throughout, except where noted.
#include "Plugin.h"

namespace clap {

constexpr char kExtGui[] = "clap.gui";

constexpr char kWindowApiWin32[] = "win32";
constexpr char kWindowApiCocoa[] = "cocoa";
constexpr char kWindowApiX11[] = "x11";
constexpr char kWindowApiWayland[] = "wayland";

struct Window {
    const char* api; // one of kWindowApi...
    union {
        void* cocoa;     // NSView*
        unsigned long x11; // X window id
        void* win32;     // HWND
        void* ptr;
    };
};

struct GuiResizeHints {
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    uint32_t aspectRatioWidth;
    uint32_t aspectRatioHeight;
};

struct PluginGui {
    bool (*isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
    bool (*getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
    bool (*create)(const Plugin* plugin, const char* api, bool isFloating);
    void (*destroy)(const Plugin* plugin);
    // False when the scale is ignored (the plug-in asks the system itself).
    bool (*setScale)(const Plugin* plugin, double scale);
    bool (*getSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*canResize)(const Plugin* plugin);
    bool (*getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
    bool (*adjustSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool (*setSize)(const Plugin* plugin, uint32_t width, uint32_t height);
    bool (*setParent)(const Plugin* plugin, const Window* window);    // [main & !floating]
    bool (*setTransient)(const Plugin* plugin, const Window* window); // [main & floating]
    void (*suggestTitle)(const Plugin* plugin, const char* title);    // [main & floating]
    bool (*show)(const Plugin* plugin);
    bool (*hide)(const Plugin* plugin);
};

// [any] throughout.
struct HostGui {
    void (*resizeHintsChanged)(const Host* host);
    // True: the host took the new size (it need not call set_size).
    bool (*requestResize)(const Host* host, uint32_t width, uint32_t height);
    bool (*requestShow)(const Host* host);
    bool (*requestHide)(const Host* host);
    // A floating window was closed, or the editor lost its window system; `wasDestroyed`: the host must
    // call destroy.
    void (*closed)(const Host* host, bool wasDestroyed);
};

} // namespace clap
