// Looking the GL functions up by name, the extension queries and the wrapper's start-up.
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

#include "Platform/Host/EGL/HostMasterContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESCaps.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // The wrapper that GetGLESEntryPoints hands out. The pointer does not own it: Init sets it
    // before loading, and the destructor clears it if it still points to the dying object.
    GLESEntryPoints* s_Current = nullptr;

    // Built from the same name lists that drive loading and indexed by kGLES_ slot, so the order
    // of the lists has to match the slot numbering.
    const char* const kFunctionNames[kGLESFunctionCount] = {
#define GLES_SLOT_NAME(name) #name,
        GLES_PRIMARY_NAMES(GLES_SLOT_NAME) GLES_LATE_PRIMARY_NAMES(GLES_SLOT_NAME) GLES_EXTRA_SLOTS(GLES_SLOT_NAME)
#undef GLES_SLOT_NAME
    };

    // A null path makes dlopen return a handle for the running program itself, through which dlsym
    // also finds symbols of the libraries loaded with it. The call is made once, even with several
    // threads; a failure is remembered as null and not tried again.
    void* OpenProcessImage()
    {
        static std::once_flag s_Once;
        static void* s_Image = nullptr;
        std::call_once(s_Once, [] { s_Image = dlopen(nullptr, RTLD_LOCAL | RTLD_LAZY); });
        return s_Image;
    }

    // A name only ever fills an empty slot.
    struct Loader
    {
        GLESProc* slots;
        GLESProcLookup primary;
        GLESProcLookup fallback;

        // Assigns without looking at the slot, even when the lookup gives null. A Primary call
        // made after a Fallback on the same slot would therefore discard what the fallback found,
        // so primaries have to run first.
        void Primary(int slot, const char* name) { slots[slot] = primary(name); }
        // Keeps whatever is already in the slot, which makes the order of calls the order of
        // preference: the first name that resolves wins.
        void Fallback(int slot, const char* name)
        {
            if (slots[slot] == nullptr)
                slots[slot] = fallback(name);
        }
    };
}

// Symbols already present in the process win over the host context's own lookup, which is asked
// only when the image handle or the symbol is missing.
GLESProc GetGLProcAddress(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (void* image = OpenProcessImage())
    {
        if (void* symbol = dlsym(image, name))
            return reinterpret_cast<GLESProc>(symbol);
    }
    return HostMasterContext::GetProcAddress(name);
}

// Gives the loader's fallback path a function of its own, though it searches the same places as
// the primary one.
GLESProc GetGLProcAddressDirect(const char* name)
{
    return GetGLProcAddress(name);
}

// An index outside the table, such as -1 or kGLESFunctionCount, gives an empty string and not
// null, so the result can be printed directly.
const char* GetGLESFunctionName(int slot)
{
    return slot >= 0 && slot < kGLESFunctionCount ? kFunctionNames[slot] : "";
}

GLESEntryPoints* GetGLESEntryPoints()
{
    return s_Current;
}

void SetGLESEntryPoints(GLESEntryPoints* api)
{
    s_Current = api;
}

GLESEntryPoints::GLESEntryPoints()
{
    // Fallback recognises a free slot by null, so the table must start out empty. The enumeration
    // tables stay zero until Init builds them.
    std::memset(m_Functions, 0, sizeof(m_Functions));
    std::memset(&m_Tables, 0, sizeof(m_Tables));
}

GLESEntryPoints::~GLESEntryPoints()
{
    // If another wrapper has become current in the meantime, destroying this one must not unset
    // it.
    if (s_Current == this)
        s_Current = nullptr;
}

