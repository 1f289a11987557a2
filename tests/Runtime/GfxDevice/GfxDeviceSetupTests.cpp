// Creating the device for a selected rendering API, the process-wide lookups, replacement and
// destruction, and the sampler-settings route from textures to the installed device.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/CheckGPUSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureSettings.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Tests the process-wide device slot: InitializeGfxDevice or SetGfxDevice fills it,
    // DestroyGfxDevice empties it, and TextureSettings::Apply reaches whichever device is
    // installed at that moment. This record keeps the last texture parameters, the number of calls
    // and whether the device was destroyed, so a test can still ask after the device itself is
    // gone. Later tests register a device factory, then cover the plugin interface registry and
    // the vertex declaration cache, which work without an installed device.
    struct DeviceRecord
    {
        int textureParamCalls = 0;
        uint32_t textureID = 0;
        int32_t dimension = 0;
        int32_t filterMode = -1;
        int32_t wrapMode = -1;
        int32_t anisoLevel = 0;
        float mipBias = 0.0f;
        bool hasMipMaps = false;
        int32_t colorSpace = 0;
        bool destroyed = false;
    };

    // A null device that writes what reaches it into a record the test owns, so the record outlives
    // the device.
    class TrackedGfxDevice : public NullGfxDevice
    {
    public:
        explicit TrackedGfxDevice(DeviceRecord& record)
            : m_Record(record)
        {
        }
        // Lets a test see the destruction without touching the freed device.
        ~TrackedGfxDevice() override { m_Record.destroyed = true; }

        void SetTextureParams(TextureID textureID, int32_t dimension, int32_t filterMode, int32_t wrapMode,
            int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace) override
        {
            // The count tells a repeated call from a single one; the other fields keep just the
            // latest call.
            ++m_Record.textureParamCalls;
            m_Record.textureID = uint32_t(textureID);
            m_Record.dimension = dimension;
            m_Record.filterMode = filterMode;
            m_Record.wrapMode = wrapMode;
            m_Record.anisoLevel = anisoLevel;
            m_Record.mipBias = mipBias;
            m_Record.hasMipMaps = hasMipMaps;
            m_Record.colorSpace = colorSpace;
        }

    private:
        DeviceRecord& m_Record;
    };

    class GfxDeviceSetupTests : public ::testing::Test
    {
    protected:
        // Runs after every test of the fixture, even one that an ASSERT ended early. A device left
        // in the slot would make the next InitializeGfxDevice return it instead of creating one.
        // Tests that have already destroyed their device come here with an empty slot.
        ~GfxDeviceSetupTests() override { DestroyGfxDevice(); }
    };

    TEST_F(GfxDeviceSetupTests, BatchModeWithoutAPIGivesTheNullDevice)
    {
        // Opened before the device is created so that a message from creation itself would be
        // caught.
        LogCapture log;
        GfxDevice* device = InitializeGfxDevice(kRenderingAPINone, true);
        ASSERT_NE(nullptr, device);
        EXPECT_TRUE(log.Messages().empty());
        EXPECT_TRUE(IsGfxDeviceCreated());
        EXPECT_EQ(device, GetGfxDevicePtr());
        EXPECT_EQ(device, &GetGfxDevice());
        // The lookup of the real device gives the same pointer as the general one, so no wrapper
        // stands in front of the null device.
        EXPECT_EQ(device, &GetRealGfxDevice());
        EXPECT_EQ(kGfxRendererNull, device->GetRenderer());
        EXPECT_TRUE(device->IsValidState());

        // The capabilities are filled and pass the start-up check.
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ("Null Device", std::string(caps.rendererString.c_str()));
        // The check answers with a text, and an empty one means no objection.
        EXPECT_EQ("", CheckGPUSupport(caps, device->GetRenderer()));

        DestroyGfxDevice();
        EXPECT_FALSE(IsGfxDeviceCreated());
        EXPECT_EQ(nullptr, GetGfxDevicePtr());
        // Destroying the device also clears the capabilities; the accessor itself stays usable.
        EXPECT_TRUE(GetGraphicsCaps().rendererString.empty());
    }

    TEST_F(GfxDeviceSetupTests, FailuresLogAndCreateNothing)
    {
        // The first row differs from the batch-mode test only in its flag: no API is an error
        // outside batch mode. The OpenGL ES 3 row has batch mode on and still fails, so batch mode
        // does not replace a chosen API by the null device. Messages for known APIs give the
        // renderer number, such as 11 for OpenGL ES 3, while unknown ones repeat the value passed
        // in.
        const struct
        {
            int api;
            bool batchMode;
            const char* error;
        } cases[] = {
            { kRenderingAPINone, false, "No rendering API could be selected" },
            { kRenderingAPIOpenGLES2, false, "The graphics device for renderer 8 could not be created" },
            { kRenderingAPIOpenGLES3, true, "The graphics device for renderer 11 could not be created" },
            { kRenderingAPIMetal, false, "The graphics device for renderer 16 could not be created" },
            { 1, true, "Unknown rendering API 1" },
            { 5, false, "Unknown rendering API 5" },
            { -3, false, "Unknown rendering API -3" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.error);
            LogCapture log;
            EXPECT_EQ(nullptr, InitializeGfxDevice(c.api, c.batchMode));
            EXPECT_TRUE(log.Contains(c.error));
            // Exactly one message per failure; being fatal, this also guards the index on the next
            // check.
            ASSERT_EQ(1u, log.Types().size());
            EXPECT_EQ(kLogTypeError, log.Types()[0]);
            // The empty slot matters to the next row too, since an existing device would be
            // returned in place of the failure.
            EXPECT_FALSE(IsGfxDeviceCreated());
        }
    }

    TEST_F(GfxDeviceSetupTests, SecondInitializeKeepsTheFirstDevice)
    {
        GfxDevice* first = InitializeGfxDevice(kRenderingAPINone, true);
        ASSERT_NE(nullptr, first);
        LogCapture log;
        // Asks for another API and another mode on purpose: the existing device wins over both
        // arguments.
        EXPECT_EQ(first, InitializeGfxDevice(kRenderingAPIOpenGLES2, false));
        EXPECT_TRUE(log.Contains("InitializeGfxDevice called while a graphics device exists"));
        EXPECT_EQ(first, GetGfxDevicePtr());
    }

    TEST_F(GfxDeviceSetupTests, TextureSettingsReachTheInstalledDevice)
    {
        DeviceRecord record;
        // The slot takes ownership, so DestroyGfxDevice below destroys the device and the test
        // never deletes it.
        SetGfxDevice(ORVIX_NEW(TrackedGfxDevice, kMemGfxDevice)(record));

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
        // Compared with EffectiveAniso and not with the 40 set above, because the device gets the
        // computed level.
        EXPECT_EQ(settings.EffectiveAniso(), record.anisoLevel);
        EXPECT_FLOAT_EQ(-0.5f, record.mipBias);
        EXPECT_TRUE(record.hasMipMaps);
        // The last argument of Apply arrives as a number: false as 0 here, true as 1 in the
        // batch-mode test below.
        EXPECT_EQ(0, record.colorSpace);

        // Once the device is gone, applying settings reaches nothing.
        DestroyGfxDevice();
        EXPECT_TRUE(record.destroyed);
        settings.Apply(78, 2, false, false);
        // The count still stands at 1, so the call for texture 78 went nowhere.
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

        // The unchecked cast relies on this pair of arguments giving a null device.
        NullGfxDevice* device = static_cast<NullGfxDevice*>(InitializeGfxDevice(kRenderingAPINone, true));
        ASSERT_NE(nullptr, device);
        // Settings applied before the device existed were dropped, not kept for later delivery.
        EXPECT_FALSE(device->HasTextureParams());
        settings.Apply(12, 4, false, true);
        ASSERT_TRUE(device->HasTextureParams());
        const NullTextureParams& applied = device->GetLastTextureParams();
        EXPECT_EQ(12, applied.textureID);
        EXPECT_EQ(4, applied.dimension);
        EXPECT_EQ(kTexFilterNearest, applied.filterMode);
        EXPECT_EQ(kTexWrapClamp, applied.wrapMode);
        EXPECT_EQ(1, applied.anisoLevel); // point filtering is never anisotropic
        EXPECT_FLOAT_EQ(1.25f, applied.mipBias);
        EXPECT_FALSE(applied.hasMipMaps);
        EXPECT_EQ(1, applied.colorSpace);

        // The explicit-device form goes through the same operation.
        settings.m_FilterMode = kTexFilterBilinear;
        // Names its target device, so it does not depend on the installed one.
        settings.Apply(*device, 13, 2, true, false);
        EXPECT_EQ(13, device->GetLastTextureParams().textureID);
        EXPECT_EQ(settings.EffectiveAniso(), device->GetLastTextureParams().anisoLevel);
        // The same m_Aniso of 9 that became 1 under nearest filtering passes unchanged under
        // bilinear.
        EXPECT_EQ(9, device->GetLastTextureParams().anisoLevel);

        // Without an installed device the global form reaches nothing, and the explicit form still
        // reaches the device it is given.
        DestroyGfxDevice();
        settings.Apply(15, 2, true, false);
        // Never installed, so it can live on the stack; the call for texture 15 above cannot have
        // reached it.
        NullGfxDevice detached;
        settings.Apply(detached, 14, 2, true, false);
        ASSERT_TRUE(detached.HasTextureParams());
        EXPECT_EQ(14, detached.GetLastTextureParams().textureID);
    }

    TEST_F(GfxDeviceSetupTests, InstallingAnotherDeviceDestroysThePrevious)
    {
        DeviceRecord first;
        DeviceRecord second;
        SetGfxDevice(ORVIX_NEW(TrackedGfxDevice, kMemGfxDevice)(first));
        GfxDevice* replacement = ORVIX_NEW(TrackedGfxDevice, kMemGfxDevice)(second);
        // The previous device is destroyed during this call, not later when the slot is emptied.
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
        // Settings follow the slot to the replacement, and the first record stays at zero calls.
        EXPECT_EQ(1, second.textureParamCalls);
    }
}

