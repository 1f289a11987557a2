// Loading the GL function table through a fake lookup that offers chosen names, and the extension
// queries over a fake extension list.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <set>
#include <string>

#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // Tests how GLESEntryPoints fills its function slots and answers extension queries, without a
    // GL context. LoadWith stores the offered names and the extension list in the variables below,
    // then calls Load with FakeLookup, which reads them. An offered name resolves to the address
    // of its own characters in s_Offered, and Named gives the same address, so comparing the two
    // tells which name filled a slot. Since these variables are shared, a slot has to be compared
    // before the next LoadWith replaces the set.
    std::set<std::string> s_Offered;
    const char* s_Extensions = "";
    // Holds the name FakeGetStringi returned last, so that its pointer outlives the call; the next
    // indexed query overwrites it.
    std::string s_LastIndexed;

    const GLubyte* GL_APIENTRY FakeGetString(GLenum name)
    {
        if (name == GL_EXTENSIONS)
            return reinterpret_cast<const GLubyte*>(s_Extensions);
        // Every query other than the extension list gets this version text.
        return reinterpret_cast<const GLubyte*>("OpenGL ES 3.2 Fake");
    }
    // The indexed form splits the same list at spaces.
    void GL_APIENTRY FakeGetIntegerv(GLenum name, GLint* value)
    {
        *value = 0;
        if (name != GL_NUM_EXTENSIONS)
            return;
        std::string list = s_Extensions;
        // Counts the places where a name begins, so repeated spaces add nothing: "A  B" gives 2
        // and an empty list gives 0.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] != ' ' && (i == 0 || list[i - 1] == ' '))
                ++*value;
    }
    const GLubyte* GL_APIENTRY FakeGetStringi(GLenum, GLuint index)
    {
        std::string list = s_Extensions;
        size_t start = 0;
        // Each round skips spaces, finds the end of one name and moves past it. For "A B" and
        // index 1, the first round ends at position 1, the second starts at 2 and returns "B". An
        // index past the last name gives an empty string.
        for (GLuint i = 0;; ++i)
        {
            while (start < list.size() && list[start] == ' ')
                ++start;
            size_t end = list.find(' ', start);
            if (end == std::string::npos)
                end = list.size();
            if (i == index)
            {
                s_LastIndexed = list.substr(start, end - start);
                return reinterpret_cast<const GLubyte*>(s_LastIndexed.c_str());
            }
            start = end;
        }
    }

    // Each offered name answers a distinct address, so a slot shows which name filled it.
    GLESProc FakeLookup(const char* name)
    {
        // The three query functions are answered whether offered or not, because the extension
        // list can only be read through them.
        if (std::strcmp(name, "glGetString") == 0)
            return reinterpret_cast<GLESProc>(&FakeGetString);
        if (std::strcmp(name, "glGetIntegerv") == 0)
            return reinterpret_cast<GLESProc>(&FakeGetIntegerv);
        if (std::strcmp(name, "glGetStringi") == 0)
            return reinterpret_cast<GLESProc>(&FakeGetStringi);
        auto it = s_Offered.find(name);
        // The result points at text, not at code: it is good for comparing but must not be called.
        return it == s_Offered.end() ? nullptr : reinterpret_cast<GLESProc>(const_cast<char*>(it->c_str()));
    }

    // Gives null for a name that was not offered, which would equal an empty slot, so an expected
    // name has to be in the offered set.
    GLESProc Named(const char* name)
    {
        auto it = s_Offered.find(name);
        return it == s_Offered.end() ? nullptr : reinterpret_cast<GLESProc>(const_cast<char*>(it->c_str()));
    }

    void LoadWith(GLESEntryPoints& api, int level, std::set<std::string> offered, const char* extensions)
    {
        // The set has to be in place before Load runs the lookup; moving it keeps one stable
        // address per name until the next replacement.
        s_Offered = std::move(offered);
        s_Extensions = extensions;
        api.Load(level, FakeLookup);
    }
}

