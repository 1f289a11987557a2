// The wrapper's state cache through a counting function table on a real context, the enumerations
// without a GL form, and the compile, link and framebuffer checks.
#include <gtest/gtest.h>

#include <GLES3/gl32.h>

#include <algorithm>

#include "Runtime/GfxDevice/GLES/GLESEnumTables.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Gives every test its own wrapper, and so its own cache, on a GL context that the whole
    // process shares. Objects and state a test leaves in GL outlive it, which is why the tests
    // delete what they create.
    class GLESStateCacheTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            GLESStartOptions options;
            options.lookup = CountingLookup;
            // Takes the console output of start-up; the hook is gone again when SetUp returns, so
            // a test can install its own capture.
            ConsoleCapture console;
            // FAIL leaves SetUp at once, and GoogleTest then does not run the test body.
            if (!InitTestGLES(api, caps, 2, options))
                FAIL() << "no OpenGL ES context on the EGL surfaceless display";
            // Start-up has already called GL through the counting table. Zeroing here lets the
            // tests expect exact numbers.
            GetGLCallCounts() = GLCallCounts();
        }

        GLESEntryPoints api;
        // Init receives this by reference and the wrapper keeps consulting it: tests change flags
        // here after start-up and expect the next call to follow them.
        GraphicsCaps caps;
    };
}

TEST_F(GLESStateCacheTest, BindingATextureTwiceCallsGLOnceUntilReset)
{
    int32_t texture = int32_t(api.GenTexture(2));
    GLCallCounts& counts = GetGLCallCounts();
    // The first bind reaches GL; the second finds the same texture cached for unit 3 and is
    // dropped, so the count stays at 1.
    api.BindTexture(3, uint32_t(texture), 2);
    api.BindTexture(3, uint32_t(texture), 2);
    EXPECT_EQ(counts.bindTexture, 1);
    // Another unit is another slot.
    api.BindTexture(4, uint32_t(texture), 2);
    EXPECT_EQ(counts.bindTexture, 2);

    api.ResetState();
    // Zeroed after the reset, so that binds made by the reset itself would not be counted.
    counts.bindTexture = 0;
    // The texture is the same as before, so a call here shows that the reset made the cache forget
    // unit 3.
    api.BindTexture(3, uint32_t(texture), 2);
    EXPECT_EQ(counts.bindTexture, 1);
    api.BindTexture(3, uint32_t(texture), 2);
    EXPECT_EQ(counts.bindTexture, 1);

    // Deleting unbinds it from every unit that holds it; the next bind of it is a real call again.
    api.DeleteGLTexture(texture);
    // The name is passed by reference and becomes -1, so the caller cannot go on using it by
    // mistake.
    EXPECT_EQ(texture, -1);
    EXPECT_EQ(api.GetBoundTexture(3), 0u);
}

