// Requests against loads in every order: the last request decides the file heard and shown; a load
// running for a released instance touches nothing of it; a thread held in a call costs only its own
// slot; failures heal at the next reset. Run under AddressSanitizer and ThreadSanitizer.
#include "slots/LoaderPool.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

using testaudio::Format;
using testaudio::TempFolder;

namespace {

WideString widePath(const std::filesystem::path& path) {
    return platform::fromUtf8(path.string());
}

// Long enough to be read in several chunks, so that requests can come while it is read; each file's
// length tells it apart.
const std::map<char, int> kFrames = {{'A', 40000}, {'B', 40001}, {'C', 40002}};

int64_t heldFrames(const NoteSlot& slot) {
    int64_t frames = -1; // no sample
    slot.inspectSample([&](const Sample* sample) { frames = sample ? sample->frames : -1; });
    return frames;
}

} // namespace

// Every case ends with the same question: do the path shown, the status and the sample held all name
// the last request's file? "run" carries out a queued request; "{...} while reading" happens between
// the chunks of that run's read, as another thread would do it.
TEST(SlotRequests, TheLastRequestWinsWhateverTheOrder) {
    TempFolder folder("requests");
    for (const auto& [name, frames] : kFrames)
        ASSERT_TRUE(testaudio::writeValues(folder / std::string(1, name), Format::Wav16, 1,
                                           std::vector<double>(static_cast<size_t>(frames), 0.25)));
    const auto file = [&](char name) { return name ? widePath(folder / std::string(1, name)) : WideString(); };

    enum Op { kPick, kRestore, kEdit, kReset, kRunOldest, kRunNewest };
    struct Step {
        Op op;
        char file = 0;                   // for kPick and kRestore: A, B, C, or 0 for no file
        std::vector<Step> whileReading = {}; // for the runs
    };
    struct Case {
        const char* name;
        char loadedFirst; // what the slot holds before the steps (0: nothing)
        std::vector<Step> steps;
        char expected; // the file the slot ends with (0: none)
        bool keepsItsSample = false; // the very sample it held first, not read again
    };
    const Case cases[] = {
        {"two picks, run in order", 0, {{kPick, 'A'}, {kPick, 'B'}, {kRunOldest}, {kRunNewest}}, 'B'},
        {"two picks, the newer run first", 0, {{kPick, 'A'}, {kPick, 'B'}, {kRunNewest}, {kRunOldest}}, 'B'},
        {"a restore while a picked file is read", 'C',
         {{kPick, 'A'}, {kRunOldest, 0, {{kRestore, 'B'}}}, {kRunNewest}}, 'B'},
        {"a restore of the held file while another is read", 'C',
         {{kPick, 'A'}, {kRunOldest, 0, {{kRestore, 'C'}}}, {kRunNewest}}, 'C', true},
        {"a restore of the edited held file", 'C', {{kEdit}, {kRestore, 'C'}, {kRunNewest}}, 'C'},
        {"a reset of an unchanged file", 'C', {{kReset}}, 'C', true},
        {"a reset while a picked file is read", 'C',
         {{kPick, 'A'}, {kRunOldest, 0, {{kReset}}}}, 'A'},
        {"a pick while a reset reads an edited file", 'C', {{kEdit}, {kReset, 0, {{kPick, 'B'}}}, {kRunNewest}}, 'B'},
        {"a reset between a restore and its run", 'C', {{kRestore, 'A'}, {kReset}, {kRunNewest}}, 'A'},
        {"a restore, then a pick", 'C', {{kRestore, 'A'}, {kPick, 'B'}, {kRunOldest}, {kRunNewest}}, 'B'},
        {"a pick, then a restore of nothing", 'C', {{kPick, 'A'}, {kRestore, 0}, {kRunOldest}, {kRunNewest}}, 0},
        {"a restore of nothing while a file is read", 0,
         {{kPick, 'A'}, {kRunOldest, 0, {{kRestore, 0}}}, {kRunNewest}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteSlot slot;
        if (c.loadedFirst) {
            ASSERT_TRUE(slot.load(file(c.loadedFirst)));
        }
        const Sample* first = nullptr;
        slot.inspectSample([&](const Sample* sample) { first = sample; });

        std::vector<uint64_t> queued;
        std::function<void(const Step&)> perform = [&](const Step& step) {
            std::vector<Step> pending = step.whileReading;
            const auto progressed = [&] {
                for (const Step& inner : pending)
                    perform(inner);
                pending.clear();
            };
            switch (step.op) {
            case kPick:
                queued.push_back(slot.requestLoad(file(step.file)));
                break;
            case kRestore:
                queued.push_back(slot.requestLoad(file(step.file), NoteSlot::Read::kIfChanged));
                break;
            case kEdit: { // the held file, as a new version of the same length
                const auto held = folder / std::string(1, c.loadedFirst);
                std::filesystem::last_write_time(held,
                                                 std::filesystem::last_write_time(held) + std::chrono::seconds(1));
                break;
            }
            case kReset:
                slot.refresh(progressed);
                break;
            case kRunOldest:
            case kRunNewest: {
                ASSERT_FALSE(queued.empty());
                const auto it = step.op == kRunOldest ? queued.begin() : queued.end() - 1;
                const uint64_t ticket = *it;
                queued.erase(it);
                slot.load(ticket, progressed);
                break;
            }
            }
            ASSERT_TRUE(pending.empty()) << "the run read no chunk";
        };
        for (const Step& step : c.steps)
            perform(step);

        const SlotDisplay shown = slot.display();
        EXPECT_EQ(shown.path, file(c.expected));
        EXPECT_EQ(shown.status, c.expected ? SlotStatus::kLoaded : SlotStatus::kEmpty);
        EXPECT_EQ(heldFrames(slot), c.expected ? kFrames.at(c.expected) : -1);
        EXPECT_EQ(shown.overview != nullptr, c.expected != 0);
        if (c.loadedFirst)
            slot.inspectSample([&](const Sample* sample) { EXPECT_EQ(sample == first, c.keepsItsSample); });
    }
}

namespace {

// Tasks that stay in their call until let go, as a read held by the system does.
class Gate {
  public:
    void hold() {
        std::unique_lock<std::mutex> lock(mLock);
        ++mHeld;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mOpen; });
        --mHeld;
        mChanged.notify_all();
    }
    void waitUntilHeld(int count) {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [&] { return mHeld == count; });
    }
    void open() {
        std::lock_guard<std::mutex> guard(mLock);
        mOpen = true;
        mChanged.notify_all();
    }

  private:
    std::mutex mLock;
    std::condition_variable mChanged;
    int mHeld = 0;
    bool mOpen = false;
};

} // namespace

