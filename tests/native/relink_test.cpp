// A missing file located again relinks the rest: the real plug-in class, several instances in the
// process, a stand-in chooser and hosts that record what they are told. Projects saved on Windows
// (`D:\Kits\...`) found below this test's folder on Linux.
#include "com/RecordingComponentHandler.h"
#include "plugin/LiveInstances.h"
#include "plugin/Tessivar.h"
#include "support/AudioFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A host's component handler that also runs `onDirty` with the count of marks so far.
class DirtyHandler : public host::RecordingComponentHandler {
  public:
    std::function<void(int marks)> onDirty;
    vst3::tresult PLUGIN_API setDirty(vst3::TBool state) override {
        const vst3::tresult result = RecordingComponentHandler::setDirty(state);
        if (onDirty) onDirty(dirtyMarks());
        return result;
    }
};

// An instance as a host holds it: made on the heap, one reference, its component handler set.
struct HostedInstance {
    Tessivar* plugin = new Tessivar(InstanceInfo{});
    host::ComPtr<DirtyHandler> handler = host::makeHostObject<DirtyHandler>();

    HostedInstance() { plugin->setComponentHandler(handler.get()); }
    ~HostedInstance() {
        if (plugin) plugin->release();
    }
    // The host's last reference goes now.
    void release() { std::exchange(plugin, nullptr)->release(); }

    void restore(const std::vector<std::pair<int, WideString>>& paths) {
        for (const auto& [slot, path] : paths)
            plugin->setSlotPath(slot, path);
        settle();
    }
    void settle() { ASSERT_TRUE(plugin->waitForLoads(std::chrono::seconds(30))); }
    WideString path(int slot) const { return plugin->noteSlot(slot).path(); }
    SlotDisplay shown(int slot) const { return plugin->noteSlot(slot).display(); }
};

int liveInstances() {
    int count = 0;
    live_instances::forEach([&](Tessivar&) { ++count; });
    return count;
}

struct Relink : ::testing::Test {
    testaudio::TempFolder folder{"relink"};

    // A short file at `name` below the test's folder; its path.
    WideString write(const std::string& name) {
        const auto file = folder / name;
        std::filesystem::create_directories(file.parent_path());
        EXPECT_TRUE(
            testaudio::writeValues(file, testaudio::Format::WavFloat, 1, std::vector<double>(32, 0.5)));
        return platform::fromUtf8(file.string());
    }
    static void expectMissing(const HostedInstance& instance, int slot, const WideString& path) {
        const SlotDisplay shown = instance.shown(slot);
        EXPECT_EQ(shown.path, path);
        EXPECT_EQ(shown.status, SlotStatus::kFailed);
        EXPECT_EQ(shown.failure, SlotFailure::kMissing);
    }
    static void expectLoaded(const HostedInstance& instance, int slot, const WideString& path) {
        EXPECT_EQ(instance.path(slot), path);
        EXPECT_EQ(instance.shown(slot).status, SlotStatus::kLoaded);
    }
};

} // namespace

TEST_F(Relink, OnePickRelinksEveryMissingFileTheMoveFindsInEveryInstance) {
    const WideString kick = write("Kits/A/kick.wav"), snare = write("Kits/B/snare.wav"),
                     hat = write("Kits/A/hat.wav"), loaded = write("loaded.wav");
    write("Other/clap.wav"); // beside the moved folder: not its to find
    HostedInstance a, b;
    a.restore({{0, u"D:\\Kits\\A\\kick.wav"},
               {1, u"D:\\Kits\\B\\snare.wav"},
               {2, u"D:\\Kits\\A\\gone.wav"},
               {3, loaded},
               {4, u"D:\\Other\\clap.wav"}});
    b.restore({{0, u"d:\\kits\\A\\kick.wav"},
               {5, u"D:\\Kits\\A\\hat.wav"},
               {6, loaded},
               {7, u"D:\\Kits\\C\\tom.wav"}});
    const int marksA = a.handler->dirtyMarks(), marksB = b.handler->dirtyMarks();
    std::vector<WideString> starts;
    a.plugin->mChooseSampleFile = [&](IGraphics*, const WideString& start, SampleFileChosen done) {
        starts.push_back(start);
        done(kick);
    };

    a.plugin->locateSlotFile(0);
    a.settle();
    b.settle();
    EXPECT_EQ(starts, std::vector<WideString>{u"D:\\Kits\\A\\kick.wav"}) << "opened at the missing file";
    expectLoaded(a, 0, kick);
    expectLoaded(a, 1, snare);
    expectMissing(a, 2, u"D:\\Kits\\A\\gone.wav");
    expectLoaded(a, 3, loaded);
    expectMissing(a, 4, u"D:\\Other\\clap.wav");
    expectLoaded(b, 0, kick);
    expectLoaded(b, 5, hat);
    expectLoaded(b, 6, loaded);
    expectMissing(b, 7, u"D:\\Kits\\C\\tom.wav");
    EXPECT_TRUE(b.path(1).empty());
    // Each host told of each new path, so that saving keeps them.
    EXPECT_EQ(a.handler->dirtyMarks() - marksA, 2);
    EXPECT_EQ(b.handler->dirtyMarks() - marksB, 2);
}

