#pragma once
// The host's context menu of a parameter or of the editor, offered through IComponentHandler3.
#include "Base.h"
#include "ParameterChanges.h"
#include "PlugView.h"

#include <cstddef>

namespace vst3 {

#include "PackPush.h"

struct IContextMenuItem {
    enum Flags : int32 {
        kIsSeparator = 1 << 0,
        kIsDisabled = 1 << 1,
        kIsChecked = 1 << 2,
        kIsGroupStart = (1 << 3) | kIsDisabled,
        kIsGroupEnd = 1 << 4 | kIsSeparator,
    };
    String128 name;
    int32 tag;
    int32 flags;
};

#include "PackPop.h"

static_assert(sizeof(IContextMenuItem) == 264, "IContextMenuItem layout");

// Receives the plug-in's own menu items when the user picks them.
class IContextMenuTarget : public FUnknown {
  public:
    virtual tresult PLUGIN_API executeMenuItem(int32 tag) = 0;
    static constexpr TUID iid = VST3_UID(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);
};

class IContextMenu : public FUnknown {
  public:
    using Item = IContextMenuItem;
    using UCoord = int32;
    virtual int32 PLUGIN_API getItemCount() = 0;
    virtual tresult PLUGIN_API getItem(int32 index, Item& item, IContextMenuTarget** target) = 0;
    virtual tresult PLUGIN_API addItem(const Item& item, IContextMenuTarget* target) = 0;
    virtual tresult PLUGIN_API removeItem(const Item& item, IContextMenuTarget* target) = 0;
    virtual tresult PLUGIN_API popup(UCoord x, UCoord y) = 0;
    static constexpr TUID iid = VST3_UID(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);
};

class IComponentHandler3 : public FUnknown {
  public:
    virtual IContextMenu* PLUGIN_API createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;
    static constexpr TUID iid = VST3_UID(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);
};

} // namespace vst3
