#pragma once
// The twelve slots in every state the slot panels show, over real files, with a delegate that hands
// them to the panels: shared by the panel tests natively and under Wine. Loads run on the test's thread;
// the test's thread also plays the audio thread's part for the playing slot.
#include "WavFileWriter.h"
#include "editor/SlotPanelsDelegate.h"
#include "engine/NoteRender.h"
#include "testing/PluginTestSupport.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace slot_panels_scene {

// The slots of the scene.
enum Slot {
    kEmpty = 0,
    kLoading = 1,
    kLoaded = 2,
    kMissing = 3,
    kUnreadable = 4,
    kOtherRate = 5,
    kLongName = 6,
    kPlaying = 7,
    kLoadedMono = 8,
};
constexpr double kHostRate = 44100.0;
constexpr int kFrames = 4410;
constexpr const char* kLongFileName = "A very long name for a kick drum from the big folder 0123.wav";

// A drum-like hit: a falling tone that dies away; `channels` of it, interleaved.
inline std::vector<double> hit(int channels, double pitch) {
    std::vector<double> values;
    for (int f = 0; f < kFrames; ++f)
        for (int c = 0; c < channels; ++c)
            values.push_back(0.9 * std::exp(-f / 900.0) * std::sin(f * pitch / (1.0 + f / 2000.0)) *
                             (c ? 0.7 : 1.0));
    return values;
}

struct Scene : SlotPanelsDelegate {
    host::testing::TemporaryFolder folder{"tessivar-panels"};
    NoteSlots slots;
    double rate = kHostRate;
    std::vector<std::pair<int, WideString>> paths; // setSlotPath calls, in order
    std::vector<int> auditions;                    // auditionSlot calls, in order
    std::vector<int> locates;                      // locateSlotFile calls, in order
    std::vector<int> shownInFolder;                // showSlotInFolder calls, in order
    struct Menu {
        int slot;
        std::vector<SlotMenuItem> items;
        float x, y;
    };
    std::vector<Menu> menus; // offerSlotMenu calls, in order

    Scene() {
        load(kLoaded, write("snare.wav", 2, 44100, 0.05));
        load(kOtherRate, write("hat 48k.wav", 2, 48000, 0.3));
        load(kLongName, write(kLongFileName, 2, 44100, 0.02));
        load(kPlaying, write("loop.wav", 2, 44100, 0.1));
        load(kLoadedMono, write("tom.wav", 1, 44100, 0.03));
        load(kMissing, wide(folder.file("gone.wav")));
        const std::string text = folder.file("notes.wav");
        std::FILE* out = std::fopen(text.c_str(), "wb");
        if (out) {
            std::fputs("not a sound", out);
            std::fclose(out);
        }
        load(kUnreadable, wide(text));
        at(kLoading).requestLoad(wide(folder.file("kick 01.wav")));
        // Halfway through its file, as the audio thread leaves it after a block.
        NoteSlot& playing = at(kPlaying);
        playing.adoptLoadedSample();
        playing.restart();
        playing.playPosition = kFrames / 2;
        playing.showPlayhead();
    }

    NoteSlot& at(int slot) { return slots[static_cast<size_t>(slot)]; }

    static WideString wide(const std::string& utf8) { return platform::fromUtf8(utf8); }

    WideString write(const std::string& name, int channels, int sampleRate, double pitch) {
        const std::string path = folder.file(name);
        const std::vector<double> values = hit(channels, pitch);
        host::writeWavFile(path, channels, sampleRate, host::WavSampleFormat::Float32, values.data(),
                           kFrames);
        return wide(path);
    }

    void load(int slot, const WideString& path) { at(slot).load(path); }

    // The audio thread's part: a note-on for the slot and a block of `frames`.
    void play(int slot, int64_t position) {
        NoteSlot& s = at(slot);
        s.adoptLoadedSample();
        s.restart();
        s.playPosition = position;
        s.showPlayhead();
    }

    const NoteSlot& noteSlot(int slot) const override { return slots[static_cast<size_t>(slot)]; }
    double hostSampleRate() const override { return rate; }
    void setSlotPath(int slot, WideString path) override {
        paths.emplace_back(slot, path);
        at(slot).requestLoad(std::move(path));
    }
    void stepSlot(int, StepDirection) override {}
    void auditionSlot(int slot) override { auditions.push_back(slot); }
    void locateSlotFile(int slot) override { locates.push_back(slot); }
    void showSlotInFolder(int slot) override { shownInFolder.push_back(slot); }
    void offerSlotMenu(int slot, std::vector<SlotMenuItem> items, float x, float y) override {
        menus.push_back({slot, std::move(items), x, y});
    }
};

} // namespace slot_panels_scene