TEST_F(GLESStateCacheTest, DeletingABufferUnbindsEveryBindingThatHoldsIt)
{
    const uint8_t bytes[256] = {};
    // A second buffer, bound on a neighbouring uniform slot, shows that the delete leaves
    // unrelated bindings alone.
    const uint32_t other = api.CreateBuffer(kGLESBufferArray, sizeof(bytes), bytes, GL_STATIC_DRAW);
    int32_t buffer = int32_t(api.CreateBuffer(kGLESBufferArray, sizeof(bytes), bytes, GL_STATIC_DRAW));
    api.BindElementArrayBuffer(uint32_t(buffer));
    api.BindUniformBuffer(3, uint32_t(buffer));
    api.BindUniformBuffer(4, other);
    api.BindShaderStorageBuffer(0, uint32_t(buffer));
    // Cleared so that bits found after the delete must have been set by it.
    api.VertexInputDirty() = 0;

    GLCallCounts& counts = GetGLCallCounts();
    // Assigns into the shared object, so the reference stays valid and the binds above drop out of
    // the counts.
    counts = GLCallCounts();
    api.DeleteBuffer(buffer);
    EXPECT_EQ(buffer, -1);
    EXPECT_EQ(counts.deleteBuffers, 1);
    // Searches the list instead of comparing it whole: unbinding further targets is tolerated,
    // missing the element array is not.
    EXPECT_NE(std::find(counts.unboundTargets.begin(), counts.unboundTargets.end(), unsigned(GL_ELEMENT_ARRAY_BUFFER)),
        counts.unboundTargets.end());
    // Compared as a whole and in order, uniform slot 3 before storage slot 0. An extra entry for
    // uniform slot 4, which holds the other buffer, would fail here.
    const std::vector<std::pair<unsigned, unsigned>> expectedBases = {{GL_UNIFORM_BUFFER, 3}, {GL_SHADER_STORAGE_BUFFER, 0}};
    EXPECT_EQ(counts.unboundBases, expectedBases);
    EXPECT_EQ(api.GetBufferBinding(kGLESBufferElementArray), 0u);
    EXPECT_EQ(api.GetUniformBufferBinding(3), 0u);
    EXPECT_EQ(api.GetUniformBufferBinding(4), other);
    EXPECT_EQ(api.GetShaderStorageBinding(0), 0u);
    // The deleted buffer may have fed vertex input, so the full set of vertex input bits has to be
    // raised again.
    EXPECT_EQ(api.VertexInputDirty(), uint32_t(GLESEntryPoints::kVertexInputDirtyBits));

    // Names 0 and -1 are ignored.
    int32_t none = 0, deleted = -1;
    api.DeleteBuffer(none);
    api.DeleteBuffer(deleted);
    EXPECT_EQ(counts.deleteBuffers, 1);
    // DeleteBuffer writes -1 to its argument, so the const name needs a copy.
    int32_t otherName = int32_t(other);
    api.DeleteBuffer(otherName);
}

TEST_F(GLESStateCacheTest, BuffersBindOnTheCopyTargetUnlessTargetsGoByKind)
{
    // BindBuffer returns the target it used. With the flag off, both kinds go to the copy-write
    // target, which is not part of vertex array state, so uploading index data does not disturb
    // the element-array binding.
    EXPECT_EQ(api.BindBuffer(0, kGLESBufferArray), uint32_t(GL_COPY_WRITE_BUFFER));
    EXPECT_EQ(api.BindBuffer(0, kGLESBufferElementArray), uint32_t(GL_COPY_WRITE_BUFFER));
    // Takes effect at the next call, without another Init.
    caps.gles.bufferTargetsByKind = true;
    EXPECT_EQ(api.BindBuffer(0, kGLESBufferElementArray), uint32_t(GL_ELEMENT_ARRAY_BUFFER));
    EXPECT_EQ(api.BindBuffer(0, kGLESBufferArray), uint32_t(GL_ARRAY_BUFFER));
}

TEST_F(GLESStateCacheTest, ValuesWithoutAGLFormAreSkippedAndReportedOnce)
{
    // Each value is reported once per process.
    ORVIX_TEST_IN_FRESH_PROCESS();
    LogCapture log;
    // Quads have no GL topology, dimension 1 no texture target: nothing reaches GL (the error
    // callback would fail the test on GL's complaint).
    api.DrawArrays(kPrimitiveQuads, 0, 4, 1);
    // The repeated draw is what tests the reporting: two skipped draws must leave one message.
    api.DrawArrays(kPrimitiveQuads, 0, 4, 1);
    GetGLCallCounts().bindTexture = 0;
    api.BindTexture(0, 0, 1);
    // Zero calls means the bind was dropped before the function table, not rejected by GL.
    EXPECT_EQ(GetGLCallCounts().bindTexture, 0);
    int reports = 0;
    // Counts matching messages, since a plain search could not tell one report from two.
    for (const std::string& message : log.Messages())
        reports += message.find("primitive topology 2 has no GL form") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(log.Contains("texture dimension 1 has no GL form"));
}