#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

namespace
{
    // The renderer number the factory was last asked for.
    int32_t s_FactoryRenderer = 0;

    // Stands in for the GLES library's factory: a null device that reports the renderer asked for.
    class RendererDevice : public NullGfxDevice
    {
    public:
        explicit RendererDevice(int32_t renderer) { SetRenderer(renderer); }
    };

    // Matches the factory signature; the flag is ignored. The device is allocated with ORVIX_NEW
    // under kMemGfxDevice, as for the other devices handed to the slot, and the caller becomes its
    // owner.
    GfxDevice* MakeDevice(int32_t renderer, bool)
    {
        s_FactoryRenderer = renderer;
        return ORVIX_NEW(RendererDevice, kMemGfxDevice)(renderer);
    }

    TEST_F(GfxDeviceSetupTests, RegisteredFactoriesServeTheirRenderers)
    {
        SetGLESDeviceFactory(&MakeDevice);
        // The OpenGL ES factory is not asked for renderers outside its family: 16 and the null
        // renderer still give nothing.
        EXPECT_EQ(nullptr, CreateRealGfxDevice(16, false));
        EXPECT_EQ(nullptr, CreateRealGfxDevice(kGfxRendererNull, false));
        // Renderer 11 has a factory now, yet a threaded device is not created and the threading
        // mode stays 0.
        EXPECT_EQ(nullptr, CreateGfxDevice(11, kGfxCreateThreaded));
        EXPECT_EQ(0, GetGfxThreadingMode());

        // 4 is what plugins are told while no device runs; it comes back after the destruction
        // below.
        EXPECT_EQ(4, PluginGraphicsGetRenderer());
        GfxDevice* device = InitializeGfxDevice(kRenderingAPIOpenGLES3, false);
        ASSERT_NE(nullptr, device);
        // The API constant was translated to renderer number 11 before the factory was called.
        EXPECT_EQ(11, s_FactoryRenderer);
        EXPECT_EQ(11, device->GetRenderer());
        // Plugins are told the device that runs, and the texture-ID map now exists.
        EXPECT_EQ(11, PluginGraphicsGetRenderer());
        EXPECT_TRUE(TextureIdMap::Exists());
        DestroyGfxDevice();
        EXPECT_EQ(4, PluginGraphicsGetRenderer());
        EXPECT_FALSE(TextureIdMap::Exists());
        // The factory is kept for the whole process. Left registered, it would let the OpenGL ES
        // rows of FailuresLogAndCreateNothing succeed.
        SetGLESDeviceFactory(nullptr);
    }

