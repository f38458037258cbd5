#pragma once

// The plug-in's class descriptor and the global utility object it creates. The object
// does nothing of its own: the script interface is published when the library loads.

#include "maxplugin/host/PluginClass.h"

constexpr ClassId kMaxbridgeClassId = {0x35D3A370, 0x04035C03};
constexpr const char* kMaxbridgeInternalName = "Maxbridge";

class MaxbridgePlugin : public UtilityPlugin
{
public:
    uint32_t start() override { return 0; }  // stay loaded
    void stop() override {}
    uint32_t control(uint32_t) override { return 0; }
    int save() override { return 0; }
    int load() override { return 0; }
};

class MaxbridgeClassDescriptor : public ClassDescriptor
{
public:
    bool isPublic() const override { return true; }
    UtilityPlugin* create(bool) override { return new MaxbridgePlugin; }
    const char* className() const override;
    uint32_t superClassId() const override { return kGlobalUtilitySuperClass; }
    ClassId classId() const override { return kMaxbridgeClassId; }
    const char* category() const override;
    const char* internalName() const override { return kMaxbridgeInternalName; }
};