TEST_F(GLESStateCacheTest, FramebufferBindingsAndCapabilityMaskAreCached)
{
    // The result tells whether a bind was needed. Framebuffer 0 is already the draw binding after
    // start-up, so the answer is false.
    EXPECT_FALSE(api.BindFramebuffer(kGLESFramebufferDraw, 0));
    GLuint framebuffer = 0;
    reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(api.GetFunction(kGLES_glGenFramebuffers))(1, &framebuffer);
    // Read and draw bindings are cached apart: binding here for reading leaves the draw binding at
    // 0.
    EXPECT_TRUE(api.BindFramebuffer(kGLESFramebufferRead, framebuffer));
    EXPECT_EQ(api.GetFramebufferBinding(kGLESFramebufferDraw), 0u);
    int32_t name = int32_t(framebuffer);
    api.DeleteFramebuffer(name);
    // GL itself falls back to framebuffer 0 when a bound one is deleted, and the cache has to
    // follow, or a later bind of 0 would be judged by a stale name.
    EXPECT_EQ(api.GetFramebufferBinding(kGLESFramebufferRead), 0u);
    EXPECT_EQ(name, -1);

    // Asks GL directly, so that the cached mask and the real state are both checked.
    auto isEnabled = reinterpret_cast<PFNGLISENABLEDPROC>(api.GetFunction(kGLES_glIsEnabled));
    api.Enable(kGLESCapBlend);
    EXPECT_TRUE(api.IsEnabled(kGLESCapBlend));
    EXPECT_EQ(isEnabled(GL_BLEND), GL_TRUE);
    api.Disable(kGLESCapBlend);
    EXPECT_EQ(isEnabled(GL_BLEND), GL_FALSE);
    // GL's initial state has culling off, so this expects the wrapper's start-up to have turned it
    // on. Without that, the check after SetCullMode would prove nothing.
    EXPECT_EQ(isEnabled(GL_CULL_FACE), GL_TRUE);
    api.SetCullMode(0);
    EXPECT_EQ(isEnabled(GL_CULL_FACE), GL_FALSE);
}

TEST_F(GLESStateCacheTest, CompileFailuresPrintSourceStageAndLog)
{
    // The undeclared name makes the compiler fail and also gives a word to look for in the output.
    const char* broken = "precision mediump float;\nvoid main() { gl_FragColor = vec4(undefinedName); }\n";
    int32_t shader = int32_t(api.CreateShader(kGLESShaderFragment, broken));
    // Installed after CreateShader, so the text examined below comes from CheckShader alone.
    ConsoleCapture console;
    EXPECT_FALSE(api.CheckShader(shader));
    EXPECT_EQ(shader, -1);
    const std::string& text = console.Text();
    // The pieces must appear in this order. The undeclared name is listed twice because it has to
    // show up before the "failed compiling" line and again after the "GLSL error" heading.
    const char* const order[] = {"-------- Shader compilation failed\n", "undefinedName", "-------- failed compiling:\n",
        "fragment evaluation shader\n", "-------- GLSL error:\n\n", "undefinedName"};
    size_t at = 0;
    for (const char* piece : order)
    {
        at = text.find(piece, at);
        // Stops at the first missing piece, because npos is no usable start for the next search.
        ASSERT_NE(at, std::string::npos) << piece << " in\n" << text;
        // Moves past the start of this match, so the next search cannot find the same occurrence
        // again.
        at += 1;
    }
}

