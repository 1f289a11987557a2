// The GL tests' shared context, error callback, console capture and counting lookup.
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

#include <gtest/gtest.h>

#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <cstdarg>
#include <cstdio>

#include "Classes/HeadlessGLContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Platform/Host/EGL/HostMasterContext.h"

namespace
{
    // File-wide because GL entry points and the console hook carry no pointer to a test. A fixture
    // therefore resets the counts before its test starts.
    GLCallCounts s_Counts;
    std::string s_Console;

    // Filled in by CountingLookup when the matching name is looked up; the counting functions
    // forward through these.
    PFNGLBINDTEXTUREPROC s_RealBindTexture = nullptr;
    PFNGLBINDBUFFERPROC s_RealBindBuffer = nullptr;
    PFNGLBINDBUFFERBASEPROC s_RealBindBufferBase = nullptr;
    PFNGLDELETEBUFFERSPROC s_RealDeleteBuffers = nullptr;

    // Counts and then forwards, so the GL state stays real and tests can query it.
    void GL_APIENTRY CountBindTexture(GLenum target, GLuint texture)
    {
        ++s_Counts.bindTexture;
        s_RealBindTexture(target, texture);
    }
    void GL_APIENTRY CountBindBuffer(GLenum target, GLuint buffer)
    {
        ++s_Counts.bindBuffer;
        // Binding name 0 is an unbind. The targets are kept in call order, so tests can see which
        // bindings were released.
        if (buffer == 0)
            s_Counts.unboundTargets.push_back(target);
        s_RealBindBuffer(target, buffer);
    }
    void GL_APIENTRY CountBindBufferBase(GLenum target, GLuint index, GLuint buffer)
    {
        ++s_Counts.bindBufferBase;
        if (buffer == 0)
            s_Counts.unboundBases.emplace_back(target, index);
        s_RealBindBufferBase(target, index, buffer);
    }
    void GL_APIENTRY CountDeleteBuffers(GLsizei n, const GLuint* buffers)
    {
        // Counts calls, not names: deleting three buffers in one call adds 1.
        ++s_Counts.deleteBuffers;
        s_RealDeleteBuffers(n, buffers);
    }
    // Stands in for glCompileShader and leaves the shader uncompiled.
    void GL_APIENTRY SkipCompile(GLuint)
    {
    }

    // The draw recorders note the entry point and the mode and forward nothing, so a draw needs no
    // valid program or buffers.
    void GL_APIENTRY RecordDrawArrays(GLenum mode, GLint, GLsizei) { s_Counts.draws.emplace_back("glDrawArrays", mode); }
    void GL_APIENTRY RecordDrawArraysInstanced(GLenum mode, GLint, GLsizei, GLsizei) { s_Counts.draws.emplace_back("glDrawArraysInstanced", mode); }
    void GL_APIENTRY RecordDrawElements(GLenum mode, GLsizei, GLenum, const void*) { s_Counts.draws.emplace_back("glDrawElements", mode); }
    void GL_APIENTRY RecordDrawElementsInstanced(GLenum mode, GLsizei, GLenum, const void*, GLsizei)
    {
        s_Counts.draws.emplace_back("glDrawElementsInstanced", mode);
    }
    void GL_APIENTRY RecordDrawElementsBaseVertex(GLenum mode, GLsizei, GLenum, const void*, GLint)
    {
        s_Counts.draws.emplace_back("glDrawElementsBaseVertex", mode);
    }
    void GL_APIENTRY RecordDrawElementsInstancedBaseVertex(GLenum mode, GLsizei, GLenum, const void*, GLsizei, GLint)
    {
        s_Counts.draws.emplace_back("glDrawElementsInstancedBaseVertex", mode);
    }

