#pragma once
// "clap.context-menu": the host and the plug-in add items to each other's context menus, and the plug-in
// asks the host to pop its menu up. A null target means the global one. [main] throughout.
#include "Plugin.h"

#include <cstddef>

namespace clap {

constexpr char kExtContextMenu[] = "clap.context-menu/1";
// The same extension under the id of hosts written before it was final.
constexpr char kExtContextMenuDraft[] = "clap.context-menu.draft/0";

enum : uint32_t {
    kContextMenuTargetGlobal = 0,
    kContextMenuTargetParam = 1, // id: the parameter's
};

struct ContextMenuTarget {
    uint32_t kind;
    Id id;
};

// What an item of add_item is, and what its data points to.
enum : uint32_t {
    kContextMenuItemEntry = 0,        // ContextMenuEntry
    kContextMenuItemCheckEntry = 1,   // ContextMenuCheckEntry
    kContextMenuItemSeparator = 2,    // null
    kContextMenuItemBeginSubmenu = 3, // ContextMenuSubmenu
    kContextMenuItemEndSubmenu = 4,   // null
    kContextMenuItemTitle = 5,        // ContextMenuTitle
};

struct ContextMenuEntry {
    const char* label; // UTF-8
    bool isEnabled;
    Id actionId;
};

struct ContextMenuCheckEntry {
    const char* label;
    bool isEnabled;
    bool isChecked;
    Id actionId;
};

struct ContextMenuTitle {
    const char* title;
    bool isEnabled;
};

struct ContextMenuSubmenu {
    const char* label;
    bool isEnabled;
};

struct ContextMenuBuilder {
    void* ctx;
    // False when the item was not added.
    bool (*addItem)(const ContextMenuBuilder* builder, uint32_t itemKind, const void* itemData);
    bool (*supports)(const ContextMenuBuilder* builder, uint32_t itemKind);
};

struct PluginContextMenu {
    // The plug-in's items for `target`.
    bool (*populate)(const Plugin* plugin, const ContextMenuTarget* target,
                     const ContextMenuBuilder* builder);
    // The user picked the plug-in's item `actionId` of `target`.
    bool (*perform)(const Plugin* plugin, const ContextMenuTarget* target, Id actionId);
};

struct HostContextMenu {
    bool (*populate)(const Host* host, const ContextMenuTarget* target, const ContextMenuBuilder* builder);
    bool (*perform)(const Host* host, const ContextMenuTarget* target, Id actionId);
    // Whether popup can show anything at all.
    bool (*canPopup)(const Host* host);
    // Pops the host's menu for `target` up. With an embedded editor (x, y) is relative to the plug-in's
    // window, in its window system's pixels; else on screen `screenIndex`.
    bool (*popup)(const Host* host, const ContextMenuTarget* target, int32_t screenIndex, int32_t x,
                  int32_t y);
};

// The x86-64 layouts both sides must agree on.
static_assert(sizeof(ContextMenuTarget) == 8, "kind, id");
static_assert(sizeof(ContextMenuEntry) == 16 && offsetof(ContextMenuEntry, actionId) == 12,
              "label, flag, id");

} // namespace clap
