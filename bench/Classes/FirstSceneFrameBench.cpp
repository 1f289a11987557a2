// The engine's frame on the first scene (the camera and the textured cube, written by the default-data
// builder) and on variants with 100 and 1,000 cubes, in the headless player on Mesa's OpenGL ES 3,
// beside a hand-written GLES loop that draws the same meshes with the same program text, texture,
// uniforms and state (the main display's sample count included): one glDrawElements per cube, the
// same clear, the frame resolved into the pbuffer and presented, glFinish in both; and the same
// engine frame on the null device (the engine's own share of the frame).
// The engine starts once per process, so this binary has its own main: the player program runs, and
// its third frame runs the benchmarks before the quit. The null-device frames run in a second process
// of this binary (in batch mode, whose device is the null one), started at the end of the first.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/EngineEntryPoints.h"
#include "Classes/HeadlessGLContext.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Classes/PlayerProgram.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Clone/CloneObject.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Support/BuildPaths.h"
#include "tools/DefaultData/FirstScene.h"
#include "tools/DefaultData/UnlitTextureShader.h"

extern char** environ;

#define GL(name) reinterpret_cast<decltype(&::name)>(GetGLESEntryPoints()->GetFunction(kGLES_##name))

namespace
{
    const int kWidth = 640;
    const int kHeight = 360;

    EngineEntryPoints s_Engine;
    int s_Passes = 0;
    std::vector<GameObject*> s_Clones;

    Transform* Cube()
    {
        return Transform::FindByPath("/TexturedCube");
    }

    Camera* MainCamera()
    {
        Transform* transform = Transform::FindByPath("/Main Camera");
        return transform != nullptr ? static_cast<Camera*>(transform->GetGameObject().FindComponentExact(Camera::kClassID)) : nullptr;
    }

    // The cubes of a variant: the scene's own and clones on a grid in front of the camera.
    Vector3f GridPosition(int index)
    {
        return Vector3f(float(index % 10) * 0.8f - 3.6f, float((index / 10) % 10) * 0.5f - 1.5f, float(index / 100) * 1.5f);
    }

    void SetCubeCount(int count)
    {
        for (GameObject* clone : s_Clones)
            DestroyObjectImmediately(clone);
        s_Clones.clear();
        Transform* cube = Cube();
        if (cube == nullptr)
            return;
        for (int i = 1; i < count; ++i)
        {
            Transform* clone = static_cast<Transform*>(CloneObject(cube));
            if (clone == nullptr)
                return;
            clone->SetPosition(GridPosition(i));
            s_Clones.push_back(&clone->GetGameObject());
        }
    }

    void Finish()
    {
        GL(glFinish)();
    }

    void BM_FirstSceneFrame_Orvix(benchmark::State& state)
    {
        SetCubeCount(int(state.range(0)));
        // One frame first, so that the clones' renderers are in the scene.
        s_Engine.playerLoopOnce(false);
        for (auto _ : state)
        {
            s_Engine.playerLoopOnce(false);
            Finish();
        }
        SetCubeCount(1);
    }

    // The hand-written side: the shader text's ES 3 programs, the cube's vertices and indices from
    // the loaded mesh, the texture file decoded and uploaded point-filtered, an off-screen target of
    // the screen's size.
    struct HandScene
    {
        GLuint program = 0;
        GLint mvp = -1;
        GLint st = -1;
        GLuint vao = 0, buffers[2] = {};
        GLuint texture = 0;
        // Drawn into with the main display's sample count, resolved into the pbuffer's framebuffer.
        GLuint framebuffer = 0, renderbuffers[2] = {};
        GLsizei samples = 0;
        GLsizei indexCount = 0;
        bool ready = false;
    };

    std::string Between(const std::string& text, const std::string& from, const std::string& to, size_t start = 0)
    {
        const size_t a = text.find(from, start);
        if (a == std::string::npos)
            return std::string();
        const size_t b = text.find(to, a + from.size());
        return b == std::string::npos ? std::string() : text.substr(a + from.size(), b - a - from.size());
    }