// Fills the slots in order of preference: plain names first, then suffixed variants for what is
// still empty. The level has to be stored before step 7, because HasExtension chooses its query by
// it.
void GLESEntryPoints::Load(int apiLevel, GLESProcLookup lookup)
{
    m_ApiLevel = apiLevel;
    // A lookup supplied by the caller replaces both paths, so no name is then searched in the
    // process or the host context.
    Loader l = {m_Functions, lookup != nullptr ? lookup : GetGLProcAddress, lookup != nullptr ? lookup : GetGLProcAddressDirect};

    // 1. Primary names, with the patch-parameter fallbacks right after their own lookups.
#define GLES_LOAD_PRIMARY(name)                                   \
    l.Primary(kGLES_##name, #name);                               \
    if (kGLES_##name == kGLES_glPatchParameterfv)                 \
    {                                                             \
        l.Fallback(kGLES_glPatchParameteri, "glPatchParameteriOES"); \
        l.Fallback(kGLES_glPatchParameteri, "glPatchParameteriEXT"); \
        l.Fallback(kGLES_glPatchParameterfv, "glPatchParameterfvOES"); \
        l.Fallback(kGLES_glPatchParameterfv, "glPatchParameterfvEXT"); \
    }
    // The patch block is expanded for each name but its condition holds only for
    // glPatchParameterfv. OES is tried before EXT, so with both present the OES function is kept.
    GLES_PRIMARY_NAMES(GLES_LOAD_PRIMARY)
#undef GLES_LOAD_PRIMARY

    // 2. Direct state access under the extension's names.
    static const struct { int slot; const char* name; } kDSAFallbacks[] = {
        {kGLES_glTextureStorage1D, "glTextureStorage1DEXT"}, {kGLES_glTextureStorage2D, "glTextureStorage2DEXT"},
        {kGLES_glTextureStorage2DMultisample, "glTextureStorage2DMultisampleEXT"},
        {kGLES_glTextureStorage3D, "glTextureStorage3DEXT"},
        {kGLES_glTextureStorage3DMultisample, "glTextureStorage3DMultisampleEXT"},
        {kGLES_glTextureSubImage1D, "glTextureSubImage1DEXT"}, {kGLES_glTextureSubImage2D, "glTextureSubImage2DEXT"},
        {kGLES_glTextureSubImage3D, "glTextureSubImage3DEXT"}, {kGLES_glTextureBuffer, "glTextureBufferEXT"},
        {kGLES_glTextureBufferRange, "glTextureBufferRangeEXT"}, {kGLES_glTextureParameteri, "glTextureParameteriEXT"},
        {kGLES_glTextureParameteriiv, "glTextureParameteriiEXT"}, {kGLES_glTextureParameteriuiv, "glTextureParameteriuiEXT"},
        {kGLES_glTextureParameterf, "glTextureParameterfEXT"}, {kGLES_glTextureParameterfv, "glTextureParameterfvEXT"},
        {kGLES_glTextureParameteriv, "glTextureParameterivEXT"},
        {kGLES_glCompressedTextureSubImage1D, "glCompressedTextureSubImage1DEXT"},
        {kGLES_glCompressedTextureSubImage2D, "glCompressedTextureSubImage2DEXT"},
        {kGLES_glCompressedTextureSubImage3D, "glCompressedTextureSubImage3DEXT"},
        {kGLES_glCopyTextureSubImage1D, "glCopyTextureSubImage1DEXT"},
        {kGLES_glCopyTextureSubImage2D, "glCopyTextureSubImage2DEXT"},
        {kGLES_glCopyTextureSubImage3D, "glCopyTextureSubImage3DEXT"},
        {kGLES_glGenerateTextureMipmap, "glGenerateTextureMipmapEXT"},
        {kGLES_glGetCompressedTextureImage, "glGetCompressedTextureImageEXT"},
        {kGLES_glGetTextureImage, "glGetTextureImageEXT"},
        {kGLES_glGetTextureLevelParameterfv, "glGetTextureLevelParameterfvEXT"},
        {kGLES_glGetTextureLevelParameteriv, "glGetTextureLevelParameterivEXT"},
        {kGLES_glGetTextureLevelParameteriiv, "glGetTextureLevelParameteriivEXT"},
        {kGLES_glGetTextureLevelParameteriuiv, "glGetTextureLevelParameteriuivEXT"},
        {kGLES_glGetTextureParameterfv, "glGetTextureParameterfvEXT"},
        {kGLES_glGetTextureParameteriv, "glGetTextureParameterivEXT"},
        {kGLES_glNamedBufferData, "glNamedBufferDataEXT"}, {kGLES_glNamedBufferSubData, "glNamedBufferSubDataEXT"},
        {kGLES_glFlushMappedNamedBufferRange, "glFlushMappedNamedBufferRangeEXT"},
        {kGLES_glMapNamedBufferRange, "glMapNamedBufferRangeEXT"}, {kGLES_glUnmapNamedBuffer, "glUnmapNamedBufferEXT"},
        {kGLES_glCheckNamedFramebufferStatus, "glCheckNamedFramebufferStatusEXT"},
        {kGLES_glGetNamedFramebufferParameteriv, "glGetNamedFramebufferParameterivEXT"},
        {kGLES_glGetNamedFramebufferAttachmentParameteriv, "glGetNamedFramebufferAttachmentParameterivEXT"},
        {kGLES_glNamedRenderbufferStorage, "glNamedRenderbufferStorageEXT"},
        {kGLES_glNamedRenderbufferStorageMultisample, "glNamedRenderbufferStorageMultisampleEXT"},
    };
    // These names are tried without an extension test. The EXT texture functions take a target
    // argument that the core ones lack, so a filled slot alone does not tell which argument list
    // it expects.
    for (const auto& entry : kDSAFallbacks)
        l.Fallback(entry.slot, entry.name);

    // 3. Further primary names.
#define GLES_LOAD_LATE(name) l.Primary(kGLES_##name, #name);
    // These lookups overwrite their slots, so a fallback for one of these names belongs after this
    // point.
    GLES_LATE_PRIMARY_NAMES(GLES_LOAD_LATE)
#undef GLES_LOAD_LATE

    // 4. Multisampling.
    for (const char* name : {"glRenderbufferStorageMultisampleEXT", "glRenderbufferStorageMultisampleIMG",
             "glRenderbufferStorageMultisampleAPPLE", "glRenderbufferStorageMultisampleNV"})
        l.Fallback(kGLES_glRenderbufferStorageMultisample, name);
    // EXT is preferred to IMG, whose function is looked up only when the EXT name gave nothing.
    l.Fallback(kGLES_glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleEXT");
    l.Fallback(kGLES_glFramebufferTexture2DMultisample, "glFramebufferTexture2DMultisampleIMG");
    l.Fallback(kGLES_glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    l.Fallback(kGLES_glAlphaFuncQCOM, "glAlphaFuncQCOM");

    // 5. Debug output: ES levels name it with the KHR suffix, desktop levels without.
    const bool desktop = IsGLESDesktopLevel(apiLevel);
    const bool es = apiLevel >= 1 && apiLevel <= 4;
    static const int kDebugSlots[7] = {kGLES_glDebugMessageControl, kGLES_glDebugMessageCallback,
        kGLES_glDebugMessageInsert, kGLES_glObjectLabel, kGLES_glGetObjectLabel, kGLES_glPushDebugGroup,
        kGLES_glPopDebugGroup};
    // On an ES level the slot for glObjectLabel is looked up as glObjectLabelKHR, on a desktop
    // level as glObjectLabel. A level that is neither skips the loop and gets only the ARB names
    // below, which cover three of the seven slots.
    if (es || desktop)
    {
        for (int slot : kDebugSlots)
        {
            std::string name = kFunctionNames[slot];
            if (es)
                name += "KHR";
            l.Fallback(slot, name.c_str());
        }
    }
    l.Fallback(kGLES_glDebugMessageControl, "glDebugMessageControlARB");
    l.Fallback(kGLES_glDebugMessageCallback, "glDebugMessageCallbackARB");
    l.Fallback(kGLES_glDebugMessageInsert, "glDebugMessageInsertARB");
    l.Fallback(kGLES_glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
    l.Fallback(kGLES_glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    l.Fallback(kGLES_glLabelObjectEXT, "glLabelObjectEXT");
    l.Fallback(kGLES_glGetObjectLabelEXT, "glGetObjectLabelEXT");

    // 6. Queries.
    l.Fallback(kGLES_glGenQueries, "glGenQueriesEXT");
    // As in the rest of this step, the EXT variant is used only if the plain name was not found.
    // For the counter and the 64-bit result, NV comes last.
    l.Fallback(kGLES_glDeleteQueries, "glDeleteQueriesEXT");
    l.Fallback(kGLES_glBeginQuery, "glBeginQueryEXT");
    l.Fallback(kGLES_glEndQuery, "glEndQueryEXT");
    l.Fallback(kGLES_glQueryCounter, "glQueryCounterEXT");
    l.Fallback(kGLES_glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    l.Fallback(kGLES_glGetQueryObjectuiv, "glGetQueryObjectuivEXT");
    l.Fallback(kGLES_glQueryCounter, "glQueryCounterNV");
    l.Fallback(kGLES_glGetQueryObjectui64v, "glGetQueryObjectui64vNV");

    // 7. Extension-gated fallbacks; the extension query needs glGetString and friends from step 1.
    auto gated = [&](const char* extension, std::initializer_list<std::pair<int, const char*>> entries) {
        // With every listed slot already filled there is nothing to gain, so the extension list is
        // not searched. EGL may return an address for a function the context does not support,
        // which is why these names also need the extension to be reported.
        bool any = false;
        for (const auto& entry : entries)
            any = any || m_Functions[entry.first] == nullptr;
        if (!any || !HasExtension(extension))
            return false;
        for (const auto& entry : entries)
            l.Fallback(entry.first, entry.second);
        // True means that a slot was empty and the extension is present, not that a lookup
        // succeeded. Callers that chain two extensions move on to the second only when this
        // answers false.
        return true;
    };
    gated("GL_OES_texture_3D", {{kGLES_glTexImage3D, "glTexImage3DOES"}, {kGLES_glTexSubImage3D, "glTexSubImage3DOES"}});
    gated("GL_OES_vertex_array_object", {{kGLES_glBindVertexArray, "glBindVertexArrayOES"},
        {kGLES_glDeleteVertexArrays, "glDeleteVertexArraysOES"}, {kGLES_glGenVertexArrays, "glGenVertexArraysOES"}});
    gated("GL_EXT_disjoint_timer_query", {{kGLES_glGenQueries, "glGenQueriesEXT"}});
    if (m_Functions[kGLES_glDrawBuffers] == nullptr)
    {
        // NV is considered only if the context does not report the EXT extension.
        if (!gated("GL_EXT_draw_buffers", {{kGLES_glDrawBuffers, "glDrawBuffersEXT"}}))
            gated("GL_NV_draw_buffers", {{kGLES_glDrawBuffers, "glDrawBuffersNV"}});
    }
    gated("GL_NV_read_buffer", {{kGLES_glReadBuffer, "glReadBufferNV"}});
    gated("GL_NV_framebuffer_blit", {{kGLES_glBlitFramebuffer, "glBlitFramebufferNV"}});
    // The discard function takes the same target, count and attachment list as
    // glInvalidateFramebuffer, so it can stand in that slot.
    gated("GL_EXT_discard_framebuffer", {{kGLES_glInvalidateFramebuffer, "glDiscardFramebufferEXT"}});
    // The unmap slot is listed twice to give it two candidates: the OES name is tried first, and
    // the EXT name only if the slot is still empty.
    gated("GL_EXT_map_buffer_range", {{kGLES_glMapBufferRange, "glMapBufferRangeEXT"},
        {kGLES_glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT"}, {kGLES_glUnmapBuffer, "glUnmapBufferOES"},
        {kGLES_glUnmapBuffer, "glUnmapBufferEXT"}});
    gated("GL_OES_map_buffer", {{kGLES_glMapBufferOES, "glMapBufferOES"}, {kGLES_glUnmapBuffer, "glUnmapBufferOES"}});
    gated("GL_OES_get_program_binary", {{kGLES_glGetProgramBinary, "glGetProgramBinaryOES"},
        {kGLES_glProgramBinary, "glProgramBinaryOES"}});
    // One missing function is enough to enter, but only empty slots are filled. If the plain
    // glDrawElementsBaseVertex was found and the instanced one was not, the first stays and only
    // the second gets a suffixed version.
    if (m_Functions[kGLES_glDrawElementsBaseVertex] == nullptr || m_Functions[kGLES_glDrawElementsInstancedBaseVertex] == nullptr)
    {
        if (!gated("GL_OES_draw_elements_base_vertex", {{kGLES_glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES"},
                {kGLES_glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES"}}))
            gated("GL_EXT_draw_elements_base_vertex", {{kGLES_glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT"},
                {kGLES_glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT"}});
    }
    gated("GL_EXT_texture_storage", {{kGLES_glTexStorage2D, "glTexStorage2DEXT"}, {kGLES_glTexStorage3D, "glTexStorage3DEXT"}});
    // When the barrier is already loaded, both calls answer false and leave it as it is.
    if (!gated("GL_KHR_blend_equation_advanced", {{kGLES_glBlendBarrier, "glBlendBarrierKHR"}}))
        gated("GL_NV_blend_equation_advanced", {{kGLES_glBlendBarrier, "glBlendBarrierNV"}});
}

bool GLESEntryPoints::HasExtension(const char* name) const
{
    // With noExtensions set, every query fails, so step 7 of Load fills nothing while the ungated
    // steps still work. Refusing an empty name also keeps the strstr walk below from stepping past
    // the end of the list.
    if (m_Options.noExtensions || name == nullptr || *name == '\0')
        return false;
    // Level 1 reads one space-separated string; the other levels ask for the names one by one
    // through glGetStringi.
    if (m_ApiLevel == 1)
    {
        auto getString = Fn<PFNGLGETSTRINGPROC>(kGLES_glGetString);
        const char* list = getString != nullptr ? reinterpret_cast<const char*>(getString(GL_EXTENSIONS)) : nullptr;
        if (list == nullptr)
            return false;
        // Whole names only: a longer name that begins with this one is not a match, so every
        // occurrence is examined, each bounded by the start, the end or a space.
        const size_t length = std::strlen(name);
        for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name))
        {
            // Looking for GL_EXT_texture in "GL_EXT_texture_storage GL_EXT_texture", the first hit
            // is followed by an underscore and rejected; the second begins after a space, ends the
            // string and matches. The test for the list start comes first so that p[-1] is not
            // read there.
            const bool startsWord = p == list || p[-1] == ' ';
            const bool endsWord = p[length] == '\0' || p[length] == ' ';
            if (startsWord && endsWord)
                return true;
        }
        return false;
    }
    auto getIntegerv = Fn<PFNGLGETINTEGERVPROC>(kGLES_glGetIntegerv);
    auto getStringi = Fn<PFNGLGETSTRINGIPROC>(kGLES_glGetStringi);
    if (getIntegerv == nullptr || getStringi == nullptr)
        return false;
    // If the query writes nothing, the count stays 0 and the answer is false.
    GLint count = 0;
    getIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// Returns the list as the context reports it, without regard to noExtensions, so it can name
// extensions for which HasExtension answers false.
std::string GLESEntryPoints::GetExtensionString() const
{
    std::string result;
    if (m_ApiLevel == 1)
    {
        const char* list = GetString(3);
        if (list != nullptr)
            result = list;
        return result;
    }
    auto getIntegerv = Fn<PFNGLGETINTEGERVPROC>(kGLES_glGetIntegerv);
    auto getStringi = Fn<PFNGLGETSTRINGIPROC>(kGLES_glGetStringi);
    if (getIntegerv == nullptr || getStringi == nullptr)
        return result;
    GLint count = 0;
    getIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, GLuint(i)));
        // The separator goes before each name, so two names A and B give " A B" with a leading
        // space. A null entry adds only its space.
        result += ' ';
        if (extension != nullptr)
            result += extension;
    }
    return result;
}

const char* GLESEntryPoints::GetString(int index) const
{
    auto getString = Fn<PFNGLGETSTRINGPROC>(kGLES_glGetString);
    if (getString == nullptr || index < 0 || index > 3)
        return nullptr;
    // The four GL tokens are consecutive: 0 is the vendor, 1 the renderer, 2 the version and 3 the
    // extension string.
    return reinterpret_cast<const char*>(getString(GLenum(GL_VENDOR + index)));
}

// Needs a current context. The caps record is kept by pointer and read later, for example by
// CheckFramebufferStatus, so it must outlive the wrapper's use.
bool GLESEntryPoints::Init(int apiLevel, GraphicsCaps& caps, const GLESStartOptions& options, const GLESContextRecord* context)
{
    m_PlatformContext = HostMasterContext::GetCurrentEAGLContext();
    // Has to precede Load, whose extension queries read noExtensions from here.
    m_Options = options;
    m_Caps = &caps;
    SetGLESEntryPoints(this);
    Load(apiLevel, options.lookup);
    // A null version string also covers the case where glGetString itself was not found. Stopping
    // here avoids filling the caps from a context that does not answer.
    if (GetString(2) == nullptr)
    {
        ErrorString("The GL context answers no version string; OpenGL ES cannot start");
        return false;
    }
    // The format table is computed from the storage, swizzle and sRGB caps, so it follows them.
    InitCapsGLES(*this, caps, apiLevel);
    BuildGLESEnumTables(caps, m_Tables);
    // The hook runs after the tables are built, so a change it made to the caps would reach the
    // render-texture probe but not the tables.
    if (options.capsReady != nullptr)
        options.capsReady(caps);
    ResetState(context);
    // Comes last because the probe really renders and relies on the tables built above.
    InitRenderTextureFormatsGLES(*this, caps);
    return true;
}
