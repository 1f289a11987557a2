// A display surface on Mesa (llvmpipe): the present path of a 4-sample 1920 x 1080 frame (resolve,
// copy to the layer's drawable, swap) beside a bare resolve blit of the same size; and a rebuild of the
// target and depth buffer beside making the same GL objects directly.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>

#include "Classes/Orvix/DisplayManager.h"
#include "Classes/Orvix/GlesHelper.h"
#include "Platform/Host/EGL/HostEAGL.h"
#include "Platform/Host/EGL/HostEGL.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // The layer, the screen and both renderbuffers of the bare blit take this size, so the two
    // present benchmarks each move 1920 * 1080 = 2,073,600 pixels a pass.
    const int kWidth = 1920;
    const int kHeight = 1080;

    // Holds what must outlive GetDisplay: the display manager is given the addresses of screen and
    // view, and view points at layer. The one instance therefore stays on the heap for the rest of
    // the run.
    struct Display
    {
        HostEAGLContext* context = nullptr;
        GLESEntryPoints api;
        GraphicsCaps caps;
        HostScreen screen;
        std::unique_ptr<HostEAGLLayer> layer;
        DisplayView view;
    };
    // Kept outside Display so that the mainContext hook, a lambda that captures nothing, can
    // return it.
    HostEAGLContext* s_Context = nullptr;

    // One context and main display for the run; null without EGL.
    Display* GetDisplay()
    {
        static Display* s_Display = nullptr;
        // Tells "not tried yet" from "tried and failed": after a failure s_Display stays null, and
        // later callers get that null at once instead of a second set-up.
        static bool s_Tried = false;
        if (s_Tried)
            return s_Display;
        s_Tried = true;
        if (!HostEGL::OpenDisplay())
            return nullptr;
        Display* display = new Display();
        display->context = s_Context = HostEAGLContext::Create(3, nullptr);
        // The order matters: the context must exist before it is made current, and be current
        // before the entry points are initialised against it. The || chain stops at the first step
        // that fails.
        if (display->context == nullptr || !HostEAGLContext::SetCurrent(display->context) ||
            !display->api.Init(3, display->caps, GLESStartOptions()))
            return nullptr;
        InitRenderingGLES(3);
        DisplayEngineHooks hooks;
        hooks.selectedAPI = [] { return 3; };
        hooks.mainContext = [] { return s_Context; };
        // The hooks go in before DisplayManager::Initialize and CreateWithView, so the display
        // code can already ask for the API and the context while it builds the main display.
        SetDisplayEngineHooks(hooks);
        display->screen.widthPoints = kWidth;
        display->screen.heightPoints = kHeight;
        DisplayManager::Initialize({&display->screen});
        display->layer.reset(new HostEAGLLayer(kWidth, kHeight, 1.0f));
        display->view.layer = display->layer.get();
        DisplayManager::Instance()->MainDisplay()->CreateWithView(&display->view);
        // Assigned last, so a non-null result means that the whole set-up has been run through.
        s_Display = display;
        return s_Display;
    }

    // Call it only after GetDisplay has returned non-null, since that is what initialises the
    // manager.
    DisplayConnection& Main()
    {
        return *DisplayManager::Instance()->MainDisplay();
    }

    void BM_Ours_PresentMultisampledFrame(benchmark::State& state)
    {
        Display* display = GetDisplay();
        if (display == nullptr)
        {
            state.SkipWithError("no EGL display");
            return;
        }
        RenderingSurfaceParams params = {4, -1, -1, 0, 0, 0};
        // Done before the loop, so the making of the 4-sample target is not part of the measured
        // present.
        Main().RecreateSurface(params);
        for (auto _ : state)
        {
            Main().Present();
            // Waits until GL has carried out the frame; without it the loop could time little more
            // than the queuing of commands.
            glFinish();
        }
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_Ours_PresentMultisampledFrame)->Unit(benchmark::kMillisecond);

    void BM_Peer_BareResolveBlit(benchmark::State& state)
    {
        // The benchmark uses plain GL calls, but still needs this for the current context and for
        // the api used in the clean-up.
        Display* display = GetDisplay();
        if (display == nullptr)
        {
            state.SkipWithError("no EGL display");
            return;
        }
        GLuint renderbuffers[2], framebuffers[2];
        glGenRenderbuffers(2, renderbuffers);
        glGenFramebuffers(2, framebuffers);
        for (int i = 0; i < 2; ++i)
        {
            glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[i]);
            // Index 0 gets 4 samples and index 1 gets none, so a blit from the first to the second
            // is a resolve. Both share one format and size, which OpenGL ES 3.0 requires when the
            // source is multisampled.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, i == 0 ? 4 : 0, GL_RGBA8, kWidth, kHeight);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[i]);
        }
        // Binding GL_FRAMEBUFFER in the loop above set the read and draw targets together, leaving
        // both on framebuffers[1]; here they are split into source and destination.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
        for (auto _ : state)
        {
            glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glFinish();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The plain GL binds went past display->api, so the draw and read bindings are reset
        // through it as well before the framebuffers are deleted.
        display->api.BindFramebuffer(kGLESFramebufferDraw, 0);
        display->api.BindFramebuffer(kGLESFramebufferRead, 0);
        glDeleteFramebuffers(2, framebuffers);
        glDeleteRenderbuffers(2, renderbuffers);
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_Peer_BareResolveBlit)->Unit(benchmark::kMillisecond);

    // Two target sizes in turn: each pass re-makes the target, the depth buffer and the engine surfaces.
    void BM_Ours_RebuildTargetAndDepth(benchmark::State& state)
    {
        if (GetDisplay() == nullptr)
        {
            state.SkipWithError("no EGL display");
            return;
        }
        int pass = 0;
        for (auto _ : state)
        {
            // The width alternates 640, 641, 640 and so on, so no two passes in a row ask for the
            // same size.
            RenderingSurfaceParams params = {0, 640 + (pass++ & 1), 360, 0, 0, 0};
            Main().RecreateSurface(params);
        }
        // Unlike the present benchmarks, the wait comes after the loop: a pass is charged for
        // making the objects, not for a full drain of the GL queue. The direct version below does
        // the same.
        glFinish();
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_Ours_RebuildTargetAndDepth)->Unit(benchmark::kMicrosecond);

    void BM_Peer_MakeTargetAndDepthDirectly(benchmark::State& state)
    {
        Display* display = GetDisplay();
        if (display == nullptr)
        {
            state.SkipWithError("no EGL display");
            return;
        }
        GLuint texture = 0, framebuffer = 0, depth = 0;
        int pass = 0;
        for (auto _ : state)
        {
            // On the first pass all three names are 0, which the glDelete calls ignore. Deleting
            // at the start makes each later pass a replacement, and leaves the last set to the
            // clean-up below.
            glDeleteTextures(1, &texture);
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &depth);
            const int width = 640 + (pass++ & 1);
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            // The default minifying filter expects mipmaps; with only level 0 supplied, the
            // texture would be incomplete for sampling.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, 360, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glGenFramebuffers(1, &framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, 360);
            // One packed renderbuffer serves as both depth and stencil, so it is attached twice.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
            // Asking for the status makes the driver validate the attachments within the timed
            // pass; DoNotOptimize keeps the otherwise unused result.
            benchmark::DoNotOptimize(glCheckFramebufferStatus(GL_FRAMEBUFFER));
        }
        glFinish();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        display->api.BindFramebuffer(kGLESFramebufferDraw, 0);
        display->api.BindTextureOnActiveUnit(0, 2);
        glDeleteTextures(1, &texture);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depth);
        state.SetItemsProcessed(state.iterations());
    }
    BENCHMARK(BM_Peer_MakeTargetAndDepthDirectly)->Unit(benchmark::kMicrosecond);
}
