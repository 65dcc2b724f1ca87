#pragma once
// Where a VST3 module's code lies. Hosts are given either the module file itself or its bundle, a folder
// of the same name that holds the file for each platform:
//     Tessivar.vst3/Contents/x86_64-win/Tessivar.vst3    (Linux: Contents/x86_64-linux/Tessivar.so)
#include <string>

namespace host {

// The bundle's folder for this platform's module file, and that file's extension.
#ifdef _WIN32
constexpr const char* kArchitectureFolder = "x86_64-win";
constexpr const char* kModuleExtension = ".vst3";
#else
constexpr const char* kArchitectureFolder = "x86_64-linux";
constexpr const char* kModuleExtension = ".so";
#endif

// The module file for a path (UTF-8): the bundle's file for this platform, or the path itself.
std::string moduleFileOf(const std::string& path);
// The module's name: the path's last component without its extension ("Tessivar").
std::string moduleNameOf(const std::string& path);

} // namespace host
