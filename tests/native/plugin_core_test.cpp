// A new instance as the framework and the host first see it.
#include "plugin/Tessivar.h"
#include "plugin/TessivarConfig.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PluginCore, NewInstanceHas37ParametersAtTheirInitialValues) {
    Tessivar plugin{InstanceInfo{}};
    ASSERT_EQ(plugin.NParams(), 37);

    const IParam& gain = *plugin.GetParam(kGain);
    EXPECT_EQ(gain.Type(), IParam::kTypeDouble);
    EXPECT_EQ(gain.GetName(), "Gain");
    EXPECT_EQ(gain.GetLabel(), "%");
    EXPECT_EQ(gain.GetGroup(), "");
    EXPECT_EQ(gain.GetMin(), 0.0);
    EXPECT_EQ(gain.GetMax(), 100.0);
    EXPECT_EQ(gain.GetStep(), 0.01);
    EXPECT_EQ(gain.GetDefault(), 85.0);
    EXPECT_EQ(gain.Value(), 85.0);
    EXPECT_DOUBLE_EQ(gain.GetNormalized(), 0.85);
    EXPECT_EQ(gain.GetDisplayPrecision(), 2);
    EXPECT_EQ(gain.GetStepCount(), 0);
    EXPECT_TRUE(gain.GetCanAutomate());

    for (int i = 1; i < 37; ++i) {
        SCOPED_TRACE(i);
        const IParam& button = *plugin.GetParam(i);
        EXPECT_EQ(button.Type(), IParam::kTypeNone);
        EXPECT_FALSE(button.GetName().empty()); // named, yet otherwise as the framework made it
        EXPECT_FALSE(button.GetShortName().empty());
        EXPECT_EQ(button.GetLabel(), "");
        EXPECT_EQ(button.GetMin(), 0.0);
        EXPECT_EQ(button.GetMax(), 1.0);
        EXPECT_EQ(button.GetStep(), 1.0);
        EXPECT_EQ(button.GetDefault(), 0.0);
        EXPECT_EQ(button.Value(), 0.0);
        EXPECT_EQ(button.GetDisplayPrecision(), 0);
        EXPECT_EQ(button.GetStepCount(), 1);
        EXPECT_TRUE(button.GetCanAutomate());
    }
    EXPECT_EQ(plugin.GetParam(37), nullptr);
    EXPECT_EQ(plugin.GetParam(-1), nullptr);
}

TEST(PluginCore, ConfigurationReachesTheFramework) {
    Tessivar plugin{InstanceInfo{}};
    EXPECT_EQ(plugin.GetPluginName(), "Tessivar");
    EXPECT_EQ(plugin.GetMfrName(), "Kadrun");
    EXPECT_EQ(plugin.GetUniqueID(), 0x6A574270);
    EXPECT_EQ(plugin.GetMfrID(), static_cast<int>(0x516F7262)); // 'Qorb'
    EXPECT_EQ(plugin.GetPluginVersion(), 0x400);
    EXPECT_EQ(plugin.GetLatency(), 0);
    EXPECT_TRUE(plugin.IsInstrument());
    EXPECT_TRUE(plugin.DoesMIDIIn());
    EXPECT_FALSE(plugin.DoesMIDIOut());
    EXPECT_EQ(plugin.NPresets(), 1);
    EXPECT_EQ(plugin.GetPresetName(0), "empty");
    EXPECT_TRUE(plugin.GetChannelIO().inputBuses.empty());
    EXPECT_EQ(plugin.GetChannelIO().outputBuses, std::vector<int>(12, 2));
    EXPECT_EQ(plugin.mEditorWidth, 1024);
    EXPECT_EQ(plugin.mEditorHeight, 384);
    EXPECT_FALSE(plugin.GetHostResize());
    EXPECT_TRUE(plugin.OnHostRequestingSupportedViewConfiguration(300, 200));
    for (int i = 0; i < kNumNoteSlots; ++i)
        EXPECT_TRUE(plugin.noteSlot(i).path().empty());
}

TEST(PluginCore, ParameterValuesAreClampedAndNonFiniteValuesIgnored) {
    Tessivar plugin{InstanceInfo{}};
    IParam& gain = *plugin.GetParam(kGain);
    const std::pair<double, double> cases[] = {{150.0, 100.0}, {-3.0, 0.0}, {42.5, 42.5}};
    for (const auto& [in, stored] : cases) {
        gain.Set(in);
        EXPECT_EQ(gain.Value(), stored) << in;
    }
    gain.Set(std::nan(""));
    EXPECT_EQ(gain.Value(), 42.5);
    gain.SetNormalized(0.5);
    EXPECT_EQ(gain.Value(), 50.0);
}