TEST_F(GLESStateCacheTest, LinkFailureUnbindsAndDeletesTheCurrentProgram)
{
    int32_t vs = int32_t(api.CreateShader(kGLESShaderVertex, "attribute vec4 p; varying vec4 v; void main() { v = p; gl_Position = p; }"));
    int32_t fs = int32_t(api.CreateShader(kGLESShaderFragment, "precision mediump float; varying vec4 v; void main() { gl_FragColor = v; }"));
    // Valid on its own, but it declares v as vec2 where the vertex shader writes a vec4. The
    // mismatch surfaces at link time, not at compile time.
    int32_t mismatched = int32_t(api.CreateShader(kGLESShaderFragment, "precision mediump float; varying vec2 v; void main() { gl_FragColor = v.xyxy; }"));
    ASSERT_TRUE(api.CheckShader(vs));
    ASSERT_TRUE(api.CheckShader(fs));
    ASSERT_TRUE(api.CheckShader(mismatched));
    int32_t program = int32_t(api.CreateGraphicsProgram(uint32_t(vs), 0, 0, 0, uint32_t(fs)));
    api.LinkProgram(uint32_t(program));
    // The first link has to succeed, because a program that did not link cannot be made current.
    ASSERT_TRUE(api.CheckProgram(program));
    // GL merely flags a current program for deletion and keeps it until it is no longer in use.
    // The failure path therefore has to unbind it as well as delete it.
    api.UseProgram(uint32_t(program));
    // Relinking the current program with a fragment stage whose inputs do not match fails.
    reinterpret_cast<PFNGLDETACHSHADERPROC>(GetGLProcAddress("glDetachShader"))(GLuint(program), GLuint(fs));
    // OpenGL ES accepts one shader per stage on a program, which is why the old fragment shader is
    // detached before this one is attached.
    reinterpret_cast<PFNGLATTACHSHADERPROC>(api.GetFunction(kGLES_glAttachShader))(GLuint(program), GLuint(mismatched));
    api.LinkProgram(uint32_t(program));
    LogCapture log;
    EXPECT_FALSE(api.CheckProgram(program));
    EXPECT_EQ(program, -1);
    // The cache must report no program, and the query below confirms the same of GL.
    EXPECT_EQ(api.GetCurrentProgram(), 0u);
    // Starts at -1, so a query that wrote nothing could not pass for program 0.
    GLint current = -1;
    reinterpret_cast<PFNGLGETINTEGERVPROC>(api.GetFunction(kGLES_glGetIntegerv))(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_TRUE(log.Contains("-------- GLSL link error: "));
    // Iterates over pointers because DeleteShader changes the variable it is given.
    for (int32_t* shader : {&vs, &fs, &mismatched})
        api.DeleteShader(*shader);
}

TEST_F(GLESStateCacheTest, IncompleteFramebufferAnswersFalseAndKeepsTheBinding)
{
    GLuint framebuffer = 0;
    // Generates a name without attaching anything to it, and a framebuffer with no attachments is
    // incomplete.
    reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(api.GetFunction(kGLES_glGenFramebuffers))(1, &framebuffer);
    const uint32_t before = api.GetFramebufferBinding(kGLESFramebufferDraw);
    ConsoleCapture console;
    LogCapture log;
    EXPECT_FALSE(api.CheckFramebufferStatus(framebuffer));
    // The status query works on a bound framebuffer, so any bind made for the check has to be
    // undone before it returns.
    EXPECT_EQ(api.GetFramebufferBinding(kGLESFramebufferDraw), before);
    // An incomplete framebuffer is an ordinary answer here: neither the console nor the log may
    // receive anything.
    EXPECT_TRUE(console.Text().empty());
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(api.CheckFramebufferStatus(0));
    int32_t name = int32_t(framebuffer);
    api.DeleteFramebuffer(name);
}

TEST_F(GLESStateCacheTest, ScaledBlitFromAMultisampledSourceResolvesFirstWithoutTheScaledExtension)
{
    auto gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(api.GetFunction(kGLES_glGenFramebuffers));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(api.GetFunction(kGLES_glFramebufferRenderbuffer));
    auto readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(api.GetFunction(kGLES_glReadPixels));
    struct Target
    {
        GLuint framebuffer = 0;
        int32_t renderbuffer = 0;
    };
    // Creates a framebuffer with one colour renderbuffer of the given sample count and side. It
    // leaves that framebuffer bound for drawing.
    auto make = [&](int samples, int side) {
        Target t;
        gen(1, &t.framebuffer);
        t.renderbuffer = int32_t(api.CreateRenderbuffer(samples, GL_RGBA8, side, side));
        // Must precede the attach call, which acts on whichever framebuffer is bound for drawing.
        api.BindFramebuffer(kGLESFramebufferDraw, t.framebuffer);
        attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, GLuint(t.renderbuffer));
        EXPECT_TRUE(api.CheckFramebufferStatus(t.framebuffer));
        return t;
    };
    // The temporary has the source's size because a multisample resolve cannot scale; the
    // destination is twice as wide and high.
    Target source = make(4, 16), temporary = make(1, 16), destination = make(1, 32);
    // The clear goes to the draw framebuffer, and the last make call left the destination bound
    // there.
    api.BindFramebuffer(kGLESFramebufferDraw, source.framebuffer);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    api.ClearBuffers(GL_COLOR_BUFFER_BIT, red, 1.0f, 0);
    // Back to 0, so the checks after the blit start from a known binding.
    api.BindFramebuffer(kGLESFramebufferDraw, 0);

    // A one-step scaled blit from a multisampled source is a GL error, which the error callback
    // would turn into a failure.
    caps.gles.hasScaledMultisampleBlit = false;
    GLESRect from, to;
    from.width = from.height = 16;
    to.width = to.height = 32;
    // With the flag off, the expected route is a 16 x 16 resolve from source into temporary, then
    // a scaled blit from there to the 32 x 32 destination.
    api.BlitFramebuffer(source.framebuffer, 3, destination.framebuffer, temporary.framebuffer, from, to, 0);
    EXPECT_EQ(api.GetFramebufferBinding(kGLESFramebufferDraw), 0u);
    EXPECT_EQ(api.GetFramebufferBinding(kGLESFramebufferRead), 0u);

    // Nothing else writes the temporary, so finding red in it proves that the resolve step took
    // place. Red in the destination proves the second step.
    for (GLuint framebuffer : {temporary.framebuffer, destination.framebuffer})
    {
        api.BindFramebuffer(kGLESFramebufferRead, framebuffer);
        uint8_t pixel[4] = {0, 0, 0, 0};
        // Pixel (7, 7) lies inside both sizes, 16 and 32, so one position serves both.
        readPixels(7, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255) << framebuffer;
        EXPECT_EQ(pixel[1], 0) << framebuffer;
    }
    api.BindFramebuffer(kGLESFramebufferRead, 0);
    for (Target* t : {&source, &temporary, &destination})
    {
        // The framebuffer name is unsigned in the struct, while DeleteFramebuffer wants a signed
        // variable to overwrite; the renderbuffer is stored signed already.
        int32_t name = int32_t(t->framebuffer);
        api.DeleteFramebuffer(name);
        api.DeleteRenderbuffer(t->renderbuffer);
    }
}

