// One decoded copy per sound in the process: shared by the slots of every instance that hold it, freed
// with its last holder, decoded once however many ask at the same time, and never shared between two
// versions of a file.
#include "slots/SampleCache.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

using testaudio::RenderRig;

namespace {

// Decodes stand-in sounds and counts the decodes; a decode of a sound named "stuck…" waits in its open
// until released, then asks between chunks whether to go on, as a real decode does.
struct FakeDecodes {
    std::mutex lock;
    std::condition_variable changed;
    int started = 0;
    bool stuckEntered = false;
    bool released = false;

    samplecache::Decode decoder(const WideString& path) {
        return [this, path](const BetweenChunks& goOn) -> DecodeResult {
            {
                std::unique_lock<std::mutex> guard(lock);
                ++started;
                if (path.rfind(u"stuck", 0) == 0) {
                    stuckEntered = true;
                    changed.notify_all();
                    changed.wait(guard, [&] { return released; });
                }
            }
            if (goOn && !goOn()) return {nullptr, DecodeFailure::kStopped};
            if (path.rfind(u"missing", 0) == 0) return {nullptr, DecodeFailure::kCannotOpen};
            auto sample = std::make_unique<Sample>();
            sample->frames = static_cast<int64_t>(path.size());
            return {std::move(sample), DecodeFailure::kNone};
        };
    }
    samplecache::Obtained obtain(const WideString& path, platform::FileStamp stamp = {1, 1},
                                 const BetweenChunks& goOn = {}, const std::function<bool()>& wanted = {}) {
        return samplecache::obtain(path, stamp, decoder(path), goOn, wanted);
    }
    int decodes() {
        std::lock_guard<std::mutex> guard(lock);
        return started;
    }
    void waitUntil(const std::function<bool()>& condition) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, condition);
    }
    void release() {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }
    // A thread that asks for `path` while it is being decoded, and goes on waiting for that decode; it has
    // begun to wait when this returns. Its sound ends up in `into`.
    std::thread waiterFor(const WideString& path, samplecache::Obtained& into) {
        // Asked every little while for as long as it waits: it outlives this call.
        auto waiting = std::make_shared<bool>(false);
        std::thread waiter([this, path, &into, waiting] {
            into = obtain(path, {1, 1}, {}, [this, waiting] {
                std::lock_guard<std::mutex> guard(lock);
                *waiting = true;
                changed.notify_all();
                return true;
            });
        });
        waitUntil([&] { return *waiting; });
        return waiter;
    }
};

} // namespace

TEST(SampleCache, OneDecodePerSoundFreedWithItsLastHolderAndEachVersionItsOwn) {
    FakeDecodes fake;
    samplecache::Obtained first = fake.obtain(u"kick.wav");
    samplecache::Obtained second = fake.obtain(u"kick.wav");
    ASSERT_TRUE(first.sample);
    EXPECT_EQ(first.sample, second.sample);
    EXPECT_EQ(fake.decodes(), 1);

    // A new size or last-write time is another sound; the holders of the old one keep it.
    const samplecache::Obtained edited = fake.obtain(u"kick.wav", {2, 1});
    const samplecache::Obtained touched = fake.obtain(u"kick.wav", {1, 2});
    EXPECT_EQ(fake.decodes(), 3);
    EXPECT_NE(edited.sample, first.sample);
    EXPECT_NE(touched.sample, first.sample);
    EXPECT_NE(edited.sample, touched.sample);
    EXPECT_EQ(fake.obtain(u"kick.wav").sample, first.sample);

    const std::weak_ptr<const Sample> kept = first.sample;
    first.sample.reset();
    EXPECT_FALSE(kept.expired());
    second.sample.reset();
    EXPECT_TRUE(kept.expired()) << "the cache holds no sound of its own";
    EXPECT_TRUE(fake.obtain(u"kick.wav").sample);
    EXPECT_EQ(fake.decodes(), 4);

    // A failure is not kept: every request tries the file again.
    EXPECT_EQ(fake.obtain(u"missing.wav").failure, DecodeFailure::kCannotOpen);
    EXPECT_EQ(fake.obtain(u"missing.wav").failure, DecodeFailure::kCannotOpen);
    EXPECT_EQ(fake.decodes(), 6);
}

