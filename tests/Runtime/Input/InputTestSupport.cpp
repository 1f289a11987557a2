// The input tests' shared fixture, and the key-name map every test binary start needs.
#include "tests/Runtime/Input/InputTestSupport.h"

#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Input/KeyNames.h"

namespace
{
    // Start-up builds the map in the class's init hook before any manager exists; the tests
    // construct managers directly, so the binary builds it first.
    class KeyNameMapEnvironment : public testing::Environment
    {
    public:
        void SetUp() override { BuildKeyNameMap(); }
        void TearDown() override { FreeKeyNameMap(); }
    };

    testing::Environment* const s_KeyNameMapEnvironment = testing::AddGlobalTestEnvironment(new KeyNameMapEnvironment);
}

InputFrameTest::InputFrameTest()
    : time(kMemBaseObject)
    , input(kMemInput)
{
    clock.Attach(time);
    SetManagerInContext(kTimeManagerSlot, &time);
    SetManagerInContext(kInputManagerSlot, &input);
}

InputFrameTest::~InputFrameTest()
{
    SetManagerInContext(kInputManagerSlot, nullptr);
    SetManagerInContext(kTimeManagerSlot, nullptr);
}

void InputFrameTest::PassStartupFrames()
{
    time.Update();
    clock.now += 0.5;
    time.Update();
}

void InputFrameTest::BeginFrame(double seconds)
{
    clock.now += seconds;
    time.Update();
    input.ProcessInput();
}
