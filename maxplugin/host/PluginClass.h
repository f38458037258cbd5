#pragma once

// How the host loads a plug-in library: the entry points it looks up by name, the class
// descriptor they hand out, and the global utility plug-in object it creates from it.

#include <cstdint>

struct ClassId
{
    uint32_t a = 0;
    uint32_t b = 0;
    bool operator==(const ClassId&) const = default;
};

// Super class of plug-ins that load with the host and stay for the session.
constexpr uint32_t kGlobalUtilitySuperClass = 0x10E0;

// A global utility plug-in: started once after creation, stopped at shutdown.
class UtilityPlugin
{
public:
    virtual ~UtilityPlugin() = default;
    // 0 asks the host to keep the plug-in loaded.
    virtual uint32_t start() = 0;
    virtual void stop() = 0;
    virtual uint32_t control(uint32_t parameter) = 0;
    // Scene save and load hooks: 0 is success.
    virtual int save() = 0;
    virtual int load() = 0;
    virtual void deleteThis() { delete this; }
};

class ClassDescriptor
{
public:
    virtual ~ClassDescriptor() = default;
    virtual bool isPublic() const = 0;
    virtual UtilityPlugin* create(bool loading) = 0;
    virtual const char* className() const = 0;
    virtual uint32_t superClassId() const = 0;
    virtual ClassId classId() const = 0;
    virtual const char* category() const = 0;
    virtual const char* internalName() const = 0;
};

// The entry points, as the host finds them in the library.
using LibDescriptionEntry = const char* (*)();
using LibNumberClassesEntry = int (*)();
using LibClassDescEntry = ClassDescriptor* (*)(int index);
using LibVersionEntry = unsigned long (*)();
