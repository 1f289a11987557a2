// Render textures on the recording device: parameters and setters, surface creation against the
// caps, release, memory accounting, the stored form, binding with its resolves and viewport, grabs
// and the blit quad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks render textures mostly through what the recording device stores: call strings, target
    // setups, grabs and the memory counter. The helpers here build the expected call strings, so
    // the order of their numbers must match the order in which the device records them. The
    // fixture switches on most capabilities, and a test turns off the one whose failure it wants
    // to see. Textures get their size and formats first; Create, a first SetActive or a grab then
    // makes the surfaces, after which the setters refuse changes. Several tests clear the recorded
    // calls midway so that counts cover only the step that follows.
    std::string Surface(const char* name, TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depthOrDimension,
        int32_t dimensionOrFormat, int32_t format, uint32_t flags)
    {
        return std::string(name) + " " + std::to_string(texture) + ", " + std::to_string(width) + ", " + std::to_string(height) + ", "
            + std::to_string(samples) + ", " + std::to_string(depthOrDimension) + ", " + std::to_string(dimensionOrFormat) + ", "
            + std::to_string(format) + ", " + std::to_string(flags);
    }

    // Has one number fewer than the colour form and a fixed call name. A texture ID of 0 stands
    // for a surface that cannot be sampled.
    std::string DepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t dimension, int32_t depthFormat,
        uint32_t flags)
    {
        return "CreateRenderDepthSurface " + std::to_string(texture) + ", " + std::to_string(width) + ", " + std::to_string(height) + ", "
            + std::to_string(samples) + ", " + std::to_string(dimension) + ", " + std::to_string(depthFormat) + ", " + std::to_string(flags);
    }

    class RenderTextureTest : public TextureDeviceTest
    {
    protected:
        void SetUp() override
        {
            TextureDeviceTest::SetUp();
            GraphicsCaps& caps = Caps();
            caps.hasRenderToTexture = true;
            caps.maxRenderTextureSize = 4096;
            caps.npotRenderTextures = 2;
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            // Volume support is not switched on here: one failure case relies on its absence, and
            // the test that binds a volume texture enables it itself.
            caps.hasDepthRenderTextures = true;
            caps.hasMipmappedRenderTextures = true;
            caps.hasMSAARenderTargets = true;
        }

        // Sizes the texture before waking it and makes no surfaces, so a test can still change
        // formats, samples and mipmaps before Create or the first bind.
        RenderTexture* MakeTexture(int32_t width, int32_t height)
        {
            RenderTexture* texture = Make<RenderTexture>();
            texture->SetWidth(width);
            texture->SetHeight(height);
            texture->AwakeFromLoad(kDefaultAwakeFromLoad);
            return texture;
        }

        // Counts calls since the test began or since the recorded calls were last cleared.
        size_t Count(const std::string& name) { return Device().CallsNamed(name).size(); }
    };

    TEST_F(RenderTextureTest, ANewTextureHasTheDefaultsAndNoSurfacesUntilItIsBound)
    {
        RenderTexture* texture = Make<RenderTexture>();
        EXPECT_EQ(texture->GetWidth(), 256);
        EXPECT_EQ(texture->GetHeight(), 256);
        EXPECT_EQ(texture->GetColorFormat(), kRTFormatARGB32);
        EXPECT_EQ(texture->GetDepthFormat(), kDepthFormat24);
        EXPECT_EQ(texture->GetDimension(), kTexDim2D);
        EXPECT_EQ(texture->GetAntiAliasing(), 1);
        EXPECT_FALSE(texture->GetMipMap());
        EXPECT_TRUE(texture->GetGenerateMips());
        EXPECT_EQ(texture->GetSettings().m_WrapMode, kTexWrapClamp);
        EXPECT_FALSE(texture->IsCreated());
        // The ID for the depth texture is reserved from the start, before a surface uses it.
        EXPECT_NE(texture->GetSecondaryTextureID(), 0);
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(Count("CreateRenderColorSurface"), 0u);

        // The first bind makes one colour and one depth surface with the creation flags.
        ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, 0));
        EXPECT_TRUE(texture->IsCreated());
        EXPECT_EQ(Device().CallsNamed("CreateRenderColorSurface"),
            std::vector<std::string> { Surface("CreateRenderColorSurface", texture->GetTextureID(), 256, 256, 1, 1, 2, 0, 0x80) });
        EXPECT_EQ(Device().CallsNamed("CreateRenderDepthSurface"),
            std::vector<std::string> { DepthSurface(texture->GetSecondaryTextureID(), 256, 256, 1, 2, 2, 0) });
        EXPECT_TRUE(texture->IsSecondaryTextureIDUsed());
        EXPECT_EQ(TextureIDMapFind(texture->GetTextureID()), texture);
        EXPECT_EQ(TextureIDMapFind(texture->GetSecondaryTextureID()), texture);
        EXPECT_EQ(RenderTexture::GetActive(), texture);
        // 256 x 256 pixels at 4 bytes of colour and 4 bytes of depth make 524288. The device's
        // counter and the texture's own figure must agree, and Release must bring the counter back
        // to 0.
        EXPECT_EQ(Device().GetRenderTextureMemoryCounter(), 524288);
        EXPECT_EQ(texture->GetRuntimeMemorySize(), 524288);
        // A second bind makes nothing new.
        RenderTexture::SetActive(texture, 0, -1, 0);
        EXPECT_EQ(Count("CreateRenderColorSurface"), 1u);

        texture->Release();
        EXPECT_FALSE(texture->IsCreated());
        EXPECT_EQ(Device().GetRenderTextureMemoryCounter(), 0);
        EXPECT_EQ(Count("DestroyRenderSurface"), 2u);
    }

    TEST_F(RenderTextureTest, SettersRefuseOnceCreatedEachWithItsMessageAndValidateFirst)
    {
        RenderTexture* texture = MakeTexture(64, 64);
        {
            // The first half works on a texture without surfaces, where the setters accept valid
            // values and refuse bad ones by leaving the old value in place.
            LogCapture log;
            texture->SetAntiAliasing(3);
            EXPECT_TRUE(log.Contains("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
            EXPECT_EQ(texture->GetAntiAliasing(), 1);
            texture->SetDepthFormat(3);
            EXPECT_TRUE(log.Contains("Invalid DepthBufferFormat!"));
            // The default format is replaced by the device's choice at once, whereas the HDR
            // default is stored as it is.
            texture->SetColorFormat(kRTFormatDefault);
            EXPECT_EQ(texture->GetColorFormat(), Device().GetDefaultRenderTextureFormat());
            texture->SetColorFormat(kRTFormatDefaultHDR);
            EXPECT_EQ(texture->GetColorFormat(), kRTFormatDefaultHDR) << "9 is resolved only by Create";
            texture->SetColorFormat(kRTFormatARGB32);
            texture->SetMipMap(true);
            log.Clear();
            // The texture still has its default 24 bit depth buffer, and that is what makes manual
            // mip generation unacceptable here. The flag must keep its old value.
            texture->SetGenerateMips(false);
            EXPECT_TRUE(log.Contains("Mipmapped RenderTextures with manual mip generation can't have depth buffer"));
            EXPECT_TRUE(texture->GetGenerateMips());
            // Undoes the mipmap setting, as the colour format was restored above, so that Create
            // starts from a plain texture.
            texture->SetMipMap(false);
        }
        ASSERT_TRUE(texture->Create());

        // Lambdas without captures convert to plain function pointers, so each row can hold its
        // setter next to the message it must give.
        struct Case
        {
            const char* message;
            void (*set)(RenderTexture&);
        };
        const Case cases[] = {
            { "Setting width of already created render texture is not supported!", [](RenderTexture& t) { t.SetWidth(32); } },
            { "Setting height of already created render texture is not supported!", [](RenderTexture& t) { t.SetHeight(32); } },
            { "Setting anti-aliasing of already created render texture is not supported!", [](RenderTexture& t) { t.SetAntiAliasing(8); } },
            { "Setting depth format of already created render texture is not supported!", [](RenderTexture& t) { t.SetDepthFormat(0); } },
            { "Setting color format of already created render texture is not supported!", [](RenderTexture& t) { t.SetColorFormat(2); } },
            { "Setting dimension of already created render texture is not supported!", [](RenderTexture& t) { t.SetDimension(4); } },
            { "Setting mipmap mode of already created render texture is not supported!", [](RenderTexture& t) { t.SetMipMap(true); } },
            { "Setting mipmap generation of already created render texture is not supported!",
                [](RenderTexture& t) { t.SetGenerateMips(false); } },
            { "Setting sRGB mode of already created render texture is not supported!", [](RenderTexture& t) { t.SetSRGBReadWrite(true); } },
            // The range check comes before the created check.
            { "Invalid RenderTextureFormat!", [](RenderTexture& t) { t.SetColorFormat(22); } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.message);
            // A new capture for each row keeps a message from an earlier row from satisfying this
            // one.
            LogCapture log;
            c.set(*texture);
            EXPECT_TRUE(log.Contains(c.message));
        }
        // The rows asked for a width of 32, 8 samples, format 2 and dimension 4, so a setter that
        // logged its message but still stored the value would show here.
        EXPECT_EQ(texture->GetWidth(), 64);
        EXPECT_EQ(texture->GetAntiAliasing(), 1);
        EXPECT_EQ(texture->GetColorFormat(), kRTFormatARGB32);
        EXPECT_EQ(texture->GetDimension(), kTexDim2D);
    }

    TEST_F(RenderTextureTest, MultisampledTexturesGetAResolveSurfaceAndResolveOnceWhenAnotherTargetIsBound)
    {
        RenderTexture* texture = MakeTexture(128, 128);
        texture->SetAntiAliasing(4);
        ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, 0));
        // The 4-sample surface comes first and has texture ID 0, because shaders read the second,
        // single-sample surface, which carries the texture's ID.
        EXPECT_EQ(Device().CallsNamed("CreateRenderColorSurface"),
            (std::vector<std::string> { Surface("CreateRenderColorSurface", 0, 128, 128, 4, 1, 2, 0, 0x80),
                Surface("CreateRenderColorSurface", texture->GetTextureID(), 128, 128, 1, 1, 2, 0, 0x280) }));
        // Multisampled depth cannot be sampled: no texture for it.
        EXPECT_EQ(Device().CallsNamed("CreateRenderDepthSurface"), std::vector<std::string> { DepthSurface(0, 128, 128, 4, 2, 2, 0x0) });
        ASSERT_NE(texture->GetResolvedColorSurfaceHandle(), nullptr);

        // Re-binding the bound texture does not resolve; binding the back buffer resolves once.
        RenderTexture::SetActive(texture, 0, -1, 0);
        EXPECT_EQ(Count("ResolveColorSurface"), 0u);
        // Leaving the texture is what triggers the resolve. The second bind of the back buffer
        // finds nothing left to resolve, so the count stays at 1.
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        EXPECT_EQ(Count("ResolveColorSurface"), 1u);
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        EXPECT_EQ(Count("ResolveColorSurface"), 1u);
        // Re-binding with depth don't-care forces the resolve of the texture that stays bound.
        RenderTexture::SetActive(texture, 0, -1, 0);
        // The plain bind just before resolves nothing, as the back buffer was bound until then;
        // the step from 1 to 2 comes from this call alone.
        RenderTexture::SetActive(texture, 0, -1, kBindDepthDontCare);
        EXPECT_EQ(Count("ResolveColorSurface"), 2u);

        // With the implicit resolve the one colour surface carries the texture.
        Caps().hasImplicitMSAAResolve = true;
        RenderTexture* implicit = MakeTexture(64, 64);
        implicit->SetAntiAliasing(2);
        // Only the calls for the new texture should remain. It must show a single 2-sample surface
        // with the texture's own ID and no separate resolve surface.
        Device().calls.clear();
        ASSERT_TRUE(implicit->Create());
        EXPECT_EQ(Device().CallsNamed("CreateRenderColorSurface"),
            std::vector<std::string> { Surface("CreateRenderColorSurface", implicit->GetTextureID(), 64, 64, 2, 1, 2, 0, 0x80) });
    }

    TEST_F(RenderTextureTest, SampleCountsFallToWhatTheMasksAllowWhileTheMemoryCountsTheRequest)
    {
        // The mask admits 4 samples but not 8, so the request for 8 below is created with 4. Row 0
        // is the one read for this texture, which is not sRGB.
        for (uint32_t& mask : Caps().renderTextureSampleCounts[0])
            mask = 0x16;
        RenderTexture* texture = MakeTexture(256, 256);
        texture->SetAntiAliasing(8);
        ASSERT_TRUE(texture->Create());
        ASSERT_FALSE(Device().CallsNamed("CreateRenderColorSurface").empty());
        EXPECT_EQ(Device().CallsNamed("CreateRenderColorSurface")[0], Surface("CreateRenderColorSurface", 0, 256, 256, 4, 1, 2, 0, 0x80));
        EXPECT_EQ(texture->GetAntiAliasing(), 8);
        // The surface has 4 samples, yet the figure uses the 8 that were asked for: 524288 x 8 is
        // 4194304. The device's counter follows the same rule, so that creation and release
        // balance.
        EXPECT_EQ(texture->GetRuntimeMemorySize(), int64_t(524288) * 8);
        EXPECT_EQ(Device().GetRenderTextureMemoryCounter(), int64_t(524288) * 8);

        // The sRGB row is the one an sRGB texture reads; without multisampling every count is 1.
        Caps().hasMSAARenderTargets = false;
        RenderTexture* single = MakeTexture(64, 64);
        single->SetAntiAliasing(8);
        Device().calls.clear();
        ASSERT_TRUE(single->Create());
        // With one sample there is nothing to resolve, so the first colour surface already carries
        // the texture's ID.
        EXPECT_EQ(Device().CallsNamed("CreateRenderColorSurface")[0],
            Surface("CreateRenderColorSurface", single->GetTextureID(), 64, 64, 1, 1, 2, 0, 0x80));

        // A huge multisampled texture counts its bytes in 64 bits.
        RenderTexture* huge = Make<RenderTexture>();
        huge->SetWidth(16384);
        huge->SetHeight(16384);
        huge->SetColorFormat(kRTFormatARGBFloat);
        huge->SetAntiAliasing(8);
        // 16 bytes of colour and 4 of depth for each of 268435456 pixels, times 8 samples, is
        // 42949672960 and does not fit in 32 bits. The cast on the first factor makes the expected
        // product 64 bits wide as well. The size follows from the parameters, so no surface of
        // that size is created.
        EXPECT_EQ(huge->GetRuntimeMemorySize(), int64_t(16384) * 16384 * (16 + 4) * 8);
    }

    TEST_F(RenderTextureTest, CreateShrinksPowerOfTwoSizesAndFailsWithItsReasons)
    {
        Caps().maxRenderTextureSize = 2048;
        // The width is twice the limit of 2048, so both sides are halved once, giving 2048x512 and
        // keeping the proportions. The reduced size is written back to the texture.
        RenderTexture* shrunk = MakeTexture(4096, 1024);
        ASSERT_TRUE(shrunk->Create());
        EXPECT_EQ(shrunk->GetWidth(), 2048);
        EXPECT_EQ(shrunk->GetHeight(), 512);
        // Scripts read the shrunk size.
        EXPECT_EQ(RenderTexture_Internal_GetWidth(shrunk), 2048);
        EXPECT_EQ(RenderTexture_Internal_GetHeight(shrunk), 512);

        struct Case
        {
            int32_t width, height, dimension, format;
            const char* message;
        };
        // A size of 300x4096 exceeds the limit but cannot be halved like the texture above, since
        // 300 is no power of two. The other rows fit the limit and fail on their shape or
        // dimension.
        const Case cases[] = {
            { 300, 4096, 2, 0, "RenderTexture.Create failed: requested size is too large." },
            { 64, 32, 4, 0, "RenderTexture.Create failed: cube maps must be power of two and width must match height" },
            { 64, 64, 3, 0, "RenderTexture.Create failed: volume texture not supported." },
            { 64, 64, 4, 1, "RenderTexture.Create failed: cubemap not supported." },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.message);
            // Not made through MakeTexture, and not woken after its dimension is set: waking a
            // 64x32 cube would make it 64x64 and hide the shape failure.
            RenderTexture* texture = Make<RenderTexture>();
            texture->SetWidth(c.width);
            texture->SetHeight(c.height);
            texture->SetDimension(c.dimension);
            texture->SetColorFormat(c.format);
            LogCapture log;
            EXPECT_FALSE(texture->Create());
            EXPECT_TRUE(log.Contains(c.message));
            EXPECT_FALSE(texture->IsCreated());
        }
        // Only this one format is withdrawn, after the table has run, so the rows above cannot
        // fail because of it.
        Caps().supportsRenderTextureFormat[kRTFormatARGBHalf] = false;
        RenderTexture* unsupported = MakeTexture(64, 64);
        unsupported->SetColorFormat(kRTFormatARGBHalf);
        {
            LogCapture log;
            EXPECT_FALSE(unsupported->Create());
            EXPECT_TRUE(log.Contains("RenderTexture.Create failed: format unsupported."));
        }

        // A device that refuses every size: the halving stops at 4 x 4 with the size message.
        Device().acceptRenderTargetSizes = false;
        RenderTexture* refused = MakeTexture(1024, 256);
        LogCapture log;
        EXPECT_FALSE(refused->Create());
        EXPECT_TRUE(log.Contains("RenderTexture.Create failed: requested size is too large."));
        // Each side stops at 4 on its own: 1024x256 comes down to 16x4 after six halvings, and the
        // width then goes on alone through 8 to 4. The texture keeps this reduced size even though
        // Create failed.
        EXPECT_EQ(refused->GetWidth(), 4);
        EXPECT_EQ(refused->GetHeight(), 4);
        // The texture that cannot be made binds the back buffer and says so by its result.
        EXPECT_FALSE(RenderTexture::SetActive(refused, 0, -1, 0));
        EXPECT_EQ(RenderTexture::GetActive(), nullptr);
        // Guards the call to back() on the next line, which needs at least one recorded setup.
        ASSERT_FALSE(Device().setups.empty());
        EXPECT_TRUE(Device().setups.back().color[0]->isBackBuffer);
    }

    TEST_F(RenderTextureTest, NativeDepthGetsADepthBufferAndNoColourBytes)
    {
        RenderTexture* depth = MakeTexture(64, 64);
        depth->SetColorFormat(kRTFormatDepth);
        // A depth texture without a depth buffer would have nothing to store, so Create is
        // expected to raise this to 16 bits and log the change.
        depth->SetDepthFormat(kDepthFormatNone);
        LogCapture log;
        ASSERT_TRUE(depth->Create());
        EXPECT_TRUE(log.Contains("Changing to a 16 bit depth buffer."));
        EXPECT_EQ(depth->GetDepthFormat(), kDepthFormat16);
        EXPECT_EQ(Device().CallsNamed("CreateRenderColorSurface")[0], Surface("CreateRenderColorSurface", 0, 64, 64, 1, 1, 2, 1, 0xC0));
        // The depth surface takes the texture's main ID, not the secondary one, because depth is
        // what shaders sample here. The colour surface above has ID 0 for the same reason.
        EXPECT_EQ(Device().CallsNamed("CreateRenderDepthSurface")[0], DepthSurface(depth->GetTextureID(), 64, 64, 1, 2, 1, 0));
        // Two bytes for each of 4096 pixels make 8192; the colour surface adds nothing.
        EXPECT_EQ(depth->GetRuntimeMemorySize(), 64 * 64 * 2);
        EXPECT_EQ(depth->GetSettings().m_Aniso, 0);

        // A mipmapped texture counts a third more colour.
        RenderTexture* mipmapped = Make<RenderTexture>();
        mipmapped->SetMipMap(true);
        // Colour is 262144 bytes, and with its mip chain 262144 x 4 / 3, cut to 349525. Depth adds
        // 262144 without the extra third, which makes 611669.
        EXPECT_EQ(mipmapped->GetRuntimeMemorySize(), 611669);
    }

    TEST_F(RenderTextureTest, ReleasingTheActiveTextureClearsEverySlotAndLeavesItUsable)
    {
        RenderTexture* texture = MakeTexture(32, 32);
        ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, 0));
        RenderTexture** slots = Device().GetActiveRenderTextures();
        // Writes the texture straight into a further slot of the device's array, so Release has to
        // search all the slots and not just the first.
        slots[3] = texture;
        LogCapture log;
        texture->Release();
        EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
            EXPECT_EQ(slots[i], nullptr) << i;
        EXPECT_FALSE(texture->IsCreated());
        log.Clear();
        // A second release has nothing to free and must stay silent; creating the texture again
        // afterwards has to work.
        texture->Release();
        EXPECT_TRUE(log.Messages().empty());
        ASSERT_TRUE(texture->Create());

        // A device reset releases every listed texture and binds the back buffer.
        RenderTexture* other = MakeTexture(16, 16);
        ASSERT_TRUE(RenderTexture::SetActive(other, 0, -1, 0));
        RenderTexture::ReleaseAll();
        EXPECT_FALSE(texture->IsCreated());
        EXPECT_FALSE(other->IsCreated());
        EXPECT_EQ(RenderTexture::GetActive(), nullptr);
        EXPECT_EQ(Device().GetRenderTextureMemoryCounter(), 0);
        // The list holds the texture objects, not their surfaces. Releasing all of them therefore
        // leaves both entries, and only destroying an object removes its own.
        EXPECT_EQ(GetRenderTextureListCount(), 2u);
        DestroySingleObject(other);
        EXPECT_EQ(GetRenderTextureListCount(), 1u);
        EXPECT_EQ(GetRenderTextureListEntry(0), texture);
    }

    TEST_F(RenderTextureTest, BindingSetsTheViewportMipLevelLoadActionsAndFlip)
    {
        // The back buffer: the screen's size, no flip.
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        EXPECT_FALSE(Device().GetInvertProjectionMatrix());

        RenderTexture* mipmapped = MakeTexture(256, 256);
        mipmapped->SetMipMap(true);
        ASSERT_TRUE(RenderTexture::SetActive(mipmapped, 20, -1, 0));
        // 256 is 2 to the power 8, so the last level is 8 and the request for 20 is clamped to it.
        // That level is 1x1, which the viewport must follow.
        EXPECT_EQ(Device().setups.back().mipLevel, 8);
        const RectInt viewport = Device().GetViewport();
        EXPECT_EQ(viewport.width, 1);
        EXPECT_EQ(viewport.height, 1);
        // The recording device has no GL conventions: rendering into a texture flips.
        EXPECT_TRUE(Device().GetInvertProjectionMatrix());

        RenderTexture* plain = MakeTexture(64, 32);
        ASSERT_TRUE(RenderTexture::SetActive(plain, 3, -1, kBindColorDontCare | kBindDepthDontCare));
        // This reference is used up before the next bind, because adding another setup may move
        // the stored ones.
        const RenderTargetSetup& setup = Device().setups.back();
        // Without mipmaps the only level is 0, so the requested 3 falls back to it and the
        // viewport keeps the full 64x32.
        EXPECT_EQ(setup.mipLevel, 0);
        EXPECT_EQ(setup.colorLoadAction[0], kLoadActionDontCare);
        EXPECT_EQ(setup.depthLoadAction, kLoadActionDontCare);
        EXPECT_EQ(setup.flags, 3u);
        EXPECT_EQ(Device().GetViewport().width, 64);
        EXPECT_EQ(Device().GetViewport().height, 32);

        // A pending action on a surface applies to its next binding only.
        plain->GetColorSurfaceHandle()->loadState = kLoadActionDontCare;
        // Binds something else in between, so that the next call is a real change of target. That
        // bind takes over the pending action and sets the surface's state back to 0.
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        RenderTexture::SetActive(plain, 0, -1, 0);
        EXPECT_EQ(Device().setups.back().colorLoadAction[0], kLoadActionDontCare);
        EXPECT_EQ(plain->GetColorSurfaceHandle()->loadState, 0);

        // A volume texture is refused once, the previous target staying bound.
        Caps().has3DRenderTextures = true;
        RenderTexture* volume = MakeTexture(16, 16);
        volume->SetDimension(kTexDim3D);
        // The refusal must reach the device with no new setup. This differs from a texture that
        // cannot be created, which puts the back buffer in place of the old target.
        const size_t before = Device().setups.size();
        LogCapture log;
        EXPECT_FALSE(RenderTexture::SetActive(volume, 0, -1, 0));
        EXPECT_FALSE(RenderTexture::SetActive(volume, 0, -1, 0));
        EXPECT_EQ(Device().setups.size(), before);
        EXPECT_EQ(RenderTexture::GetActive(), plain);
        size_t refusals = 0;
        // Each comparison adds 1 or 0. Two refused binds must give one message, as it is logged
        // only once.
        for (const std::string& message : log.Messages())
            refusals += message.find("3D RenderTexture cannot be set as active render target") != std::string::npos;
        EXPECT_EQ(refusals, 1u);
        // Forgets which one-time messages were given, so that a later test can see this one again.
        ClearLogMessagesOnce();
    }

    TEST_F(RenderTextureTest, GrabPixelsClipsTheRectangleToTheTexture)
    {
        RenderTexture* texture = MakeTexture(64, 64);
        struct Case
        {
            RectInt request, grabbed;
        };
        // The edges are clipped, not just the origin. From -10 with width 100 the right edge is
        // 90, cut to 64; from 60 with width 10 it is 70, leaving 4; from -5 with height 40 the top
        // is 35, so 35 rows remain.
        const Case cases[] = {
            { { -10, 0, 100, 50 }, { 0, 0, 64, 50 } },
            { { 60, 50, 10, 30 }, { 60, 50, 4, 14 } },
            { { 0, -5, 20, 40 }, { 0, 0, 20, 35 } },
        };
        for (const Case& c : cases)
        {
            Device().grabs.clear();
            texture->GrabPixels(c.request.x, c.request.y, c.request.width, c.request.height);
            ASSERT_EQ(Device().grabs.size(), 1u);
            EXPECT_EQ(Device().grabs[0].x, c.grabbed.x);
            EXPECT_EQ(Device().grabs[0].y, c.grabbed.y);
            EXPECT_EQ(Device().grabs[0].width, c.grabbed.width);
            EXPECT_EQ(Device().grabs[0].height, c.grabbed.height);
        }
        EXPECT_TRUE(texture->IsCreated()) << "grabbing creates the texture";
        // An empty rectangle grabs nothing.
        Device().grabs.clear();
        // This one begins beyond the right edge at 64, and the next ends at -10, left of the
        // texture. Clipping leaves no width in either case.
        texture->GrabPixels(70, 0, 10, 10);
        texture->GrabPixels(-20, 0, 10, 10);
        EXPECT_TRUE(Device().grabs.empty());
    }

    TEST_F(RenderTextureTest, StoredFormRoundTripsAndFixesOutOfRangeFormats)
    {
        RenderTexture* source = Make<RenderTexture>();
        source->SetName("Mirror");
        // These values differ from the defaults of a new texture, so a field that is not read back
        // shows up in the copy.
        source->SetWidth(320);
        source->SetHeight(200);
        source->SetAntiAliasing(2);
        source->SetColorFormat(kRTFormatARGBHalf);
        source->SetDepthFormat(kDepthFormat16);
        source->GetSettings().m_FilterMode = kTexFilterNearest;
        for (StreamKind kind : { kStreamNative, kStreamSwapped, kStreamConverting })
        {
            SCOPED_TRACE(int(kind));
            RenderTexture* copy = Make<RenderTexture>();
            // The bytes are written swapped only for the swapped kind; the converting reader gets
            // the same native bytes as the plain one.
            ReadObjectStream(*copy, WriteObjectStream(*source, kind == kStreamSwapped), kind);
            EXPECT_STREQ(copy->GetName(), "Mirror");
            EXPECT_EQ(copy->GetWidth(), 320);
            EXPECT_EQ(copy->GetHeight(), 200);
            EXPECT_EQ(copy->GetAntiAliasing(), 2);
            EXPECT_EQ(copy->GetColorFormat(), kRTFormatARGBHalf);
            EXPECT_EQ(copy->GetDepthFormat(), kDepthFormat16);
            EXPECT_EQ(copy->GetSettings().m_FilterMode, kTexFilterNearest);
        }

        // Stored formats outside their ranges load as the defaults; a loaded non-power-of-two
        // texture with repeat wrap is clamped.
        source->GetSettings().m_WrapMode = kTexWrapRepeat;
        std::vector<uint8_t> bytes = WriteObjectStream(*source, false);
        // "Mirror" takes 12 bytes with its length; width, height, samples, depth and colour follow.
        ASSERT_GE(bytes.size(), 32u);
        bytes[24] = 9;
        bytes[28] = 40;
        RenderTexture* loaded = Make<RenderTexture>();
        ReadObjectStream(*loaded, bytes, kStreamNative);
        loaded->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(loaded->GetColorFormat(), kRTFormatARGB32);
        EXPECT_EQ(loaded->GetDepthFormat(), kDepthFormat24);
        EXPECT_EQ(loaded->GetSettings().m_WrapMode, kTexWrapClamp);
        RenderTexture* cube = Make<RenderTexture>();
        cube->SetWidth(64);
        cube->SetHeight(32);
        cube->SetDimension(kTexDimCube);
        cube->AwakeFromLoad(kDefaultAwakeFromLoad);
        // Waking a cube makes its height follow its width, here from 32 to 64.
        EXPECT_EQ(cube->GetHeight(), 64);
    }

    bool s_CameraRenders = false;
    // As the rectangle is filled either way, the flag returned decides whether it or the screen
    // size is used. Its fractional values are there to exercise the rounding.
    bool RenderingCamera(Rectf& rect)
    {
        rect = Rectf(10.4f, 20.6f, 100.2f, 50.0f);
        return s_CameraRenders;
    }
    bool ScreenSize(int32_t& width, int32_t& height)
    {
        width = 320;
        height = 240;
        return true;
    }

    TEST_F(RenderTextureTest, TheBackBufferTakesTheRenderingCameraRectOrTheScreen)
    {
        RenderTextureCameraHooks hooks;
        hooks.getRenderingCameraViewport = &RenderingCamera;
        hooks.getScreenSize = &ScreenSize;
        SetRenderTextureCameraHooks(hooks);
        s_CameraRenders = false;
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        RectInt viewport = Device().GetViewport();
        EXPECT_EQ(viewport.x, 0);
        EXPECT_EQ(viewport.width, 320);
        EXPECT_EQ(viewport.height, 240);
        // Now both hooks have an answer, and the camera's rectangle must win over the screen.
        s_CameraRenders = true;
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        viewport = Device().GetViewport();
        // x and y rounded, the far edges rounded: (10.4, 20.6, 100.2, 50) is (10, 21, 101, 50).
        EXPECT_EQ(viewport.x, 10);
        EXPECT_EQ(viewport.y, 21);
        // The right edge is 110.6, rounded to 111, and 111 - 10 is 101, while rounding the width
        // of 100.2 itself would give 100. The top edge is 70.6, rounded to 71, and 71 - 21 is 50.
        EXPECT_EQ(viewport.width, 101);
        EXPECT_EQ(viewport.height, 50);
        EXPECT_FALSE(Device().GetInvertProjectionMatrix());
        // Flag 1 keeps the viewport.
        RenderTexture* texture = MakeTexture(16, 16);
        RenderTexture::SetActive(texture, 0, -1, kBindKeepViewport);
        // The texture is only 16 wide, so 101 shows that the camera's viewport was kept.
        EXPECT_EQ(Device().GetViewport().width, 101);
        // The hooks are global and must not reach other tests. The checks above are all EXPECTs,
        // which do not leave the test early, so this line is reached even when one fails.
        SetRenderTextureCameraHooks(RenderTextureCameraHooks());

        // The shell's plain binding: the surfaces as given, their pending actions taken, no bookkeeping.
        RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
        color->loadState = kLoadActionDontCare;
        SetRenderTargets(Device(), 1, &color, texture->GetDepthSurfaceHandle(), 0, -1, kSetupFlag16);
        const RenderTargetSetup& setup = Device().setups.back();
        EXPECT_EQ(setup.color[0], color);
        EXPECT_EQ(setup.colorLoadAction[0], kLoadActionDontCare);
        EXPECT_EQ(setup.flags, uint32_t(kSetupFlag16));
        EXPECT_EQ(color->loadState, 0);
        EXPECT_EQ(RenderTexture::GetActive(), texture) << "the plain binding leaves the active textures alone";

        // Discarding the back buffer's contents reaches both of its surfaces.
        Device().calls.clear();
        RenderTexture::DiscardContents(nullptr, true, true);
        EXPECT_EQ(Count("DiscardContents"), 2u);
    }

    TEST_F(RenderTextureTest, TheBlitQuadFlipsItsTextureCoordinatesOnRequest)
    {
        for (bool flip : { false, true })
        {
            Device().immediateTexCoords.clear();
            DrawBlitQuad(Device(), nullptr, flip, 0.5f, 0.25f);
            const float bottom = flip ? 0.25f : 0.0f;
            const float top = flip ? 0.0f : 0.25f;
            // The corners run bottom left, top left, top right, bottom right. The limits 0.5 and
            // 0.25 are the largest u and v, and flipping exchanges only the two v values.
            const std::vector<std::vector<float>> expected = { { 0, bottom, 0 }, { 0, top, 0 }, { 0.5f, top, 0 }, { 0.5f, bottom, 0 } };
            EXPECT_EQ(Device().immediateTexCoords, expected) << flip;
        }
    }
}
