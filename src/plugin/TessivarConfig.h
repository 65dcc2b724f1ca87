#pragma once
// Who Tessivar is to the framework and the host.
#include "ProductIdentity.h"
#include "framework/Config.h"

enum TessivarParams {
    kGain = 0,
    kFirstFolderButton = 1,    // 1..12: choose a file for slot 0..11
    kFirstPreviousButton = 13, // 13..24: step slot 0..11 to the previous file of its folder
    kFirstNextButton = 25,     // 25..36: step slot 0..11 to the next file of its folder
    kNumParams = 37,
};

constexpr int kEditorWidth = 1024;
constexpr int kEditorHeight = 384;

inline Config makeTessivarConfig() {
    Config config{};
    config.nParams = kNumParams;
    config.nPresets = 1;
    config.channelIOStr = "0-2.2.2.2.2.2.2.2.2.2.2.2";
    config.pluginName = product::kName;
    config.productName = product::kName;
    config.mfrName = product::kVendor;
    config.vendorVersion = 0x00000400;
    config.uniqueID = fourCharCode(product::kUniqueId);
    config.mfrID = fourCharCode(product::kManufacturerId);
    config.latency = 0;
    config.plugDoesMidiIn = true;
    config.plugDoesMidiOut = false;
    config.plugDoesMPE = false;
    config.plugDoesChunks = false;
    config.plugType = kInstrument;
    config.plugHasUI = true;
    config.plugWidth = kEditorWidth;
    config.plugHeight = kEditorHeight;
    config.plugMinWidth = 256;
    config.plugMaxWidth = 8192;
    config.plugMinHeight = 256;
    config.plugMaxHeight = 8192;
    config.plugHostResize = false;
    config.bundleID = "";
    return config;
}
