// Replacing a slot's file while the audio thread plays it: never a half-replaced slot, never a buffer
// freed under the render. Run under ThreadSanitizer and AddressSanitizer.
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testaudio::RenderRig;

TEST(SlotHandover, RenderSeesOnlyWholeSamplesWhileFilesAreReplaced) {
    RenderRig rig;
    // Two files whose frames cannot be confused: stereo (0.25, -0.25) and mono 0.5 of another length.
    std::vector<double> pairs;
    for (int f = 0; f < 3000; ++f)
        pairs.insert(pairs.end(), {0.25, -0.25});
    const WideString stereo = rig.loadSlot(0, 2, pairs);
    const WideString mono = rig.loadSlot(1, 1, std::vector<double>(700, 0.5));
    const WideString missing = stereo + u".missing";

    std::atomic<bool> done{false};
    std::thread loader([&] {
        const WideString order[] = {mono, stereo, missing, stereo, mono};
        for (int i = 0; i < 400; ++i)
            rig.plugin.setSlotPath(0, order[i % 5]);
        done = true;
    });

    int blocks = 0;
    int sounding = 0;
    while (!done || blocks < 100) {
        rig.midi(blocks % 64, 0x90, 36);
        rig.render(64);
        for (int i = 0; i < 64; ++i) {
            const double left = rig.at(0, i), right = rig.at(1, i);
            const bool silent = left == 0.0 && right == 0.0;
            const bool stereoFrame = left == 0.25 && right == -0.25;
            const bool monoFrame = left == 0.5 && right == 0.5;
            ASSERT_TRUE(silent || stereoFrame || monoFrame) << "block " << blocks << " frame " << i;
            sounding += !silent;
        }
        ++blocks;
    }
    loader.join();
    EXPECT_GT(sounding, 0);
}