TEST(LoaderPool, ThreadsHeldInACallAreReplacedAndTheTickKeepsItsPace) {
    LoaderPool pool(2);
    const LoaderPool::Owner held = LoaderPool::newOwner(), other = LoaderPool::newOwner();
    Gate gate;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(pool.post(held, [&](const auto&) { gate.hold(); }));
    gate.waitUntilHeld(2); // every thread of the pool's strength is held now

    std::mutex lock;
    std::condition_variable ticked;
    int ticks = 0;
    pool.setTick(other, [&] {
        std::lock_guard<std::mutex> guard(lock);
        ++ticks;
        ticked.notify_all();
    });
    std::atomic<int> done{0};
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(pool.post(other, [&](const auto&) { ++done; }));
    EXPECT_TRUE(pool.waitIdle(other, LoaderPool::Clock::now() + std::chrono::seconds(30)));
    EXPECT_EQ(done, 24);
    {
        std::unique_lock<std::mutex> guard(lock);
        EXPECT_TRUE(ticked.wait_for(guard, std::chrono::seconds(30), [&] { return ticks >= 3; }));
    }
    EXPECT_LE(pool.threadCount(), LoaderPool::kMostThreads);
    EXPECT_FALSE(pool.waitIdle(held, LoaderPool::Clock::now())); // still held
    pool.forget(held);                                           // never waits for them
    pool.forget(other);

    gate.open();
    EXPECT_TRUE(pool.waitIdle(held, LoaderPool::Clock::now() + std::chrono::seconds(30)));
}