    GLuint Compile(GLenum kind, const std::string& source)
    {
        const GLuint shader = GL(glCreateShader)(kind);
        const char* text = source.c_str();
        GL(glShaderSource)(shader, 1, &text, nullptr);
        GL(glCompileShader)(shader);
        GLint ok = 0;
        GL(glGetShaderiv)(shader, GL_COMPILE_STATUS, &ok);
        return ok ? shader : 0;
    }

    HandScene& Hand()
    {
        static HandScene s_Scene;
        if (s_Scene.ready)
            return s_Scene;
        HandScene& scene = s_Scene;
        const std::string gles3 = Between(GetUnlitTextureShaderText(), "\"!!GLES3\n", "\" }");
        const GLuint vs = Compile(GL_VERTEX_SHADER, Between(gles3, "#ifdef VERTEX\n", "#endif\n"));
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, Between(gles3, "#ifdef FRAGMENT\n", "#endif\n"));
        if (vs == 0 || fs == 0)
            return scene;
        scene.program = GL(glCreateProgram)();
        GL(glAttachShader)(scene.program, vs);
        GL(glAttachShader)(scene.program, fs);
        GL(glBindAttribLocation)(scene.program, 0, "in_POSITION0");
        GL(glBindAttribLocation)(scene.program, 1, "in_TEXCOORD0");
        GL(glLinkProgram)(scene.program);
        scene.mvp = GL(glGetUniformLocation)(scene.program, "glstate_matrix_mvp");
        scene.st = GL(glGetUniformLocation)(scene.program, "_MainTex_ST");

