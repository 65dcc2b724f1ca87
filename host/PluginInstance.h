#pragma once
// One instance of a plug-in class, created and initialised the way hosts do it, with the interfaces a
// host talks to. Convenience calls keep track of the lifecycle so that destruction can step back down;
// tests that need unusual sequences call the interfaces directly.
#include "PluginModule.h"
#include "com/MemoryStream.h"
#include "com/RecordingComponentHandler.h"
#include "platform/WideString.h"
#include "vst3/AudioProcessor.h"
#include "vst3/Component.h"
#include "vst3/EditController.h"
#include "vst3/MidiMapping.h"
#include "vst3/Units.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

struct BusDescription {
    std::string name;
    vst3::int32 channelCount;
    vst3::BusType busType;
    vst3::uint32 flags;
};

struct ParameterDescription {
    vst3::ParamID id;
    std::string title;
    std::string shortTitle;
    std::string units;
    vst3::int32 stepCount;
    vst3::ParamValue defaultNormalizedValue;
    vst3::UnitID unitId;
    vst3::int32 flags;
};

struct UnitDescription {
    vst3::UnitID id;
    vst3::UnitID parentUnitId;
    std::string name;
    vst3::ProgramListID programListId;
};

class PluginInstance {
  public:
    // Creates the class's component, initialises it with a host context of that name and finds its
    // controller (the component itself, or a separate controller class). Null on failure, with error.
    static std::unique_ptr<PluginInstance> create(const PluginModule& module, const vst3::TUID cid,
                                                  const WideString& hostName, std::string& error);
    ~PluginInstance();

    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    vst3::IComponent* component() const { return component_.get(); }
    vst3::IAudioProcessor* processor() const { return processor_.get(); }
    vst3::IEditController* controller() const { return controller_.get(); }
    vst3::IUnitInfo* unitInfo() const { return unitInfo_.get(); }          // may be null
    vst3::IMidiMapping* midiMapping() const { return midiMapping_.get(); } // may be null
    const RecordingComponentHandler& componentHandler() const { return *handler_.get(); }
    RecordingComponentHandler& componentHandler() { return *handler_.get(); }

    std::vector<BusDescription> buses(vst3::MediaType type, vst3::BusDirection direction) const;
    std::vector<ParameterDescription> parameters() const;
    std::vector<UnitDescription> units() const;
    // What each note slot holds (ISlotStatus values), for a plug-in that tells; empty otherwise.
    std::vector<vst3::int32> slotStatuses() const;

    // The component's state, as a host stores it with a project.
    bool saveState(std::vector<uint8_t>& bytes) const;
    // Hands saved bytes back (to the controller too when it is separate).
    bool restoreState(const std::vector<uint8_t>& bytes, MemoryStreamOptions options = {}) const;

    // The usual steps, in order; each returns whether the plug-in accepted it.
    bool setupProcessing(double sampleRate, vst3::int32 maxSamplesPerBlock, vst3::int32 symbolicSampleSize,
                         vst3::int32 processMode = vst3::kRealtime);
    bool activateBus(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index, bool state);
    bool start(); // setActive(true), then setProcessing(true)
    void stop();  // setProcessing(false), then setActive(false), as far as started

  private:
    PluginInstance() = default;

    ComPtr<vst3::IComponent> component_;
    ComPtr<vst3::IAudioProcessor> processor_;
    ComPtr<vst3::IEditController> controller_;
    ComPtr<vst3::IUnitInfo> unitInfo_;
    ComPtr<vst3::IMidiMapping> midiMapping_;
    ComPtr<RecordingComponentHandler> handler_;
    bool separateController_ = false;
    bool componentInitialized_ = false;
    bool active_ = false;
    bool processing_ = false;
};

} // namespace host
