// The GLES camera fixture with the lighting module's world around it: its classes, the light
// manager and the hooks through which the camera reaches lighting.
#pragma once

#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

class LightingGLESTest : public GLESCameraTest
{
protected:
    void SetUp() override
    {
        // The lighting classes first: the camera environment's stand-ins would take their IDs.
        EnsureLightingTestEnvironment();
        InitializeLightManager();
        GLESCameraTest::SetUp();
    }
};
