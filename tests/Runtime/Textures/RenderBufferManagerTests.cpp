// The temporary render-texture pool on the recording device: reuse of the same object with a reset
// sampler, matching on every parameter with the oldest release first, sizes relative to the current
// camera, refused requests and releases, collection by age, failed creations and clean-up.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Textures/TextureTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Drives a RenderBufferManager built afresh for each fixture test through takes, releases and
    // collections, and reads the outcome from its taken and free counts, from object identity and
    // from the calls stored by the recording device. The pool measures age in GarbageCollect
    // calls, not in clock time, so the tests age a free texture by collecting repeatedly.
    // Camera-relative sizes come through a process-wide hook, which SetUp points at CameraRect and
    // TearDown resets; s_HasCamera decides whether that hook reports a camera. The last test works
    // on the global instance instead of the fixture's manager.
    bool s_HasCamera = false;
    // The rectangle is filled in either case, so the return value alone says whether there is a
    // camera.
    bool CameraRect(RectInt& rect)
    {
        rect = RectInt { 0, 0, 640, 480 };
        return s_HasCamera;
    }

    class RenderBufferManagerTest : public TextureDeviceTest
    {
    protected:
        void SetUp() override
        {
            TextureDeviceTest::SetUp();
            GraphicsCaps& caps = Caps();
            caps.hasRenderToTexture = true;
            caps.maxRenderTextureSize = 4096;
            caps.npotRenderTextures = 2;
            caps.hasCubeRenderTextures = true;
            caps.hasMSAARenderTargets = true;
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            RenderTextureCameraHooks hooks;
            hooks.getCurrentCameraPixelRect = &CameraRect;
            SetRenderTextureCameraHooks(hooks);
            // The flag is static and would otherwise carry over from the test before.
            s_HasCamera = false;
            m_Manager = new RenderBufferManager();
        }

        void TearDown() override
        {
            // The pooled textures go while the device still exists; the base tear-down must stay
            // last.
            m_Manager->Cleanup();
            delete m_Manager;
            SetRenderTextureCameraHooks(RenderTextureCameraHooks());
            TextureDeviceTest::TearDown();
        }

        // Fixes the depth and colour formats, so requests made here differ only in size, flags and
        // sample count. A test that varies the depth format calls the pool directly.
        RenderTexture* Get(int32_t width, int32_t height, uint32_t flags = 0, int32_t antiAliasing = 1)
        {
            return m_Manager->GetTempBuffer(width, height, kDepthFormat24, kRTFormatARGB32, flags, 0, antiAliasing);
        }

        RenderBufferManager* m_Manager = nullptr;
    };

    TEST_F(RenderBufferManagerTest, AReleasedTextureIsHandedOutAgainWithItsSamplerReset)
    {
        RenderTexture* first = Get(256, 128);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsCreated());
        EXPECT_STREQ(first->GetName(), "TempBuffer 1 256x128");
        EXPECT_EQ(first->GetHideFlags(), 61u);
        EXPECT_EQ(m_Manager->GetTakenCount(), 1u);
        // These three values differ from what a fresh request gets, so the checks after the second
        // Get show a real reset.
        first->SetWrapMode(kTexWrapRepeat);
        first->SetAnisoLevel(9);
        first->SetFilterMode(kTexFilterTrilinear);
        m_Manager->ReleaseTempBuffer(first);
        EXPECT_EQ(m_Manager->GetFreeCount(), 1u);
        EXPECT_TRUE(first->IsCreated()) << "a free texture keeps its surfaces";

        const size_t surfaces = Device().CallsNamed("CreateRenderColorSurface").size();
        RenderTexture* again = Get(256, 128);
        EXPECT_EQ(again, first);
        EXPECT_EQ(Device().CallsNamed("CreateRenderColorSurface").size(), surfaces);
        EXPECT_EQ(again->GetSettings().m_WrapMode, kTexWrapClamp);
        EXPECT_EQ(again->GetSettings().m_Aniso, 0);
        EXPECT_EQ(again->GetSettings().m_FilterMode, kTexFilterBilinear);
        EXPECT_EQ(m_Manager->GetFreeCount(), 0u);

        // Reused with flag 2, its contents are discarded.
        m_Manager->ReleaseTempBuffer(again);
        // Drops the calls recorded so far, so the two DiscardContents calls counted below belong
        // to the reuse alone.
        Device().calls.clear();
        EXPECT_EQ(Get(256, 128, kTempBufferDontCreate), first);
        EXPECT_EQ(Device().CallsNamed("DiscardContents").size(), 2u);
    }

    TEST_F(RenderBufferManagerTest, MatchingTakesEveryParameterAndTheOldestReleaseFirst)
    {
        RenderTexture* single = Get(64, 64);
        m_Manager->ReleaseTempBuffer(single);
        // The free texture agrees in size and formats; only the sample count here, and only the
        // flag in the next request, rules it out.
        RenderTexture* multisampled = Get(64, 64, 0, 2);
        RenderTexture* optioned = Get(64, 64, kTempBufferDepthSurfaceOption);
        EXPECT_NE(multisampled, single);
        EXPECT_NE(optioned, single);
        EXPECT_TRUE(optioned->GetDepthSurfaceOption());
        EXPECT_EQ(m_Manager->GetFreeCount(), 1u) << "the first stays free";
        RenderTexture* otherDepth = m_Manager->GetTempBuffer(64, 64, kDepthFormat16, kRTFormatARGB32, 0, 0, 1);
        EXPECT_NE(otherDepth, single);

        // Two of one description released in frames 3 and 5 come back in that order.
        RenderTexture* a = Get(32, 32);
        RenderTexture* b = Get(32, 32);
        // Each collection advances the pool's frame by one. Three calls put the release of a in
        // frame 3 and two more put that of b in frame 5; the limit of 15 is high enough that
        // nothing is destroyed meanwhile.
        m_Manager->GarbageCollect(15);
        m_Manager->GarbageCollect(15);
        m_Manager->GarbageCollect(15);
        m_Manager->ReleaseTempBuffer(a);
        m_Manager->GarbageCollect(15);
        m_Manager->GarbageCollect(15);
        m_Manager->ReleaseTempBuffer(b);
        EXPECT_EQ(Get(32, 32), a);
        EXPECT_EQ(Get(32, 32), b);
    }

    TEST_F(RenderBufferManagerTest, RelativeSizesFollowTheCurrentCameraAndBadRequestsGetNothing)
    {
        EXPECT_EQ(Get(-1, -1), nullptr) << "no current camera";
        s_HasCamera = true;
        struct Case
        {
            int32_t width, height, expectedWidth, expectedHeight;
        };
        // A size of -1 is the full camera rectangle and -2 is half of it, so 640x480 gives
        // 320x240. In the last case the zero width makes the whole request camera-relative, and
        // the height of 256 is ignored.
        const Case cases[] = { { -1, -1, 640, 480 }, { -2, -2, 320, 240 }, { 0, 256, 640, 480 } };
        for (const Case& c : cases)
        {
            RenderTexture* texture = Get(c.width, c.height);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetWidth(), c.expectedWidth);
            EXPECT_EQ(texture->GetHeight(), c.expectedHeight);
        }
        EXPECT_EQ(Get(-1, -1, kTempBufferCubeMap), nullptr);
        // Each of these breaks one rule: 64x32 is not square, 48x48 is square but no power of two,
        // and 3 in the request after them is no valid sample count.
        EXPECT_EQ(Get(64, 32, kTempBufferCubeMap), nullptr);
        EXPECT_EQ(Get(48, 48, kTempBufferCubeMap), nullptr);
        EXPECT_EQ(Get(64, 64, 0, 3), nullptr);
        RenderTexture* cube = Get(64, 64, kTempBufferCubeMap);
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->GetDimension(), kTexDimCube);

        // Releasing what is not a taken temporary is refused, the second release too.
        RenderTexture* texture = Get(16, 16);
        m_Manager->ReleaseTempBuffer(nullptr);
        m_Manager->ReleaseTempBuffer(texture);
        LogCapture log;
        // A second entry for the same texture would let the pool lend it to two holders at once,
        // so the free count must stay at 1.
        m_Manager->ReleaseTempBuffer(texture);
        EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
        EXPECT_EQ(m_Manager->GetFreeCount(), 1u);
    }

    TEST_F(RenderBufferManagerTest, AFreeTextureIsDestroyedOnTheSixteenthCollectionAfterItsRelease)
    {
        RenderTexture* texture = Get(128, 128);
        // The ID is kept because the pointer dangles once the pool destroys the texture; looking
        // the ID up then gives null.
        const int32_t id = texture->GetInstanceID();
        m_Manager->ReleaseTempBuffer(texture);
        // The age must exceed the limit: after 15 collections it equals 15 and the texture stays,
        // and the sixteenth call makes it 16.
        for (int frame = 1; frame <= 15; ++frame)
        {
            m_Manager->GarbageCollect(15);
            ASSERT_NE(Object::IDToPointer(id), nullptr) << frame;
        }
        m_Manager->GarbageCollect(15);
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        EXPECT_EQ(m_Manager->GetFreeCount(), 0u);

        // A texture destroyed by someone else leaves a stale entry that is never matched.
        RenderTexture* stale = Get(8, 8);
        m_Manager->ReleaseTempBuffer(stale);
        DestroySingleObject(stale);
        // The new texture is not compared with the stale pointer, since an allocator may reuse the
        // address. The free count of 1 shows instead that the stale entry was passed over.
        RenderTexture* fresh = Get(8, 8);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(m_Manager->GetFreeCount(), 1u);
        // With a limit of 0 a single collection after the release is enough to drop the entry.
        m_Manager->GarbageCollect(0);
        EXPECT_EQ(m_Manager->GetFreeCount(), 0u);
    }

    TEST_F(RenderBufferManagerTest, ATemporaryThatCannotBeCreatedIsDestroyedAndNotHandedOut)
    {
        Caps().supportsRenderTextureFormat[kRTFormatARGB32] = false;
        std::vector<Object*> before;
        // Comparing the number of live render textures before and after shows that the failed one
        // was destroyed, not just withheld.
        Object::FindObjectsOfType(RenderTexture::kClassID, before, false);
        LogCapture log;
        EXPECT_EQ(Get(64, 64), nullptr);
        EXPECT_TRUE(log.Contains("RenderTexture.Create failed: format unsupported."));
        std::vector<Object*> after;
        Object::FindObjectsOfType(RenderTexture::kClassID, after, false);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(m_Manager->GetTakenCount(), 0u);
        // Asked not to create, it is handed out and made on first use.
        RenderTexture* deferred = Get(64, 64, kTempBufferDontCreate);
        ASSERT_NE(deferred, nullptr);
        EXPECT_FALSE(deferred->IsCreated());
    }

    TEST_F(RenderBufferManagerTest, CleanupDestroysTakenAndFreeTextures)
    {
        const int32_t taken = Get(16, 16)->GetInstanceID();
        RenderTexture* free = Get(32, 32);
        const int32_t freeID = free->GetInstanceID();
        m_Manager->ReleaseTempBuffer(free);
        // TearDown calls Cleanup once more, so it must also cope with an emptied pool.
        m_Manager->Cleanup();
        EXPECT_EQ(Object::IDToPointer(taken), nullptr);
        EXPECT_EQ(Object::IDToPointer(freeID), nullptr);
        EXPECT_EQ(m_Manager->GetTakenCount(), 0u);
        EXPECT_EQ(m_Manager->GetFreeCount(), 0u);
    }

    TEST(RenderBufferManagerInstanceTest, ExistsBetweenInitializeAndCleanup)
    {
        // Needs the global instance to be absent at the start, so a test that initialises it
        // elsewhere must also clean it up.
        ASSERT_EQ(GetRenderBufferManagerPtr(), nullptr);
        RenderBufferManager::InitializeClass();
        RenderBufferManager* manager = GetRenderBufferManagerPtr();
        ASSERT_NE(manager, nullptr);
        RenderBufferManager::InitializeClass();
        EXPECT_EQ(GetRenderBufferManagerPtr(), manager) << "a second initialisation keeps the first";
        EXPECT_EQ(&GetRenderBufferManager(), manager);
        RenderBufferManager::CleanupClass();
        EXPECT_EQ(GetRenderBufferManagerPtr(), nullptr);
    }
}