// Does without the fixture because it needs another lookup: the recording functions note the draw
// and do not pass it to the driver, so no program or buffers have to be set up.
TEST(GLESStateCache, DrawsPickTheirFunctionByBaseVertexInstancesAndTessellation)
{
    GLESEntryPoints api;
    GraphicsCaps caps;
    GLESStartOptions options;
    options.lookup = DrawRecordingLookup;
    {
        // The inner scope removes the console hook as soon as start-up is over.
        ConsoleCapture console;
        if (!InitTestGLES(api, caps, 2, options))
            FAIL() << "no OpenGL ES context on the EGL surfaceless display";
    }
    // Mesa's ES 3.2 context draws with a base vertex.
    caps.gles.hasBaseVertex = true;
    // One draw request, followed by the GL function and primitive mode it must end in.
    struct Case
    {
        bool elements;
        int topology, baseVertex, instances;
        bool tessellation;
        const char* function;
        unsigned mode;
    };
    // Instances above 1 choose the instanced form, and a non-zero base vertex the base-vertex
    // form. Topology 1 with base vertex 5 and 3 instances needs both. Tessellation overrides the
    // mode: topology 3 gives GL_LINES in the second row but GL_PATCHES with the flag set.
    const Case cases[] = {
        {true, 0, 0, 1, false, "glDrawElements", GL_TRIANGLES},
        {true, 3, 0, 2, false, "glDrawElementsInstanced", GL_LINES},
        {true, 0, 5, 1, false, "glDrawElementsBaseVertex", GL_TRIANGLES},
        {true, 1, 5, 3, false, "glDrawElementsInstancedBaseVertex", GL_TRIANGLE_STRIP},
        {false, 5, 0, 1, false, "glDrawArrays", GL_POINTS},
        {false, 4, 0, 4, false, "glDrawArraysInstanced", GL_LINE_STRIP},
        {false, 3, 0, 1, true, "glDrawArrays", GL_PATCHES},
        {true, 0, 0, 1, true, "glDrawElements", GL_PATCHES},
    };
    for (const Case& c : cases)
    {
        GetGLCallCounts().draws.clear();
        // The second argument is what tells later draws to use patches, so it is set again for
        // every row.
        api.UseProgram(0, c.tessellation);
        if (c.elements)
            api.DrawElements(c.topology, 0, 3, c.baseVertex, c.instances);
        else
            api.DrawArrays(c.topology, 0, 3, c.instances);
        // Fatal on purpose, as the next lines index the first entry.
        ASSERT_EQ(GetGLCallCounts().draws.size(), 1u) << c.function;
        EXPECT_EQ(GetGLCallCounts().draws[0].first, c.function);
        EXPECT_EQ(GetGLCallCounts().draws[0].second, c.mode) << c.function;
    }
    // Without the base-vertex capability the base vertex is not passed on.
    caps.gles.hasBaseVertex = false;
    GetGLCallCounts().draws.clear();
    api.UseProgram(0, false);
    // The same base vertex and instance count chose glDrawElementsBaseVertex in the table above;
    // with the flag off, the plain call is expected.
    api.DrawElements(0, 0, 3, 5, 1);
    ASSERT_EQ(GetGLCallCounts().draws.size(), 1u);
    EXPECT_EQ(GetGLCallCounts().draws[0].first, "glDrawElements");
}

