#pragma once
// The plug-in's own items for the host's context menu, each with what it does when the user picks it.
// Threads: [UI].
#include <functional>
#include <string>
#include <vector>

struct HostMenuItem {
    std::string title; // UTF-8, as the menu shows it
    std::function<void()> picked;
};
using HostMenuItems = std::vector<HostMenuItem>;