    // Errors of API calls only: a shader that does not compile is reported by the compiler source,
    // and the checks under test provoke those on purpose.
    void GL_APIENTRY FailOnGLError(GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
    {
        // ADD_FAILURE records the failure and carries on, so control returns normally to the
        // driver that called this.
        if (source == GL_DEBUG_SOURCE_API_KHR && type == GL_DEBUG_TYPE_ERROR_KHR)
            ADD_FAILURE() << "GL error: " << message;
    }

    int CaptureConsole(LogType, const char* format, va_list args)
    {
        char buffer[8192];
        // Truncates a single message to 8191 characters plus the terminator; the text collected
        // over several messages has no such limit.
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        s_Console += buffer;
        return 0;
    }
}

bool AcquireTestGLContext()
{
    // One attempt per process: the context is reused by later calls, and a failed creation is
    // remembered and not repeated.
    static void* s_Context = nullptr;
    static bool s_Tried = false;
    if (!s_Tried)
    {
        s_Tried = true;
        HeadlessGLConfig config;
        config.width = 64;
        config.height = 64;
        s_Context = CreateHeadlessGLESContext(3, config);
    }
    // The master context is requested on every call, even when the headless context exists
    // already, and both must succeed.
    return s_Context != nullptr && HostMasterContext::CreateMasterGraphicsContext(3);
}

// The order matters: a current context first, then old errors drained, then Init, and the callback
// last, because installing it needs the functions that Init looked up.
bool InitTestGLES(GLESEntryPoints& api, GraphicsCaps& caps, int level, GLESStartOptions options)
{
    if (!AcquireTestGLContext())
        return false;
    // An earlier test on the shared context already had its errors reported through the callback.
    auto drain = reinterpret_cast<PFNGLGETERRORPROC>(GetGLProcAddress("glGetError"));
    // glGetError hands out one recorded error at a time, hence the loop until none is left. The
    // function is fetched directly because the wrapper has no table before Init.
    while (drain != nullptr && drain() != GL_NO_ERROR)
    {
    }
    if (!api.Init(level, caps, options))
        return false;
    InstallGLErrorCallback(api);
    // Errors raised before the callback existed would otherwise go unseen.
    auto getError = reinterpret_cast<PFNGLGETERRORPROC>(api.GetFunction(kGLES_glGetError));
    // An error left by Init fails the test but still returns true, since the wrapper itself is
    // usable.
    EXPECT_EQ(getError(), GLenum(GL_NO_ERROR));
    return true;
}

void InstallGLErrorCallback(const GLESEntryPoints& api)
{
    auto control = reinterpret_cast<PFNGLDEBUGMESSAGECONTROLKHRPROC>(api.GetFunction(kGLES_glDebugMessageControl));
    auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKKHRPROC>(api.GetFunction(kGLES_glDebugMessageCallback));
    // A missing callback is a test failure, because GL errors would otherwise pass unnoticed.
    EXPECT_NE(callback, nullptr);
    if (callback != nullptr)
    {
        auto enable = reinterpret_cast<PFNGLENABLEPROC>(api.GetFunction(kGLES_glEnable));
        enable(GL_DEBUG_OUTPUT_KHR);
        // Synchronous output runs the callback inside the offending GL call, so the failure is
        // recorded while the test that caused it is still running.
        enable(GL_DEBUG_OUTPUT_SYNCHRONOUS_KHR);
        if (control != nullptr)
            control(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
        callback(FailOnGLError, nullptr);
    }
}

namespace
{
    // The functions whose calls AllCallsCountingLookup counts, by their prototypes.
#define COUNTED_GL_FUNCTIONS(X) \
    X(glActiveTexture) X(glBindBuffer) X(glBindBufferBase) X(glBindFramebuffer) X(glBindSampler) X(glBindTexture) \
    X(glBindVertexArray) X(glBlendEquationSeparate) X(glBlendFuncSeparate) X(glBufferData) X(glBufferSubData) \
    X(glClear) X(glColorMask) X(glCullFace) X(glDepthFunc) X(glDepthMask) X(glDisable) X(glDisableVertexAttribArray) \
    X(glDrawArrays) X(glDrawArraysInstanced) X(glDrawElements) X(glDrawElementsBaseVertex) X(glDrawElementsInstanced) \
    X(glEnable) X(glEnableVertexAttribArray) X(glFrontFace) X(glMapBufferRange) X(glPolygonOffset) X(glScissor) \
    X(glStencilFuncSeparate) X(glStencilMaskSeparate) X(glStencilOpSeparate) X(glTexParameteri) X(glUniform1fv) \
    X(glUniform1i) X(glUniform1iv) X(glUniform2fv) X(glUniform3fv) X(glUniform4fv) X(glUniform4iv) \
    X(glUniformMatrix3fv) X(glUniformMatrix4fv) X(glUnmapBuffer) X(glUseProgram) X(glVertexAttribIPointer) \
    X(glVertexAttribPointer) X(glViewport)

    // One slot per listed function, named after it, such as kCounted_glClear. The last entry is
    // the number of slots and sizes the table below.
    enum CountedSlot
    {
#define COUNTED_ENUM(name) kCounted_##name,
        COUNTED_GL_FUNCTIONS(COUNTED_ENUM)
#undef COUNTED_ENUM
        kCountedCount
    };
    GLESProc s_CountedReal[kCountedCount] = {};
    std::map<std::string, int> s_CallsByName;

    // Declared without a body: a type that is not a GL function pointer matches no specialisation
    // and does not compile.
    template <int Slot, typename F>
    struct CountedCall;
    // Takes the return and argument types from the function pointer type. Slot makes every
    // function distinct even where prototypes agree: glEnable and glDisable share one but get
    // separate Call functions.
    template <int Slot, typename R, typename... A>
    struct CountedCall<Slot, R(GL_APIENTRY*)(A...)>
    {
        static R GL_APIENTRY Call(A... args)
        {
            // Built from the same list as the enum, so index and name stay in step when the list
            // changes.
            static const char* const kNames[] = {
#define COUNTED_NAME(name) #name,
                COUNTED_GL_FUNCTIONS(COUNTED_NAME)
#undef COUNTED_NAME
            };
            ++s_CallsByName[kNames[Slot]];
            // The stored pointer is cast back to its own prototype before the call, and the result
            // is passed through.
            return reinterpret_cast<R(GL_APIENTRY*)(A...)>(s_CountedReal[Slot])(args...);
        }
    };
}

GLESProc AllCallsCountingLookup(const char* name)
{
    // Built on CountingLookup, so for glBindTexture both counters run: the call by name here, then
    // the one in GLCallCounts.
    GLESProc real = CountingLookup(name);
    std::string n = name;
    // Trims an extension suffix, so glBindVertexArrayOES is counted as glBindVertexArray.
    for (const char* suffix : {"EXT", "OES", "KHR"})
        if (n.size() > 3 && n.compare(n.size() - 3, 3, suffix) == 0)
            n.resize(n.size() - 3);
#define COUNTED_MATCH(fn) \
    if (n == #fn && real != nullptr) \
    { \
        s_CountedReal[kCounted_##fn] = real; \
        return reinterpret_cast<GLESProc>(&CountedCall<kCounted_##fn, decltype(&::fn)>::Call); \
    }
    // Expands to one test per listed function. A null lookup is not wrapped, so the caller still
    // sees that the function is absent. Names that trim to the same function share a slot, and the
    // latest successful lookup fills it.
    COUNTED_GL_FUNCTIONS(COUNTED_MATCH)
#undef COUNTED_MATCH
    return real;
}

const std::map<std::string, int>& GetGLCallsByName()
{
    return s_CallsByName;
}

void ResetGLCallsByName()
{
    // Clears the counts but keeps the stored function pointers, so tables already handed out go on
    // working.
    s_CallsByName.clear();
}

GLCallCounts& GetGLCallCounts()
{
    return s_Counts;
}

GLESProc CountingLookup(const char* name)
{
    GLESProc real = GetGLProcAddress(name);
    const std::string n = name;
    if (n == "glBindTexture")
    {
        s_RealBindTexture = reinterpret_cast<PFNGLBINDTEXTUREPROC>(real);
        return reinterpret_cast<GLESProc>(&CountBindTexture);
    }
    if (n == "glBindBuffer")
    {
        s_RealBindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(real);
        return reinterpret_cast<GLESProc>(&CountBindBuffer);
    }
    if (n == "glBindBufferBase")
    {
        s_RealBindBufferBase = reinterpret_cast<PFNGLBINDBUFFERBASEPROC>(real);
        return reinterpret_cast<GLESProc>(&CountBindBufferBase);
    }
    if (n == "glDeleteBuffers")
    {
        s_RealDeleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(real);
        return reinterpret_cast<GLESProc>(&CountDeleteBuffers);
    }
    return real;
}

// Draw names are answered without asking the driver, so every variant is available to the wrapper.
// Other names keep their counting behaviour.
GLESProc DrawRecordingLookup(const char* name)
{
    const std::string n = name;
    if (n == "glDrawArrays")
        return reinterpret_cast<GLESProc>(&RecordDrawArrays);
    if (n == "glDrawArraysInstanced")
        return reinterpret_cast<GLESProc>(&RecordDrawArraysInstanced);
    if (n == "glDrawElements")
        return reinterpret_cast<GLESProc>(&RecordDrawElements);
    if (n == "glDrawElementsInstanced")
        return reinterpret_cast<GLESProc>(&RecordDrawElementsInstanced);
    if (n == "glDrawElementsBaseVertex")
        return reinterpret_cast<GLESProc>(&RecordDrawElementsBaseVertex);
    if (n == "glDrawElementsInstancedBaseVertex")
        return reinterpret_cast<GLESProc>(&RecordDrawElementsInstancedBaseVertex);
    return CountingLookup(name);
}

GLESProc NoCompileLookup(const char* name)
{
    if (std::string(name) == "glCompileShader")
        return reinterpret_cast<GLESProc>(&SkipCompile);
    return CountingLookup(name);
}

// All captures share one buffer, so starting a new one discards the text of the previous one.
ConsoleCapture::ConsoleCapture()
{
    s_Console.clear();
    SetConsolePrintHook(CaptureConsole);
}

ConsoleCapture::~ConsoleCapture()
{
    // Removes the hook instead of restoring an earlier one, so captures must not be nested: the
    // end of an inner one would also stop the outer.
    SetConsolePrintHook(nullptr);
}

// Returns the shared buffer itself, so a reference held by a test also shows text that arrives
// later.
const std::string& ConsoleCapture::Text() const
{
    return s_Console;
}

void ConsoleCapture::Clear()
{
    s_Console.clear();
}