// While one sound's open hangs: a second request for it waits for that decode, one that stops being
// wanted gives up, and other sounds decode meanwhile. Released, the one decode serves both.
TEST(SampleCache, RequestsForASoundBeingDecodedWaitForItAndOtherSoundsDoNot) {
    FakeDecodes fake;
    samplecache::Obtained decoded, waited, givenUp;
    std::thread decoding([&] { decoded = fake.obtain(u"stuck.wav"); });
    fake.waitUntil([&] { return fake.stuckEntered; });

    std::thread waiter = fake.waiterFor(u"stuck.wav", waited);
    bool wanted = true;
    std::thread leaving([&] {
        givenUp = fake.obtain(u"stuck.wav", {1, 1}, {}, [&] {
            std::lock_guard<std::mutex> guard(fake.lock);
            return wanted;
        });
    });
    EXPECT_TRUE(fake.obtain(u"snare.wav").sample) << "another sound decodes while one hangs";
    {
        std::lock_guard<std::mutex> guard(fake.lock);
        wanted = false;
    }
    leaving.join();
    EXPECT_EQ(givenUp.failure, DecodeFailure::kStopped);

    fake.release();
    decoding.join();
    waiter.join();
    ASSERT_TRUE(decoded.sample);
    EXPECT_EQ(waited.sample, decoded.sample);
    EXPECT_EQ(fake.decodes(), 2); // the stuck sound once, the snare once
}

// A decode whose own request is superseded goes on while another request waits for it; with nobody
// waiting it stops, and the next request decodes anew.
TEST(SampleCache, ADecodeGoesOnForWhoeverStillWaitsForIt) {
    FakeDecodes fake;
    samplecache::Obtained abandoned, waited;
    std::thread decoding([&] { abandoned = fake.obtain(u"stuck.wav", {1, 1}, [] { return false; }); });
    fake.waitUntil([&] { return fake.stuckEntered; });
    std::thread waiter = fake.waiterFor(u"stuck.wav", waited);
    fake.release();
    decoding.join();
    waiter.join();
    ASSERT_TRUE(waited.sample);
    EXPECT_EQ(abandoned.sample, waited.sample);
    EXPECT_EQ(fake.decodes(), 1);

    EXPECT_EQ(fake.obtain(u"stuck-alone.wav", {1, 1}, [] { return false; }).failure, DecodeFailure::kStopped);
    EXPECT_TRUE(fake.obtain(u"stuck-alone.wav").sample);
    EXPECT_EQ(fake.decodes(), 3);
}

namespace {

const Sample* heldBy(const Tessivar& plugin, int slot) {
    const Sample* held = nullptr;
    plugin.noteSlot(slot).inspectSample([&](const Sample* sample) { held = sample; });
    return held;
}

} // namespace

// Through two instances: three slots holding one file hold one copy; the file changed on disk is read
// anew by the instance that resets, while the other keeps playing the old copy until its own reset.
TEST(SampleSharing, SlotsOfEveryInstanceHoldOneCopyAndAChangedFileIsNotSharedWithTheOld) {
    RenderRig first, second;
    const std::filesystem::path file = first.folder / "kick.wav";
    ASSERT_TRUE(testaudio::write(file, testaudio::Format::Wav16, 2, 3000));
    const WideString path = platform::fromUtf8(file.string());
    first.plugin.setSlotPath(0, path);
    first.plugin.setSlotPath(3, path);
    second.plugin.setSlotPath(5, path);
    first.settle();
    second.settle();
    const Sample* copy = heldBy(first.plugin, 0);
    ASSERT_TRUE(copy);
    EXPECT_EQ(heldBy(first.plugin, 3), copy);
    EXPECT_EQ(heldBy(second.plugin, 5), copy);

    ASSERT_TRUE(testaudio::write(file, testaudio::Format::Wav16, 2, 4000)); // another size
    second.plugin.OnReset();
    second.settle();
    const Sample* changed = heldBy(second.plugin, 5);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, copy);
    EXPECT_EQ(changed->frames, 4000);
    EXPECT_EQ(heldBy(first.plugin, 0), copy);
    EXPECT_EQ(heldBy(first.plugin, 0)->frames, 3000);

    first.plugin.OnReset();
    first.settle();
    EXPECT_EQ(heldBy(first.plugin, 0), changed);
    EXPECT_EQ(heldBy(first.plugin, 3), changed);
}