TEST_F(GLESStateCacheTest, StencilStateIsAppliedOnceForTheSameObjectAndReference)
{
    auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(api.GetFunction(kGLES_glGetIntegerv));
    // Front and back get different functions, so a mix-up of the two sides shows in the queries
    // below.
    GLESStencilState state;
    state.enabled = true;
    state.twoSided = true;
    state.func[0] = 3;  // equal
    state.func[1] = 7;  // greater-equal
    state.passOp[1] = 2; // replace
    state.writeMask = 0x0F;
    api.ApplyStencilState(&state, 5);
    GLint front = 0, back = 0, ref = 0, backPass = 0, mask = 0;
    getIntegerv(GL_STENCIL_FUNC, &front);
    getIntegerv(GL_STENCIL_BACK_FUNC, &back);
    getIntegerv(GL_STENCIL_REF, &ref);
    getIntegerv(GL_STENCIL_BACK_PASS_DEPTH_PASS, &backPass);
    getIntegerv(GL_STENCIL_WRITEMASK, &mask);
    EXPECT_EQ(front, GL_EQUAL);
    EXPECT_EQ(back, GL_GEQUAL);
    EXPECT_EQ(ref, 5);
    EXPECT_EQ(backPass, GL_REPLACE);
    EXPECT_EQ(mask, 0x0F);
    EXPECT_TRUE(api.IsEnabled(kGLESCapStencilTest));

    // The same object and reference change nothing, even when GL was changed behind the cache.
    reinterpret_cast<PFNGLSTENCILFUNCPROC>(api.GetFunction(kGLES_glStencilFunc))(GL_NEVER, 1, 0xFF);
    // The cache compares its own record and does not query GL, so the call is skipped and GL_NEVER
    // stays in place.
    api.ApplyStencilState(&state, 5);
    getIntegerv(GL_STENCIL_FUNC, &front);
    EXPECT_EQ(front, GL_NEVER);
    // A changed reference is enough to apply the state again, which also brings back GL_EQUAL.
    api.ApplyStencilState(&state, 6);
    getIntegerv(GL_STENCIL_FUNC, &front);
    getIntegerv(GL_STENCIL_REF, &ref);
    EXPECT_EQ(front, GL_EQUAL);
    EXPECT_EQ(ref, 6);
    // The context is shared with later tests, so the stencil setup made here is reset at the end.
    api.ResetState();
}

