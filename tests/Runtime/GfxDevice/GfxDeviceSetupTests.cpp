// Creating the device for a selected rendering API, the process-wide lookups, replacement and
// destruction, and the sampler-settings route from textures to the installed device.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/TextureSettings.h"
#include "Runtime/GfxDevice/CheckGPUSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "tests/Support/LogCapture.h"

namespace
{
    struct DeviceRecord
    {
        int textureParamCalls = 0;
        uint32_t textureID = 0;
        int32_t dimension = 0;
        int32_t filterMode = -1;
        int32_t wrapMode = -1;
        int32_t anisoLevel = 0;
        float mipBias = 0.0f;
        bool flag1 = false;
        bool flag2 = false;
        bool destroyed = false;
    };

    // A null device that writes what reaches it into a record the test owns, so the record outlives
    // the device.
    class RecordingGfxDevice : public NullGfxDevice
    {
    public:
        explicit RecordingGfxDevice(DeviceRecord& record)
            : m_Record(record)
        {
        }
        ~RecordingGfxDevice() override { m_Record.destroyed = true; }

        void SetTextureParams(uint32_t textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
            int32_t anisoLevel, float mipBias, bool flag1, bool flag2) override
        {
            ++m_Record.textureParamCalls;
            m_Record.textureID = textureID;
            m_Record.dimension = dimension;
            m_Record.filterMode = filterMode;
            m_Record.wrapMode = wrapMode;
            m_Record.anisoLevel = anisoLevel;
            m_Record.mipBias = mipBias;
            m_Record.flag1 = flag1;
            m_Record.flag2 = flag2;
        }

    private:
        DeviceRecord& m_Record;
    };

    class GfxDeviceSetupTests : public ::testing::Test
    {
    protected:
        ~GfxDeviceSetupTests() override { DestroyGfxDevice(); }
    };

    TEST_F(GfxDeviceSetupTests, BatchModeWithoutAPIGivesTheNullDevice)
    {
        LogCapture log;
        GfxDevice* device = InitializeGfxDevice(kRenderingAPINone, true);
        ASSERT_NE(nullptr, device);
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_TRUE(IsGfxDeviceCreated());
        EXPECT_EQ(device, GetGfxDevicePtr());
        EXPECT_EQ(device, &GetGfxDevice());
        EXPECT_EQ(device, &GetRealGfxDevice());
        EXPECT_EQ(kGfxRendererNull, device->GetRenderer());
        EXPECT_TRUE(device->IsValidState());

        // The capabilities are filled and pass the start-up check.
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ("Null Device", std::string(caps.rendererString.c_str()));
        EXPECT_EQ("", CheckGPUSupport(caps, device->GetRenderer()));

        DestroyGfxDevice();
        EXPECT_FALSE(IsGfxDeviceCreated());
        EXPECT_EQ(nullptr, GetGfxDevicePtr());
        EXPECT_TRUE(GetGraphicsCaps().rendererString.empty());
    }

    TEST_F(GfxDeviceSetupTests, FailuresLogAndCreateNothing)
    {
        const struct
        {
            int api;
            bool batchMode;
            const char* error;
        } cases[] = {
            { kRenderingAPINone, false, "No rendering API could be selected" },
            { kRenderingAPIOpenGLES2, false, "The graphics device for renderer 8 is not part of this build" },
            { kRenderingAPIOpenGLES3, true, "The graphics device for renderer 11 is not part of this build" },
            { kRenderingAPIMetal, false, "The graphics device for renderer 16 is not part of this build" },
            { 1, true, "Unknown rendering API 1" },
            { -3, false, "Unknown rendering API -3" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.error);
            LogCapture log;
            EXPECT_EQ(nullptr, InitializeGfxDevice(c.api, c.batchMode));
            EXPECT_TRUE(log.Contains(c.error));
            ASSERT_EQ(1u, log.Types().size());
            EXPECT_EQ(kLogTypeError, log.Types()[0]);
            EXPECT_FALSE(IsGfxDeviceCreated());
        }
    }

    TEST_F(GfxDeviceSetupTests, SecondInitializeKeepsTheFirstDevice)
    {
        GfxDevice* first = InitializeGfxDevice(kRenderingAPINone, true);
        ASSERT_NE(nullptr, first);
        LogCapture log;
        EXPECT_EQ(first, InitializeGfxDevice(kRenderingAPIOpenGLES2, false));
        EXPECT_TRUE(log.Contains("InitializeGfxDevice called while a graphics device exists"));
        EXPECT_EQ(first, GetGfxDevicePtr());
    }