    int s_EventA = 0;
    void EventA(int32_t) { ++s_EventA; }
    void EventB(int32_t) {}
    void EventNever(int32_t) {}

    TEST(PluginInterfaceRegistryTests, KeysFirstRegistrationAndEventList)
    {
        // The registry has to exist before the graphics interface can be entered in it.
        PluginInterfaceRegistry::Create();
        RegisterPluginGraphicsInterface();
        const PluginInterfaceRegistryOps* ops = GetPluginInterfaceRegistry();
        // Lookups return an untyped pointer, so the cast is right only for the type registered
        // under this GUID.
        auto* graphics = static_cast<PluginGraphicsInterface*>(ops->GetInterface(kPluginGraphicsInterfaceGUID));
        ASSERT_NE(nullptr, graphics);
        EXPECT_EQ(4, graphics->GetRenderer());

        int first = 1;
        int second = 2;
        // The two keys share their first half, so a lookup that compared only that half would mix
        // them up.
        const PluginInterfaceGUID a = { 7, 1 };
        const PluginInterfaceGUID b = { 7, 2 };
        EXPECT_EQ(nullptr, ops->GetInterface(a));
        ops->RegisterInterface(a, &first);
        // A second registration under the same key is ignored: lookups of a keep giving &first.
        ops->RegisterInterface(a, &second);
        ops->RegisterInterface(b, &second);
        EXPECT_EQ(&first, ops->GetInterface(a));
        EXPECT_EQ(&second, ops->GetInterface(b));
        // The first half decides. The all-ones second half would turn the result round if it were
        // compared first, and the opposite check rules out an order that is true both ways.
        EXPECT_TRUE((PluginInterfaceGUID{ 1, ~0ull } < PluginInterfaceGUID{ 2, 0 }));
        EXPECT_FALSE((PluginInterfaceGUID{ 2, 0 } < PluginInterfaceGUID{ 1, ~0ull }));

        // Fills the list to its 32 places: EventA once at index 0, then EventB 31 times, so the
        // same callback may be registered repeatedly.
        for (int i = 0; i < 32; ++i)
            graphics->RegisterDeviceEventCallback(i == 0 ? &EventA : &EventB);
        {
            LogCapture log;
            // The 33rd registration is refused with a message and the count stays at 32.
            graphics->RegisterDeviceEventCallback(&EventA);
            EXPECT_TRUE(log.Contains("Callback registration failed. Increase kMaxCallback."));
        }
        EXPECT_EQ(32, GetPluginDeviceEventCallbackCount());
        // Removing a callback that was never registered changes nothing.
        graphics->UnregisterDeviceEventCallback(&EventNever);
        EXPECT_EQ(32, GetPluginDeviceEventCallbackCount());
        graphics->UnregisterDeviceEventCallback(&EventA);
        EXPECT_EQ(31, GetPluginDeviceEventCallbackCount());
        // EventB has moved into the place EventA left, so the list has no gap at its start.
        EXPECT_EQ(&EventB, GetPluginDeviceEventCallback(0));
        // Leaves the list empty before the registry goes away.
        while (GetPluginDeviceEventCallbackCount() > 0)
            graphics->UnregisterDeviceEventCallback(&EventB);
        PluginInterfaceRegistry::Destroy();
        // The operations table can still be called after Destroy and then finds nothing.
        EXPECT_EQ(nullptr, ops->GetInterface(a));
    }