TEST_F(GLESStateCacheTest, AnAttributeOnADeletedBufferIsPointedAgainWhenItsNameComesBack)
{
    // GL detaches a deleted buffer from the bound vertex array's attributes; the next buffer often
    // gets the freed name, and an attribute the cache still took for set would read client memory.
    auto getAttrib = reinterpret_cast<PFNGLGETVERTEXATTRIBIVPROC>(api.GetFunction(kGLES_glGetVertexAttribiv));
    const uint8_t bytes[240] = {};
    int32_t first = int32_t(api.CreateBuffer(kGLESBufferArray, sizeof(bytes), bytes, GL_STATIC_DRAW));
    api.SetVertexAttrib(0, uint32_t(first), 3, 0, 0, 20, 0);
    // Saved before the delete, which overwrites first with -1.
    const uint32_t freed = uint32_t(first);
    api.VertexInputDirty() = 0;
    api.DeleteBuffer(first);
    GLint bound = -1;
    getAttrib(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
    // GL's own answer: deleting the buffer has already cleared the attribute's binding, whatever
    // the cache believes.
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(api.VertexInputDirty(), uint32_t(GLESEntryPoints::kVertexInputDirtyBits));

    // Drivers hand freed names out again; OpenGL ES makes a buffer on the first bind of a name.
    reinterpret_cast<PFNGLBINDBUFFERPROC>(api.GetFunction(kGLES_glBindBuffer))(GL_ARRAY_BUFFER, freed);
    // Both raw calls bypass the wrapper. They recreate a buffer under the freed name at once, so
    // the test does not depend on when the driver reuses names.
    reinterpret_cast<PFNGLBUFFERDATAPROC>(api.GetFunction(kGLES_glBufferData))(GL_ARRAY_BUFFER, sizeof(bytes), bytes, GL_STATIC_DRAW);
    // The arguments equal those of the first call. A cache entry that had survived the delete
    // would match them, and the attribute would stay at buffer 0.
    api.SetVertexAttrib(0, freed, 3, 0, 0, 20, 0);
    getAttrib(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(uint32_t(bound), freed);
    int32_t second = int32_t(freed);
    api.DeleteBuffer(second);
    api.ResetState();
}

TEST_F(GLESStateCacheTest, AnotherVertexArrayStartsFromKnownBindingsInsteadOfThePreviousOnes)
{
    // The element-array binding, the attribute pointers and their enables belong to the vertex
    // array: what the cache knew of the previous one must not skip a call on the next.
    if (!caps.gles.hasVertexArrayObject)
        GTEST_SKIP() << "no vertex array objects at this level";
    auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(api.GetFunction(kGLES_glGetIntegerv));
    auto getAttrib = reinterpret_cast<PFNGLGETVERTEXATTRIBIVPROC>(api.GetFunction(kGLES_glGetVertexAttribiv));
    const uint8_t bytes[240] = {};
    int32_t indices = int32_t(api.CreateBuffer(kGLESBufferArray, sizeof(bytes), bytes, GL_STATIC_DRAW));
    int32_t vertices = int32_t(api.CreateBuffer(kGLESBufferArray, sizeof(bytes), bytes, GL_STATIC_DRAW));
    int32_t arrays[2] = {int32_t(api.GenVertexArray()), int32_t(api.GenVertexArray())};
    // The first array gets an index buffer and attributes 0 and 1; the second will get the same
    // index buffer and attribute 0 alone.
    api.BindVertexArray(uint32_t(arrays[0]));
    api.BindElementArrayBuffer(uint32_t(indices));
    api.SetVertexAttrib(0, uint32_t(vertices), 3, 0, 0, 20, 0);
    api.SetVertexAttrib(1, uint32_t(vertices), 2, 0, 0, 20, 12);

    api.BindVertexArray(uint32_t(arrays[1]));
    api.VertexInputDirty() = 0;
    // Repeats the values set on the first array. A new vertex array starts with no element buffer
    // and its attributes disabled, so skipping these calls as redundant would leave it empty.
    api.BindElementArrayBuffer(uint32_t(indices));
    api.SetVertexAttrib(0, uint32_t(vertices), 3, 0, 0, 20, 0);
    GLint elements = -1, buffer = -1, enabled = -1;
    getIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    getAttrib(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    getAttrib(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(elements, indices);
    EXPECT_EQ(buffer, vertices);
    EXPECT_EQ(enabled, GL_TRUE);
    // The bits were cleared after the switch, so the two calls above must have raised them.
    EXPECT_EQ(api.VertexInputDirty(), uint32_t(GLESEntryPoints::kVertexInputDirtyBits));

    // Back on the first one, an attribute the second never enabled is disabled when asked.
    api.BindVertexArray(uint32_t(arrays[0]));
    // Attribute 1 is still enabled on this array, though the cache last dealt with one where it
    // was not. The disable must reach GL all the same.
    api.DisableVertexAttribArray(1);
    getAttrib(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);

    // Deleting the bound one falls back to the default array, with no binding carried over.
    api.BindElementArrayBuffer(uint32_t(indices));
    api.DeleteVertexArray(arrays[0]);
    // The default array has its own element binding, so the same buffer must be bound anew after
    // the fallback.
    api.BindElementArrayBuffer(uint32_t(indices));
    getIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    EXPECT_EQ(elements, indices);

    api.DeleteVertexArray(arrays[1]);
    api.DeleteBuffer(indices);
    api.DeleteBuffer(vertices);
    api.ResetState();
}
