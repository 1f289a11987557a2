// What the video texture and camera tests share: the OpenGL ES device on Mesa's surfaceless
// context with the displays' rendering API set to it, and a texture read back through a
// framebuffer of its own, and the shell's console lines.
#pragma once

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Orvix/DisplayManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Support/LogCapture.h"

// Gives each test a GLES device on a surfaceless context and takes it down again, with the display
// code told through a hook which rendering API is selected. SetUp works in a fixed order: context,
// class registry, texture IDs, device, then hooks. Tests compare textures through ReadBack, which
// needs the device from SetUp.
class VideoGLESTest : public testing::Test
{
protected:
    static int SelectedAPI() { return s_API; }

    // What the shell printed since testing::internal::CaptureStdout().
    static std::string TakeStdout()
    {
        // Flushes first, since text still in the C library's buffer would not be in the capture.
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    void SetUp() override
    {
        ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
        ClassRegistry& registry = ClassRegistry::Get();
        // The registry outlives the fixture, so the classes are registered, and the tables built
        // after both, only by the first test to find them missing.
        if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
        {
            RegisterTextureClass(registry);
            RegisterTexture2DClass(registry);
            registry.BuildClassTables();
        }
        CreateTextureIDMap();
        RegisterGfxDeviceGLES();
        // Lives until SetUp returns, keeping the output of creating the device out of the test's
        // console.
        ConsoleCapture quiet;
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
        ASSERT_NE(device, nullptr);
        InstallGLErrorCallback(device->GetAPI());
        // The same value as given to InitializeGfxDevice, so the hook's answer agrees with the
        // device in use; it is set again for each test.
        s_API = 3;
        DisplayEngineHooks hooks;
        hooks.selectedAPI = &VideoGLESTest::SelectedAPI;
        SetDisplayEngineHooks(hooks);
    }

    void TearDown() override
    {
        // The hooks are cleared before the device goes, so the display code no longer reports an
        // API without a device.
        SetDisplayEngineHooks(DisplayEngineHooks());
        DestroyGfxDevice();
    }

    // RGBA rows, the bottom row first (GL's order).
    std::vector<uint8_t> ReadBack(intptr_t name, int width, int height)
    {
        GLESEntryPoints& api = device->GetAPI();
        GLuint framebuffer = 0;
        reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(api.GetFunction(kGLES_glGenFramebuffers))(1, &framebuffer);
        api.BindFramebuffer(kGLESFramebufferRead, framebuffer);
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(api.GetFunction(kGLES_glFramebufferTexture2D))(
            GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(name), 0);
        // Four bytes a pixel, zero at first: a 64 by 48 texture takes 12288. If the framebuffer is
        // incomplete the test is marked failed and the zeros are returned, so a caller can still
        // index the result.
        std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
        if (api.CheckFramebufferStatus(framebuffer))
            reinterpret_cast<PFNGLREADPIXELSPROC>(api.GetFunction(kGLES_glReadPixels))(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                pixels.data());
        else
            ADD_FAILURE() << "texture " << name << " cannot be read through a framebuffer";
        int32_t deleted = int32_t(framebuffer);
        // Only the temporary framebuffer is deleted; the texture stays with the caller.
        api.DeleteFramebuffer(deleted);
        return pixels;
    }

    static inline int s_API = 3;
    GfxDeviceGLES* device = nullptr;
};