    class CountingCache : public VertexDeclarationCache
    {
    public:
        // Clear has to run here and not in the base destructor: by then this class's part is gone
        // and the virtual call could no longer reach the DestroyVertexDeclaration below.
        ~CountingCache() override { Clear(); }
        int created = 0;
        int destroyed = 0;

    protected:
        VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override
        {
            ++created;
            // Paired with the plain delete in DestroyVertexDeclaration; both must change together.
            return new VertexDeclaration{ layout };
        }
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override
        {
            ++destroyed;
            delete declaration;
        }
    };

    TEST(VertexDeclarationCacheTests, OneDeclarationPerLayout)
    {
        CountingCache cache;
        VertexChannelsLayout a = {};
        a.channels[0] = ChannelInfo{ 0, 0, kChannelFormatFloat, 3 };
        VertexChannelsLayout same = a;
        VertexChannelsLayout other = a;
        // The only difference sits in channel 7, so a comparison that stopped at the channels in
        // use would take the two layouts for equal.
        other.channels[7].dimension = 4;
        VertexDeclaration* first = cache.GetVertexDeclaration(a);
        // Found by content: same is a separate object with equal channels.
        EXPECT_EQ(first, cache.GetVertexDeclaration(same));
        EXPECT_NE(first, cache.GetVertexDeclaration(other));
        // Three lookups, two creations.
        EXPECT_EQ(2, cache.created);
        EXPECT_TRUE(ChannelLayoutLess()(a, other));
        cache.Clear();
        EXPECT_EQ(2, cache.destroyed);
        // Clear forgets the layouts too, so the same layout needs a third declaration. The pointer
        // in first is no longer valid from the Clear on.
        cache.GetVertexDeclaration(a);
        EXPECT_EQ(3, cache.created);
    }
}
