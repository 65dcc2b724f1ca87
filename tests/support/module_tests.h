#pragma once
// What the tests that drive the built module through our host share: the names they use, the module's
// slot count, and new instances of its one class (the module is loaded once for the whole program).
#include "BlockProcessor.h"
#include "PluginInstance.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace moduletests {

using namespace host;
using namespace vst3;
using host::testing::TestSample;

constexpr int kSlots = 12;

// Twelve different test samples, one per slot, written into a folder as slot-<n>.wav, and the state that
// puts each into its slot.
struct SlotFiles {
    std::vector<TestSample> samples;
    std::vector<uint8_t> state;
};
inline SlotFiles writeSlotFiles(const host::testing::TemporaryFolder& folder, int frames) {
    SlotFiles files;
    std::vector<std::pair<int, std::string>> slots;
    for (int slot = 0; slot < kSlots; ++slot) {
        files.samples.push_back(host::testing::makeTestSample(slot, frames));
        const std::string path = folder.file("slot-" + std::to_string(slot) + ".wav");
        EXPECT_TRUE(host::testing::writeTestSample(path, files.samples.back())) << path;
        slots.emplace_back(slot, path);
    }
    files.state = host::testing::stateWithSlots(slots);
    return files;
}

inline std::unique_ptr<PluginInstance> newInstance(const WideString& hostName = u"Test Host") {
    const PluginModule& module = host::testing::sharedPluginModule();
    std::string error;
    auto instance = PluginInstance::create(module, module.classes().at(0).cid, hostName, error);
    EXPECT_TRUE(instance) << error;
    return instance;
}

} // namespace moduletests
