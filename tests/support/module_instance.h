#pragma once
// Instances of the built module's one class, as a host makes them (the module is loaded once for the
// whole test program), for the tests that drive the module through our host.
#include "PluginInstance.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline std::unique_ptr<host::PluginInstance> newInstance(const WideString& hostName = u"Test Host") {
    const host::PluginModule& module = host::testing::sharedPluginModule();
    std::string error;
    auto instance = host::PluginInstance::create(module, module.classes().at(0).cid, hostName, error);
    EXPECT_TRUE(instance) << error;
    return instance;
}