TEST(LoaderPool, ATaskThatThrowsEndsThereAndThePoolGoesOn) {
    LoaderPool pool(1);
    const LoaderPool::Owner owner = LoaderPool::newOwner();
    std::atomic<bool> ranAfter{false};
    ASSERT_TRUE(pool.post(owner, [](const auto&) { throw std::bad_alloc(); }));
    ASSERT_TRUE(pool.post(owner, [&](const auto&) { ranAfter = true; }));
    EXPECT_TRUE(pool.waitIdle(owner, LoaderPool::Clock::now() + std::chrono::seconds(30)));
    EXPECT_TRUE(ranAfter);
}

// A slot whose open never returns by itself (a pipe with no writer): releasing the instance returns at
// once, the load ends later without it (AddressSanitizer: touching it would be a use after free), and
// another instance loads meanwhile.
TEST(SlotLoader, ReleasingWaitsForNoReadAndAHeldOpenCostsOnlyItsSlot) {
    TempFolder folder("held");
    const auto pipe = folder / "pipe.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(testaudio::write(folder / "a.wav", Format::Wav16, 2, 64));
    {
        auto held = std::make_unique<Tessivar>(InstanceInfo{});
        held->setSlotPath(0, widePath(pipe));
        // Nothing but the open can keep a load of a pipe running this long.
        EXPECT_FALSE(held->waitForLoads(std::chrono::milliseconds(300)));
        EXPECT_EQ(held->noteSlot(0).status(), SlotStatus::kLoading);

        testaudio::RenderRig other;
        for (int slot = 0; slot < kNumNoteSlots; ++slot)
            other.plugin.setSlotPath(slot, widePath(folder / "a.wav"));
        EXPECT_TRUE(other.plugin.waitForLoads(SlotLoader::kLongestWait));
        for (int slot = 0; slot < kNumNoteSlots; ++slot)
            EXPECT_EQ(other.plugin.noteSlot(slot).status(), SlotStatus::kLoaded);

        held.reset(); // returns although the open has not
    }
    // The held open returns now; it reads nothing and drops what it has.
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    // A new instance waits for the ended load to leave (the pool ends with its last user otherwise).
    Tessivar after{InstanceInfo{}};
    after.setSlotPath(0, widePath(folder / "a.wav"));
    EXPECT_TRUE(after.waitForLoads(SlotLoader::kLongestWait));
}

// A load that failed is read again at the next reset, even when the file's size and time are unchanged
// (a sharing violation, memory that was short).
TEST(SlotLoader, AFailedLoadIsTriedAgainAtTheNextReset) {
    testaudio::RenderRig rig;
    const auto good = rig.folder / "good.wav";
    ASSERT_TRUE(testaudio::write(good, Format::Wav16, 1, 64));
    const auto file = rig.folder / "later.wav";
    const auto size = std::filesystem::file_size(good);
    std::ofstream(file, std::ios::binary) << std::string(size, 'x'); // same size, not a sound yet
    const auto time = std::filesystem::last_write_time(file);
    rig.plugin.setSlotPath(0, widePath(file));
    rig.settle();
    ASSERT_EQ(rig.plugin.noteSlot(0).status(), SlotStatus::kFailed);

    std::filesystem::copy_file(good, file, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(file, time);
    rig.plugin.OnReset();
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(0).status(), SlotStatus::kLoaded);
}