    TEST_F(GfxDeviceSetupTests, TextureSettingsReachTheInstalledDevice)
    {
        DeviceRecord record;
        SetGfxDevice(ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)(record));

        TextureSettings settings;
        settings.m_FilterMode = kTexFilterTrilinear;
        settings.m_WrapMode = kTexWrapClamp;
        settings.m_Aniso = 40;
        settings.m_MipBias = -0.5f;
        settings.Apply(77, 2, true, false);

        EXPECT_EQ(1, record.textureParamCalls);
        EXPECT_EQ(77u, record.textureID);
        EXPECT_EQ(2, record.dimension);
        EXPECT_EQ(kTexFilterTrilinear, record.filterMode);
        EXPECT_EQ(kTexWrapClamp, record.wrapMode);
        EXPECT_EQ(settings.EffectiveAniso(), record.anisoLevel);
        EXPECT_FLOAT_EQ(-0.5f, record.mipBias);
        EXPECT_TRUE(record.flag1);
        EXPECT_FALSE(record.flag2);

        // Once the device is gone, applying settings reaches nothing.
        DestroyGfxDevice();
        EXPECT_TRUE(record.destroyed);
        settings.Apply(78, 2, false, false);
        EXPECT_EQ(1, record.textureParamCalls);
    }

    // The batch-mode device made by start-up: the route is installed with it and removed with it.
    TEST_F(GfxDeviceSetupTests, TextureSettingsReachTheNullDeviceOfBatchMode)
    {
        TextureSettings settings;
        settings.m_FilterMode = kTexFilterNearest;
        settings.m_WrapMode = kTexWrapClamp;
        settings.m_Aniso = 9;
        settings.m_MipBias = 1.25f;
        // Nothing to reach before a device exists.
        settings.Apply(11, 3, false, true);

        NullGfxDevice* device = static_cast<NullGfxDevice*>(InitializeGfxDevice(kRenderingAPINone, true));
        ASSERT_NE(nullptr, device);
        EXPECT_FALSE(device->HasTextureParams());
        settings.Apply(12, 4, false, true);
        ASSERT_TRUE(device->HasTextureParams());
        const NullTextureParams& applied = device->GetLastTextureParams();
        EXPECT_EQ(12u, applied.textureID);
        EXPECT_EQ(4, applied.dimension);
        EXPECT_EQ(kTexFilterNearest, applied.filterMode);
        EXPECT_EQ(kTexWrapClamp, applied.wrapMode);
        EXPECT_EQ(1, applied.anisoLevel); // point filtering is never anisotropic
        EXPECT_FLOAT_EQ(1.25f, applied.mipBias);
        EXPECT_FALSE(applied.flag1);
        EXPECT_TRUE(applied.flag2);

        // The explicit-device form goes through the same operation.
        settings.m_FilterMode = kTexFilterBilinear;
        settings.Apply(*device, 13, 2, true, false);
        EXPECT_EQ(13u, device->GetLastTextureParams().textureID);
        EXPECT_EQ(settings.EffectiveAniso(), device->GetLastTextureParams().anisoLevel);
        EXPECT_EQ(9, device->GetLastTextureParams().anisoLevel);

        // The route leaves with the device: a later Apply with the explicit device reaches nothing.
        NullGfxDevice detached;
        DestroyGfxDevice();
        settings.Apply(detached, 14, 2, true, false);
        EXPECT_FALSE(detached.HasTextureParams());
    }

    TEST_F(GfxDeviceSetupTests, InstallingAnotherDeviceDestroysThePrevious)
    {
        DeviceRecord first;
        DeviceRecord second;
        SetGfxDevice(ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)(first));
        GfxDevice* replacement = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)(second);
        SetGfxDevice(replacement);
        EXPECT_TRUE(first.destroyed);
        EXPECT_FALSE(second.destroyed);
        EXPECT_EQ(replacement, GetGfxDevicePtr());

        // Installing the same device again keeps it alive.
        SetGfxDevice(replacement);
        EXPECT_FALSE(second.destroyed);

        TextureSettings settings;
        settings.Apply(5, 2, false, false);
        EXPECT_EQ(0, first.textureParamCalls);
        EXPECT_EQ(1, second.textureParamCalls);
    }
}