TEST_F(Relink, AnInstanceTheHostReleasesMeanwhileIsNeitherUsedNorKeptAlive) {
    const WideString kick = write("Kits/A/kick.wav"), snare = write("Kits/A/snare.wav");
    HostedInstance a, b, c;
    a.restore({{0, u"D:\\Kits\\A\\kick.wav"}, {1, u"D:\\Kits\\A\\snare.wav"}});
    b.restore({{0, u"D:\\Kits\\A\\snare.wav"}});
    c.restore({{0, u"D:\\Kits\\A\\snare.wav"}});
    const int marksC = c.handler->dirtyMarks();
    // A's host lets C go while A's own files are relinked, before C's turn; B's host lets B go as soon as
    // B is told of its new path.
    a.handler->onDirty = [&, first = a.handler->dirtyMarks() + 2](int marks) {
        if (marks == first) c.release();
    };
    b.handler->onDirty = [&](int) { b.release(); };
    a.plugin->mChooseSampleFile = [&](IGraphics*, const WideString&, SampleFileChosen done) { done(kick); };
    ASSERT_EQ(liveInstances(), 3);

    a.plugin->locateSlotFile(0);
    a.settle();
    expectLoaded(a, 1, snare);
    EXPECT_EQ(b.handler->dirtyMarks(), 2) << "B was relinked";
    EXPECT_EQ(c.handler->dirtyMarks(), marksC) << "C was used after its release";
    EXPECT_EQ(liveInstances(), 1) << "a released instance outlived the relink";
}

TEST_F(Relink, TheChooserOpensOnceAtATimeAndOnlyAMissingFilesPickRelinks) {
    const WideString kick = write("Kits/A/kick.wav"), snare = write("Kits/A/snare.wav"),
                     loaded = write("loaded.wav");
    HostedInstance a;
    a.restore({{0, u"D:\\Kits\\A\\kick.wav"}, {1, u"D:\\Kits\\A\\snare.wav"}, {2, loaded}});
    std::vector<SampleFileChosen> open; // a chooser that answers later, as the Linux ones do
    a.plugin->mChooseSampleFile = [&](IGraphics*, const WideString&, SampleFileChosen done) {
        open.push_back(std::move(done));
    };

    a.plugin->locateSlotFile(0);
    a.plugin->locateSlotFile(0); // the second press of a double-click
    a.plugin->locateSlotFile(1);
    ASSERT_EQ(open.size(), 1u);
    std::exchange(open, {}).front()(std::nullopt); // cancelled: nothing changes
    a.settle();
    expectMissing(a, 0, u"D:\\Kits\\A\\kick.wav");
    expectMissing(a, 1, u"D:\\Kits\\A\\snare.wav");

    // A file that is not missing takes the pick alone: no move is learnt from it.
    a.plugin->locateSlotFile(2);
    ASSERT_EQ(open.size(), 1u);
    std::exchange(open, {}).front()(kick);
    a.settle();
    expectLoaded(a, 2, kick);
    expectMissing(a, 0, u"D:\\Kits\\A\\kick.wav");
    expectMissing(a, 1, u"D:\\Kits\\A\\snare.wav");

    a.plugin->locateSlotFile(0);
    ASSERT_EQ(open.size(), 1u);
    std::exchange(open, {}).front()(kick);
    a.settle();
    expectLoaded(a, 0, kick);
    expectLoaded(a, 1, snare);
}
