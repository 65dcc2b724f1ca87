#pragma once
// IComponent and IEditController both declare setState/getState with the same signature, so a single
// object implementing both would answer the two with one method. These two bases give each pair a name
// of its own: the component's calls carry the plug-in state, the controller's carry none.
#include "vst3/Component.h"
#include "vst3/EditController.h"

class ComponentStateCalls : public vst3::IComponent {
  public:
    vst3::tresult PLUGIN_API setState(vst3::IBStream* state) final { return restoreComponentState(state); }
    vst3::tresult PLUGIN_API getState(vst3::IBStream* state) final { return saveComponentState(state); }

  protected:
    virtual vst3::tresult restoreComponentState(vst3::IBStream* state) = 0; // [UI]
    virtual vst3::tresult saveComponentState(vst3::IBStream* state) = 0;    // [UI]
};

class ControllerStateCalls : public vst3::IEditController {
  public:
    vst3::tresult PLUGIN_API setState(vst3::IBStream* state) final { return restoreControllerState(state); }
    vst3::tresult PLUGIN_API getState(vst3::IBStream* state) final { return saveControllerState(state); }

  protected:
    virtual vst3::tresult restoreControllerState(vst3::IBStream* state) = 0; // [UI]
    virtual vst3::tresult saveControllerState(vst3::IBStream* state) = 0;    // [UI]
};
