// The environment of a test binary over script classes: the script runtime started over Data/Managed
// as the player starts it, with the engine's and the runtime's own classes, and closed at the end.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"

class ClassRegistry;

class ScriptRuntimeEnvironment : public testing::Environment
{
public:
    // `registration` is the first step that registers the internal calls, or null for none.
    explicit ScriptRuntimeEnvironment(InternalCallRegistrationFunction registration = nullptr) : m_Registration(registration) {}

    void SetUp() override;
    void TearDown() override;

protected:
    // The binary's own classes, registered before the class tables are built.
    virtual void RegisterClasses(ClassRegistry&) {}
    // What the binary starts once the class tables are built.
    virtual void Started() {}
    // What the binary releases before the runtime closes.
    virtual void Closing() {}

private:
    InternalCallRegistrationFunction m_Registration;
};