        Mesh* mesh = static_cast<MeshFilter*>(Cube()->GetGameObject().FindComponentExact(MeshFilter::kClassID))->GetSharedMesh();
        const uint32_t vertexCount = mesh->GetVertexCount();
        std::vector<Vector3f> positions(vertexCount);
        std::vector<float> uvs(size_t(vertexCount) * 2);
        mesh->GetVertices(positions.data());
        mesh->GetUV(0, uvs.data(), 2);
        std::vector<float> vertices;
        for (uint32_t i = 0; i < vertexCount; ++i)
            vertices.insert(vertices.end(), { positions[i].x, positions[i].y, positions[i].z, uvs[i * 2], uvs[i * 2 + 1] });
        std::vector<int32_t> indices32;
        mesh->GetIndices(indices32, 0);
        const std::vector<uint16_t> indices(indices32.begin(), indices32.end());
        scene.indexCount = GLsizei(indices.size());
        GL(glGenVertexArrays)(1, &scene.vao);
        GL(glBindVertexArray)(scene.vao);
        GL(glGenBuffers)(2, scene.buffers);
        GL(glBindBuffer)(GL_ARRAY_BUFFER, scene.buffers[0]);
        GL(glBufferData)(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        GL(glBindBuffer)(GL_ELEMENT_ARRAY_BUFFER, scene.buffers[1]);
        GL(glBufferData)(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
        GL(glEnableVertexAttribArray)(0);
        GL(glVertexAttribPointer)(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        GL(glEnableVertexAttribArray)(1);
        GL(glVertexAttribPointer)(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
        GL(glBindVertexArray)(0);

        FILE* file = std::fopen(GetFirstSceneTexturePath(), "rb");
        std::vector<uint8_t> bytes;
        if (file != nullptr)
        {
            uint8_t buffer[4096];
            for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
                bytes.insert(bytes.end(), buffer, buffer + read);
            std::fclose(file);
        }
        PngDecoder decoder;
        decoder.SetMemorySource(bytes.data(), bytes.size());
        std::vector<uint8_t> texels(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4);
        decoder.Decode(texels.data(), decoder.GetWidth() * 4, true, kTexFormatRGBA32);
        GL(glGenTextures)(1, &scene.texture);
        GL(glBindTexture)(GL_TEXTURE_2D, scene.texture);
        GL(glTexImage2D)(GL_TEXTURE_2D, 0, GL_RGBA8, decoder.GetWidth(), decoder.GetHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        GL(glGenerateMipmap)(GL_TEXTURE_2D);
        GL(glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        GL(glTexParameteri)(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        DisplayManager* displays = DisplayManager::Instance();
        const OrvixDisplaySurfaceBase* surface = displays != nullptr && displays->MainDisplay() != nullptr ? displays->MainDisplay()->Surface() : nullptr;
        scene.samples = surface != nullptr && surface->msaaSampleCount > 1 ? GLsizei(surface->msaaSampleCount) : 0;
        GL(glGenRenderbuffers)(2, scene.renderbuffers);
        GL(glBindRenderbuffer)(GL_RENDERBUFFER, scene.renderbuffers[0]);
        GL(glRenderbufferStorageMultisample)(GL_RENDERBUFFER, scene.samples, GL_RGBA8, kWidth, kHeight);
        GL(glBindRenderbuffer)(GL_RENDERBUFFER, scene.renderbuffers[1]);
        GL(glRenderbufferStorageMultisample)(GL_RENDERBUFFER, scene.samples, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        GL(glGenFramebuffers)(1, &scene.framebuffer);
        GetGLESEntryPoints()->BindFramebuffer(kGLESFramebufferDraw, scene.framebuffer);
        GL(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene.renderbuffers[0]);
        GL(glFramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scene.renderbuffers[1]);
        const bool complete = GL(glCheckFramebufferStatus)(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        scene.ready = scene.mvp >= 0 && scene.indexCount > 0 && complete;
        return scene;
    }

    void BM_FirstSceneFrame_HandGLES(benchmark::State& state)
    {
        Camera* camera = MainCamera();
        if (camera == nullptr || Cube() == nullptr || !Hand().ready)
        {
            state.SkipWithError("the first scene or the hand-written program is missing");
            return;
        }
        HandScene& scene = Hand();
        const int count = int(state.range(0));
        std::vector<Matrix4x4f> objects(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            Transform& cube = *Cube();
            const Vector3f position = cube.GetPosition();
            if (i > 0)
                cube.SetPosition(GridPosition(i));
            objects[size_t(i)] = cube.GetLocalToWorldMatrix();
            cube.SetPosition(position);
        }
        const ColorRGBAf background = camera->GetBackgroundColor();
        GLESEntryPoints& api = *GetGLESEntryPoints();
        for (auto _ : state)
        {
            api.BindFramebuffer(kGLESFramebufferDraw, scene.framebuffer);
            GL(glViewport)(0, 0, kWidth, kHeight);
            GL(glDisable)(GL_BLEND);
            GL(glDisable)(GL_SCISSOR_TEST);
            GL(glEnable)(GL_DEPTH_TEST);
            GL(glDepthFunc)(GL_LEQUAL);
            GL(glDepthMask)(GL_TRUE);
            GL(glEnable)(GL_CULL_FACE);
            GL(glCullFace)(GL_BACK);
            GL(glFrontFace)(GL_CW);
            GL(glClearColor)(background.r, background.g, background.b, background.a);
            GL(glClearDepthf)(1.0f);
            GL(glClear)(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            GL(glUseProgram)(scene.program);
            GL(glActiveTexture)(GL_TEXTURE0);
            GL(glBindTexture)(GL_TEXTURE_2D, scene.texture);
            const float st[4] = { 1.0f, 1.0f, 0.0f, 0.0f };
            GL(glUniform4fv)(scene.st, 1, st);
            GL(glBindVertexArray)(scene.vao);
            // The camera's matrices are read each frame, as the engine's cull does.
            const Matrix4x4f& worldToClip = camera->GetWorldToClipMatrix();
            for (const Matrix4x4f& object : objects)
            {
                Matrix4x4f mvp = worldToClip;
                mvp.MultiplyInto(object);
                GL(glUniformMatrix4fv)(scene.mvp, 1, GL_FALSE, mvp.GetPtr());
                GL(glDrawElements)(GL_TRIANGLES, scene.indexCount, GL_UNSIGNED_SHORT, nullptr);
            }
            // The present: the frame resolved into the surface's own framebuffer, then swapped.
            api.BindFramebuffer(kGLESFramebufferRead, scene.framebuffer);
            api.BindFramebuffer(kGLESFramebufferDraw, 0);
            GL(glBlitFramebuffer)(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            PresentHeadlessFrame();
            Finish();
        }
        GL(glBindVertexArray)(0);
        // The engine's device finds its state changed behind its caches.
        GetGfxDevice().InvalidateState();
    }

    // Batch mode renders nothing itself; the frame here is the non-batch one on the null device.
    void BM_FirstSceneFrame_OrvixNullDevice(benchmark::State& state)
    {
        SetCubeCount(int(state.range(0)));
        PlayerLoop(false, true, nullptr);
        for (auto _ : state)
            PlayerLoop(false, true, nullptr);
        SetCubeCount(1);
    }

    const char kNullDeviceFlag[] = "--null-device";
    std::vector<std::string> s_BenchmarkArguments;

    // The second process: the same benchmark options, the null device's frames.
    void RunNullDeviceProcess()
    {
        std::vector<char*> argv;
        for (std::string& argument : s_BenchmarkArguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::fflush(stdout);
        pid_t pid = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
            return;
        int status = 0;
        waitpid(pid, &status, 0);
    }

    bool s_NullDevice = false;

    void RunBenchmarksInFrame(bool batchMode)
    {
        if (++s_Passes == 3)
        {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            if (!s_NullDevice)
                RunNullDeviceProcess();
            s_Engine.requestQuit();
        }
        s_Engine.playerLoopOnce(batchMode);
    }

    std::string s_Bundle;

    void RemoveBundle()
    {
        if (!s_Bundle.empty())
            std::system(("rm -rf '" + s_Bundle + "'").c_str());
    }

    bool WriteFirstSceneBundle(const std::string& bundle)
    {
        const std::string data = bundle + "/Data";
        const char* argv[] = { BuildPaths::kBuildDataPath, "--first-scene", data.c_str(), nullptr };
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            return false;
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
}

int main(int argc, char** argv)
{
    // The options as given, for the second process: its own flag after the program's name.
    s_BenchmarkArguments.assign(argv, argv + argc);
    s_NullDevice = argc > 1 && std::string(argv[1]) == kNullDeviceFlag;
    if (s_NullDevice)
    {
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    else
    {
        s_BenchmarkArguments.insert(s_BenchmarkArguments.begin() + 1, kNullDeviceFlag);
        // The second process writes a results file of its own beside the first's, which it would
        // otherwise replace.
        const std::string outFlag = "--benchmark_out=";
        for (std::string& argument : s_BenchmarkArguments)
            if (argument.rfind(outFlag, 0) == 0)
                argument += ".null-device";
    }
    if (s_NullDevice)
    {
        benchmark::RegisterBenchmark("BM_FirstSceneFrame_OrvixNullDevice", &BM_FirstSceneFrame_OrvixNullDevice)
            ->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
    }
    else
    {
        benchmark::RegisterBenchmark("BM_FirstSceneFrame_Orvix", &BM_FirstSceneFrame_Orvix)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_FirstSceneFrame_HandGLES", &BM_FirstSceneFrame_HandGLES)
            ->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char* tmp = std::getenv("TMPDIR");
    std::string bundle = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/orvix-first-scene-bench-XXXXXX";
    if (mkdtemp(bundle.data()) == nullptr)
        return 1;
    s_Bundle = bundle;
    std::atexit(&RemoveBundle);
    if (!WriteFirstSceneBundle(bundle))
    {
        std::fprintf(stderr, "the first scene's data folder could not be written\n");
        return 1;
    }
    s_Engine = GetEngineEntryPoints();
    EngineEntryPoints engine = s_Engine;
    engine.playerLoopOnce = &RunBenchmarksInFrame;
    std::string program = argv[0];
    std::vector<std::string> arguments = { program, "-headless", "-bundlePath", bundle, "-frames", "1000000" };
    if (s_NullDevice)
        arguments.push_back("-batchmode");
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    // The player's quit ends the process from inside the frame.
    return RunPlayerProgram(int(arguments.size()), pointers.data(), BuildPaths::kDefaultBundlePath, engine);
}
