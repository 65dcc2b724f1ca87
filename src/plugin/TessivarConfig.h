#pragma once
// Who Tessivar is to the framework and the host.
#include "ProductIdentity.h"
#include "editor/EditorLayout.h"
#include "editor/ParamIndices.h"
#include "framework/Config.h"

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
