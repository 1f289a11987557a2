// A frame of the default data's first scene presented in a window, two ways in one run: through the
// window's own OpenGL ES surface (the player's present: the frame onto the window surface, then
// eglSwapBuffers), and drawn into the layer's pbuffer, read back and copied into an SDL window's
// software surface (the way of a window that takes no EGL surface). The difference is the copy's
// cost. Both include the engine's frame and a glFinish. It needs a display (xvfb-run gives one);
// without one it says so and measures nothing.
// The engine starts once per process, so this binary has its own main: the player program runs in a
// window, and its third frame runs the benchmarks before the quit.
#include <benchmark/benchmark.h>

#include "bench/Support/BenchLogCheck.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/HeadlessDisplay.h"
#include "Classes/PlayerProgram.h"
#include "Platform/Host/SDL/SDLHost.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "tests/Support/BuildPaths.h"

namespace
{
    EngineEntryPoints s_Engine;
    int s_Passes = 0;

    void Finish()
    {
        reinterpret_cast<decltype(&::glFinish)>(GetGLESEntryPoints()->GetFunction(kGLES_glFinish))();
    }

    void BM_WindowFrame_WindowSurface(benchmark::State& state)
    {
        void* surface = nullptr;
        HostEAGLLayer::SwapFunction swap = nullptr;
        void* userData = nullptr;
        GetHeadlessWindowDrawable(surface, swap, userData);
        if (swap == nullptr)
        {
            state.SkipWithError("the window has no OpenGL ES surface of its own; only the copy can be measured");
            return;
        }
        for (auto _ : state)
        {
            s_Engine.playerLoopOnce(false);
            Finish();
        }
    }

    void BM_WindowFrame_PbufferCopy(benchmark::State& state)
    {
        // The main display presents into its layer's pbuffer for the measurement; a window of the
        // frame's size shows the copies.
        void* surface = nullptr;
        HostEAGLLayer::SwapFunction swap = nullptr;
        void* userData = nullptr;
        GetHeadlessWindowDrawable(surface, swap, userData);
        AttachHeadlessWindowDrawable(nullptr, nullptr, nullptr);
        s_Engine.playerLoopOnce(false);
        int width = 0, height = 0;
        ReadHeadlessDisplayPixels(width, height, nullptr, 0);
        std::vector<unsigned char> pixels(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4);
        SDLHost copyWindow;
        std::string why;
        if (pixels.empty() || !copyWindow.Open("Orvix copy", width, height, why))
        {
            AttachHeadlessWindowDrawable(surface, swap, userData);
            state.SkipWithError(("no window to copy the frame into: " + why).c_str());
            return;
        }
        for (auto _ : state)
        {
            s_Engine.playerLoopOnce(false);
            if (!ReadHeadlessDisplayPixels(width, height, pixels.data(), pixels.size()) ||
                !copyWindow.ShowPixels(pixels.data(), width, height, why))
            {
                state.SkipWithError(("the frame could not be copied into the window: " + why).c_str());
                break;
            }
            Finish();
        }
        copyWindow.Close();
        AttachHeadlessWindowDrawable(surface, swap, userData);
    }

    void RunBenchmarksInFrame(bool batchMode)
    {
        if (++s_Passes == 3)
        {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            s_Engine.requestQuit();
        }
        s_Engine.playerLoopOnce(batchMode);
    }
}

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("BM_WindowFrame/WindowSurface", &BM_WindowFrame_WindowSurface)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_WindowFrame/PbufferCopy", &BM_WindowFrame_PbufferCopy)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    BenchMarkLoggedErrors();
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!SDLHost::IsDisplayAvailable())
    {
        std::puts("BM_WindowFrame: skipped, no display to open a window on (neither DISPLAY, WAYLAND_DISPLAY nor SDL_VIDEODRIVER "
                  "is set); run it under xvfb-run");
        return 0;
    }
    s_Engine = GetEngineEntryPoints();
    EngineEntryPoints engine = s_Engine;
    engine.playerLoopOnce = &RunBenchmarksInFrame;
    std::string program = argv[0];
    std::vector<std::string> arguments = { program, "-frames", "1000000" };
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    // The player's quit ends the process from inside the frame.
    return RunPlayerProgram(int(arguments.size()), pointers.data(), BuildPaths::kDefaultBundlePath, engine);
}