TEST(GLESEntryPoints, FallbackNamesFillOnlyEmptySlotsInOrder)
{
    struct Case
    {
        int level;
        std::set<std::string> offered;
        int slot;
        const char* expected;
    };
    const Case cases[] = {
        // Only the last multisample name exists.
        {1, {"glRenderbufferStorageMultisampleAPPLE"}, kGLES_glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE"},
        // The primary name wins over every suffix.
        {2, {"glRenderbufferStorageMultisample", "glRenderbufferStorageMultisampleEXT"}, kGLES_glRenderbufferStorageMultisample, "glRenderbufferStorageMultisample"},
        {2, {"glFramebufferTexture2DMultisampleIMG"}, kGLES_glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG"},
        {2, {"glPatchParameteriOES", "glPatchParameteriEXT"}, kGLES_glPatchParameteri, "glPatchParameteriOES"},
        {2, {"glPatchParameterfvEXT"}, kGLES_glPatchParameterfv, "glPatchParameterfvEXT"},
        // ES levels take the KHR debug names, desktop levels the plain ones; both fall back to ARB.
        {2, {"glDebugMessageCallbackKHR", "glDebugMessageCallback"}, kGLES_glDebugMessageCallback, "glDebugMessageCallbackKHR"},
        {8, {"glDebugMessageCallbackKHR", "glDebugMessageCallback"}, kGLES_glDebugMessageCallback, "glDebugMessageCallback"},
        {2, {"glDebugMessageInsertARB"}, kGLES_glDebugMessageInsert, "glDebugMessageInsertARB"},
        {2, {"glTextureStorage2DEXT"}, kGLES_glTextureStorage2D, "glTextureStorage2DEXT"},
        {2, {"glTextureParameteriuiEXT"}, kGLES_glTextureParameteriuiv, "glTextureParameteriuiEXT"},
        {1, {"glQueryCounterNV"}, kGLES_glQueryCounter, "glQueryCounterNV"},
    };
    for (const Case& c : cases)
    {
        // A new object for each case starts with empty slots, so a name from an earlier case
        // cannot hold a slot.
        GLESEntryPoints api;
        // The extension list is empty, so the fallbacks in this table have to work without any
        // extension being reported.
        LoadWith(api, c.level, c.offered, "");
        EXPECT_EQ(api.GetFunction(c.slot), Named(c.expected)) << c.expected << " at level " << c.level;
    }
}

TEST(GLESEntryPoints, ExtensionGatedFallbacksNeedTheirExtension)
{
    const std::set<std::string> offered = {"glBindVertexArrayOES", "glTexStorage2DEXT", "glDiscardFramebufferEXT",
        "glDrawBuffersNV"};
    {
        GLESEntryPoints api;
        LoadWith(api, 1, offered, "GL_OES_vertex_array_object GL_EXT_texture_storage GL_EXT_discard_framebuffer GL_NV_draw_buffers");
        EXPECT_EQ(api.GetFunction(kGLES_glBindVertexArray), Named("glBindVertexArrayOES"));
        EXPECT_EQ(api.GetFunction(kGLES_glTexStorage2D), Named("glTexStorage2DEXT"));
        EXPECT_EQ(api.GetFunction(kGLES_glInvalidateFramebuffer), Named("glDiscardFramebufferEXT"));
        EXPECT_EQ(api.GetFunction(kGLES_glDrawBuffers), Named("glDrawBuffersNV"));
    }
    {
        GLESEntryPoints api;
        // The functions are still offered, but the list only holds a longer name that begins with
        // the needed one. A prefix match would fill the vertex array slot, so it has to stay null.
        LoadWith(api, 1, offered, "GL_OES_vertex_array_object_extra");
        EXPECT_EQ(api.GetFunction(kGLES_glBindVertexArray), nullptr);
        EXPECT_EQ(api.GetFunction(kGLES_glTexStorage2D), nullptr);
    }
}

TEST(GLESEntryPoints, ExtensionQueryMatchesWholeNamesAtBothLevels)
{
    // The longer name comes before the exact one, so a search that gave up after its first partial
    // hit would miss GL_EXT_texture_storage. GL_OES_depth is only a prefix of a listed name and
    // texture_storage only an inner part, so both have to be refused.
    const char* list = "GL_EXT_texture_storage_extra GL_OES_depth24 GL_EXT_texture_storage";
    for (int level : {1, 2})
    {
        GLESEntryPoints api;
        LoadWith(api, level, {}, list);
        EXPECT_TRUE(api.HasExtension("GL_EXT_texture_storage")) << level;
        EXPECT_TRUE(api.HasExtension("GL_OES_depth24")) << level;
        EXPECT_FALSE(api.HasExtension("GL_OES_depth")) << level;
        EXPECT_FALSE(api.HasExtension("texture_storage")) << level;
        EXPECT_FALSE(api.HasExtension("")) << level;
    }
    GLESEntryPoints es2, es3;
    LoadWith(es2, 1, {}, list);
    EXPECT_EQ(es2.GetExtensionString(), list);
    LoadWith(es3, 2, {}, list);
    // Level 1 returns the driver's string unchanged, while level 2 is expected to put a space
    // before each name, which leaves one at the front.
    EXPECT_EQ(es3.GetExtensionString(), std::string(" ") + "GL_EXT_texture_storage_extra GL_OES_depth24 GL_EXT_texture_storage");
}

TEST(GLESEntryPoints, NoExtensionsAnswersFalseAndLoadsNoGatedFallback)
{
    for (bool noExtensions : {false, true})
    {
        GLESEntryPoints api;
        GLESStartOptions options;
        options.noExtensions = noExtensions;
        // The options have to be set before Load, because the extension-gated fallbacks are chosen
        // while loading.
        api.SetStartOptions(options);
        LoadWith(api, 1, {"glBindVertexArrayOES"}, "GL_OES_vertex_array_object");
        // The list and the lookup are the same in both passes, so the option alone has to change
        // the query's answer and the slot.
        EXPECT_EQ(api.HasExtension("GL_OES_vertex_array_object"), !noExtensions);
        EXPECT_EQ(api.GetFunction(kGLES_glBindVertexArray) != nullptr, !noExtensions);
    }
}
