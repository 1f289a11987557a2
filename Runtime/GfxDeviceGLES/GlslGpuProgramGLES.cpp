// GLSL programs: stage split, precision patch, attribute locations, reflection and the uniform cache.
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GpuProgramText.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"

// Looks the entry point up by its enumerator and casts it to the type of the global GL declaration
// of that name. It reads m_API, so it works only where that member is in scope and not null.
#define GLF(name) reinterpret_cast<decltype(&::name)>(m_API->GetFunction(kGLES_##name))

namespace
{
    // One vertex input under both of its spellings. The location goes to glBindAttribLocation and
    // the component is the target given to VertexChannelBindings::Bind; the two are separate
    // numbers and differ from the fifth row on.
    struct AttributeRow
    {
        const char* legacyName;
        const char* convertedName;
        int location;
        const char* channelName;
        int component;
    };
    // The row with location -1 takes up component 3 without using a location, so from there on
    // location equals component - 1. BindAttributes counts on that relation when it places the
    // tangent, so keep it when rows change.
    const AttributeRow kAttributeRows[12] = {
        {"_glesVertex", "in_POSITION0", 0, "Vertex", 0},
        {"_glesColor", "in_COLOR0", 1, "Color", 1},
        {"_glesNormal", "in_NORMAL0", 2, "Normal", 2},
        {"_gles_unused__", "_gles_unused__", -1, "", 3},
        {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, "TexCoord", 4},
        {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, "TexCoord1", 5},
        {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, "TexCoord2", 6},
        {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, "TexCoord3", 7},
        {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, "TexCoord4", 8},
        {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, "TexCoord5", 9},
        {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, "TexCoord6", 10},
        {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, "TexCoord7", 11},
    };

    // Text made only of these blanks comes back empty, and Compile reads an empty stage as one
    // that needs no shader.
    std::string Trim(const std::string& text)
    {
        const char* kSpace = " \n\t";
        const size_t first = text.find_first_not_of(kSpace);
        if (first == std::string::npos)
            return std::string();
        const size_t last = text.find_last_not_of(kSpace);
        return text.substr(first, last - first + 1);
    }

    // Each search resumes one character after the last hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    int CountOccurrences(const std::string& text, const char* word)
    {
        int count = 0;
        for (size_t pos = text.find(word); pos != std::string::npos; pos = text.find(word, pos + 1))
            ++count;
        return count;
    }

    // The engine name a reported uniform is registered under; empty for names that are ignored.
    std::string EngineUniformName(const std::string& name)
    {
        if (name.compare(0, 3, "gl_") == 0)
            return std::string();
        static const char* const kLightFields[4][2] = {
            {"diffuse", "orvix_LightColor"}, {"position", "orvix_LightPosition"},
            {"spotDirection", "orvix_SpotDirection"}, {"atten", "orvix_LightAtten"}};
        // Maps fields of the first four lights to flat names: "_glesLightSource[2].diffuse"
        // becomes "orvix_LightColor2". The digit is built with char arithmetic, so this form holds
        // only for single-digit light numbers.
        for (int light = 0; light < 4; ++light)
            for (const auto& field : kLightFields)
                if (name == std::string("_glesLightSource[") + char('0' + light) + "]." + field[0])
                    return std::string(field[1]) + char('0' + light);
        if (name == "_glesLightModel.ambient")
            return "glstate_lightmodel_ambient";
        // Drops the 11-character prefix, so "hlslcc_zcmpShadowTex" is registered as "ShadowTex".
        // Reflect keeps the reported name as well, because GL lookups need the unshortened one.
        if (name.compare(0, 11, "hlslcc_zcmp") == 0)
            return name.substr(11);
        return name;
    }

    // Sorts a uniform into value, sampler, image or ignored. baseType stays -1 for everything but
    // values, samplerDimension is non-zero only for samplers, and rows above 1 means a matrix.
    struct UniformType
    {
        int baseType = -1;
        int columns = 0;
        int rows = 0;
        int samplerDimension = 0;
        bool image = false;
    };

    // A type without a case keeps the defaults, and Reflect then skips the uniform. To support a
    // new type, add it here first and check that the upload code can send its shape.
    UniformType ClassifyUniform(GLenum type)
    {
        UniformType t;
        switch (type)
        {
        case GL_FLOAT: t = {kParamTypeFloat, 1, 1}; break;
        case GL_FLOAT_VEC2: t = {kParamTypeFloat, 2, 1}; break;
        case GL_FLOAT_VEC3: t = {kParamTypeFloat, 3, 1}; break;
        case GL_FLOAT_VEC4: t = {kParamTypeFloat, 4, 1}; break;
        case GL_INT: t = {kParamTypeInt, 1, 1}; break;
        case GL_INT_VEC2: t = {kParamTypeInt, 2, 1}; break;
        case GL_INT_VEC3: t = {kParamTypeInt, 3, 1}; break;
        case GL_INT_VEC4: t = {kParamTypeInt, 4, 1}; break;
        case GL_BOOL: t = {kParamTypeBool, 1, 1}; break;
        case GL_BOOL_VEC2: t = {kParamTypeBool, 2, 1}; break;
        case GL_BOOL_VEC3: t = {kParamTypeBool, 3, 1}; break;
        case GL_BOOL_VEC4: t = {kParamTypeBool, 4, 1}; break;
        case GL_UNSIGNED_INT: t = {kParamTypeUInt, 1, 1}; break;
        case GL_UNSIGNED_INT_VEC2: t = {kParamTypeUInt, 2, 1}; break;
        case GL_UNSIGNED_INT_VEC3: t = {kParamTypeUInt, 3, 1}; break;
        case GL_UNSIGNED_INT_VEC4: t = {kParamTypeUInt, 4, 1}; break;
        case GL_FLOAT_MAT3: t = {kParamTypeFloat, 3, 3}; break;
        case GL_FLOAT_MAT4: t = {kParamTypeFloat, 4, 4}; break;
        case GL_SAMPLER_2D: case GL_SAMPLER_2D_SHADOW: t.samplerDimension = 2; break;
        case GL_SAMPLER_3D: t.samplerDimension = 3; break;
        case GL_SAMPLER_CUBE: case GL_SAMPLER_CUBE_SHADOW: t.samplerDimension = 4; break;
        case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_CUBE: case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D: case GL_INT_IMAGE_3D: case GL_INT_IMAGE_CUBE: case GL_INT_IMAGE_2D_ARRAY:
        case GL_UNSIGNED_INT_IMAGE_2D: case GL_UNSIGNED_INT_IMAGE_3D: case GL_UNSIGNED_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
            t.image = true;
            break;
        default: break;
        }
        return t;
    }
}

// Each pass takes one block out of what the previous pass left over, so after the fifth pass the
// remainder is the text shared by the stages. That shared text goes in front of each stage's own
// block.
void SplitGlslStages(const std::string& text, std::string stages[6])
{
    static const char* const kBlocks[5] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    // Pairs with kBlocks by position. The blocks are extracted in a different order from the stage
    // numbers, since HULL is last here while Compile's table puts the hull stage before the domain
    // stage.
    static const int kStageOfBlock[5] = {kGlslStageVertex, kGlslStageFragment, kGlslStageGeometry, kGlslStageDomain, kGlslStageHull};
    std::string blocks[6];
    std::string remaining = text;
    for (int i = 0; i < 5; ++i)
    {
        std::string rest;
        ExtractDefineBlock(blocks[kStageOfBlock[i]], remaining, kBlocks[i], &rest);
        remaining.swap(rest);
    }
    stages[0].clear();
    for (int stage = 1; stage <= 5; ++stage)
    {
        const bool optional = stage >= kGlslStageGeometry;
        // A geometry, hull or domain block of two characters or fewer counts as absent. Without
        // this test the shared text alone would make the stage non-empty, and Compile would try to
        // build it. Vertex and fragment have no such test and get the shared text even if their
        // own block is empty.
        if (optional && blocks[stage].size() <= 2)
            stages[stage].clear();
        else
            stages[stage] = Trim(remaining + blocks[stage]);
    }
}

// Finds the end of the leading run of blank and '#' lines and inserts the precision statement
// there. GLSL wants #version ahead of other code, so inserting at position 0 would break a shader
// that has one.
std::string PatchGlslFragmentPrecision(const std::string& text, bool highpInFragment)
{
    size_t pos = 0;
    for (;;)
    {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        if (pos >= text.size() || text[pos] != '#')
            break;
        // Stops on the line break, which the blank-skipping loop then consumes before it looks for
        // another directive. For "#version 100\nvoid main()" the scan ends at the 'v' of "void".
        while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r')
            ++pos;
    }
    // Stays empty when the text holds neither float precision statement, and the result then
    // equals the input.
    std::string precision;
    if (text.find("precision highp float") != std::string::npos || text.find("precision mediump float") != std::string::npos)
        precision = highpInFragment ? "precision highp float;\n" : "precision mediump float;\n";
    return text.substr(0, pos) + precision + text.substr(pos);
}

// Returns an object even if compiling fails, so callers must look at its state and not at the
// pointer. The object comes from plain new and has to be deleted by whoever ends up holding it.
GpuProgram* CreateGlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output)
{
    return new GlslGpuProgramGLES(text, output);
}

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output)
    : m_API(GetGLESEntryPoints())
{
    m_Kind = kGpuProgramKindGLSL;
    if (text.empty() || m_API == nullptr)
        return;
    // Set before any work and cleared only on the last line, so each early return below leaves the
    // program marked as unsupported. Empty text or a null API returns before this point and leaves
    // the flag as it was.
    m_NotSupported = true;
    VertexChannelBindings& channels = output.CreateChannelBindings();
    if (!Compile(text, channels))
    {
        PrintConsole("Note: Creation of internal variant of shader '%s' failed.\n", output.shaderName.c_str());
        return;
    }
    // Reflection needs a linked program, so it comes after Compile. The cache is sized from the
    // value parameters that Reflect registers, so these two calls can't be swapped.
    GpuProgramParameters& params = output.CreateParameters();
    Reflect(params);
    BuildUniformCache(params);
    // A count equal to the limit still passes. When the limit is exceeded, the linked program
    // stays in m_Program and the destructor releases it.
    if (int(params.GetTextureParams().size()) > m_API->GetCaps().maxTexImageUnits)
    {
        PrintConsole("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
            output.shaderName.c_str());
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // Fetches the entry points again instead of using m_API. If the table is gone or has been
    // replaced, the stored shader and program names don't belong to it, so no GL call is made.
    GLESEntryPoints* api = GetGLESEntryPoints();
    if (api == nullptr || api != m_API)
        return;
    for (int32_t& shader : m_Shaders)
        if (shader > 0)
            api->DeleteShader(shader);
    if (m_Program != 0)
    {
        // GL puts off deleting a program while it is current, so it is unbound first.
        if (api->GetCurrentProgram() == m_Program)
            api->UseProgram(0);
        int32_t program = int32_t(m_Program);
        api->DeleteProgram(program);
        m_Program = 0;
    }
}

// Runs in a fixed order: split, create shaders, check them, attach, bind attributes, link, then
// query the linked program. Failures after the program is created delete it and reset m_Program to
// 0, which the destructor and ApplyParameters read as "no program". Shaders left in m_Shaders are
// deleted by the destructor.
bool GlslGpuProgramGLES::Compile(const std::string& text, VertexChannelBindings& channels)
{
    const GraphicsCaps& caps = m_API->GetCaps();
    std::string stages[6];
    SplitGlslStages(text, stages);

    // Indexed by stage number; slot 0 is a filler because stages count from 1. Hull maps to
    // tessellation control and domain to tessellation evaluation.
    static const int kWrapperStage[6] = {-1, kGLESShaderVertex, kGLESShaderFragment, kGLESShaderGeometry,
        kGLESShaderTessControl, kGLESShaderTessEvaluation};
    if (!stages[kGlslStageVertex].empty())
    {
        const std::string& vs = stages[kGlslStageVertex];
        if (!caps.gles.vertexTextures && (vs.find("texture2D") != std::string::npos || vs.find("tex2D") != std::string::npos))
            ErrorString("GLES20: vprog textures are used, but not supported.\n");
        else
            m_Shaders[kGlslStageVertex] = int32_t(m_API->CreateShader(kGLESShaderVertex, vs.c_str()));
    }
    if (!stages[kGlslStageFragment].empty())
    {
        // Works on a copy because the precision patch rewrites the text, and only at the ES 2.0
        // level.
        std::string fs = stages[kGlslStageFragment];
        if (caps.gles.level == kGLESLevel20)
            fs = PatchGlslFragmentPrecision(fs, caps.gles.highpInFragment);
        m_Shaders[kGlslStageFragment] = int32_t(m_API->CreateShader(kGLESShaderFragment, fs.c_str()));
    }
    for (int stage = kGlslStageGeometry; stage <= kGlslStageDomain; ++stage)
    {
        if (stages[stage].empty())
            continue;
        // A stage that the device can't run is passed over without failing the compile, so its
        // m_Shaders entry gets no shader.
        const bool supported = stage == kGlslStageGeometry ? caps.gles.hasGeometryShader : caps.gles.hasTessellation;
        if (supported)
            m_Shaders[stage] = int32_t(m_API->CreateShader(kWrapperStage[stage], stages[stage].c_str()));
    }
    bool compiled = true;
    // Goes through all the stages even after a failure, so that each broken one is checked. A
    // failed entry is zeroed, which keeps the destructor from deleting that name.
    for (int stage = 1; stage <= 5; ++stage)
        if (m_Shaders[stage] > 0 && !m_API->CheckShader(m_Shaders[stage]))
        {
            m_Shaders[stage] = 0;
            compiled = false;
        }
    if (!compiled)
        return false;

    m_Program = m_API->CreateProgram();
    const int order[5] = {kGlslStageVertex, kGlslStageHull, kGlslStageDomain, kGlslStageGeometry, kGlslStageFragment};
    for (int stage : order)
        if (m_Shaders[stage] > 0)
            GLF(glAttachShader)(m_Program, GLuint(m_Shaders[stage]));
    // glBindAttribLocation takes effect only at the next link, so this has to come before
    // LinkProgram.
    if (!BindAttributes(stages[kGlslStageVertex], channels))
    {
        int32_t program = int32_t(m_Program);
        m_API->DeleteProgram(program);
        m_Program = 0;
        return false;
    }
    m_API->LinkProgram(m_Program);
    int32_t program = int32_t(m_Program);
    if (!m_API->CheckProgram(program))
    {
        // The delete depends on the local copy still being positive after the check, while
        // m_Program is cleared either way.
        if (program > 0)
            m_API->DeleteProgram(program);
        m_Program = 0;
        return false;
    }

    // Vertex and fragment are always flagged. The other three flags follow the split text and not
    // the created shaders, whereas the queries below test m_Shaders. Index i stands for stage i +
    // 1.
    m_StagePresent[0] = 1;
    m_StagePresent[1] = 1;
    m_StagePresent[2] = !stages[kGlslStageGeometry].empty();
    m_StagePresent[3] = !stages[kGlslStageHull].empty();
    m_StagePresent[4] = !stages[kGlslStageDomain].empty();
    // GL answers this query only for a linked program that contains a tessellation control shader,
    // hence the test on the shader and the place after the link.
    if (m_Shaders[kGlslStageHull] > 0)
    {
        GLint vertices = 0;
        GLF(glGetProgramiv)(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &vertices);
        m_PatchVertices = vertices;
    }
    if (m_Shaders[kGlslStageGeometry] > 0)
    {
        GLint input = 0;
        GLF(glGetProgramiv)(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        switch (input)
        {
        case GL_POINTS: m_GeometryInput = kPrimitivePoints; break;
        case GL_LINES: m_GeometryInput = kPrimitiveLines; break;
        case GL_LINE_STRIP: m_GeometryInput = kPrimitiveLineStrip; break;
        case GL_TRIANGLES: m_GeometryInput = kPrimitiveTriangles; break;
        case GL_TRIANGLE_STRIP: m_GeometryInput = kPrimitiveTriangleStrip; break;
        // Adjacency inputs end up here too. The program has already linked, so it must be deleted
        // before reporting failure.
        default:
        {
            ErrorString("GLSL shader program has a geometry shader with unsupported primitive input type");
            int32_t name = int32_t(m_Program);
            m_API->DeleteProgram(name);
            m_Program = 0;
            return false;
        }
        }
    }
    return true;
}

// Decides by substring search in the vertex text which inputs get a fixed location, and records
// the matching channel bindings. Returning false makes Compile drop the program.
bool GlslGpuProgramGLES::BindAttributes(const std::string& vertexText, VertexChannelBindings& channels)
{
    const int maxAttribs = m_API->GetCaps().gles.maxVertexAttribs;
    for (const AttributeRow& row : kAttributeRows)
    {
        // Both spellings are tried, and both share one location, so converted and older shaders
        // read the same vertex stream.
        for (const char* name : {row.legacyName, row.convertedName})
        {
            if (vertexText.find(name) == std::string::npos || row.location < 0)
                continue;
            // Locations start at 0, so with a limit of 8 the row at location 7 passes and the one
            // at location 8 fails the whole program.
            if (row.location >= maxAttribs)
            {
                ErrorString("Shader uses too many vertex attributes for this platform");
                return false;
            }
            GLF(glBindAttribLocation)(m_Program, GLuint(row.location), name);
            const int channel = GetShaderChannelFromName(row.channelName);
            if (channel >= 0)
                channels.Bind(channel, row.component);
        }
    }
    // A declaration and one use make two mentions; a lone mention binds nothing. The position
    // takes location 0 and component 0, the same as the "Vertex" row.
    if (CountOccurrences(vertexText, "INTERNALTESSPOS") >= 2)
    {
        channels.Bind(kShaderChannelVertex, 0);
        GLF(glBindAttribLocation)(m_Program, 0,
            vertexText.find("in_INTERNALTESSPOS0") != std::string::npos ? "in_INTERNALTESSPOS0" : "_glesInternalTessPos");
    }
    if (CountOccurrences(vertexText, "TANGENT") >= 2)
    {
        // Takes the first free component from 6 up, so it must run after the table loop has
        // claimed its targets. With only the first two texture coordinates in use, component 6 is
        // free and the tangent gets location 5; if the third is used as well, it gets component 7
        // and location 6.
        for (int component = 6; component <= 26; ++component)
        {
            if (channels.sourceOfTarget[component] != -1)
                continue;
            channels.Bind(kShaderChannelTangent, component);
            GLF(glBindAttribLocation)(m_Program, GLuint(component - 1),
                vertexText.find("in_TANGENT0") != std::string::npos ? "in_TANGENT0" : "_glesTANGENT");
            break;
        }
    }
    return true;
}

// Walks the linked program's active resources and registers them in params. Blocks and counter
// buffers come before the uniforms that refer to them, and storage blocks come last because they
// need the counters found among the uniforms.
void GlslGpuProgramGLES::Reflect(GpuProgramParameters& params)
{
    const GraphicsCaps& caps = m_API->GetCaps();
    // glUniform1i writes to the current program, so the sampler units set further down depend on
    // this call.
    m_API->UseProgram(m_Program);
    char name[1024];
    if (caps.gles.hasUniformBuffer)
    {
        GLint blocks = 0;
        GLF(glGetProgramiv)(m_Program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        // The block index doubles as the binding point. The uniform loop later gets the same index
        // from GL_UNIFORM_BLOCK_INDEX and passes it on as bufferIndex, so blocks are added in
        // index order.
        for (GLint d = 0; d < blocks; ++d)
        {
            GLsizei length = 0;
            GLF(glGetActiveUniformBlockName)(m_Program, GLuint(d), sizeof(name), &length, name);
            GLint size = 0;
            GLF(glGetActiveUniformBlockiv)(m_Program, GLuint(d), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            params.AddConstantBuffer(MakePropertyName(name).index, size, d);
            GLF(glUniformBlockBinding)(m_Program, GLuint(d), GLuint(d));
        }
    }

    // Atomic counters, by the name of the storage block they count for ("<block>_counter").
    struct Counter
    {
        int32_t nameID;
        int32_t binding;
        int32_t offset;
    };
    std::vector<Counter> counters;
    if (caps.hasComputeShaders)
    {
        GLint counterBuffers = 0;
        GLF(glGetProgramInterfaceiv)(m_Program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &counterBuffers);
        // One entry is pushed for each counter buffer, even if its binding stays -1, because
        // counters look their binding up by position in this list.
        for (GLint b = 0; b < counterBuffers; ++b)
        {
            const GLenum prop = GL_BUFFER_BINDING;
            GLint binding = -1;
            GLF(glGetProgramResourceiv)(m_Program, GL_ATOMIC_COUNTER_BUFFER, GLuint(b), 1, &prop, 1, nullptr, &binding);
            params.GetCounterBindings().push_back(binding);
        }
    }

    GLint uniforms = 0;
    GLF(glGetProgramiv)(m_Program, GL_ACTIVE_UNIFORMS, &uniforms);
    int textureUnit = 0;
    for (GLint u = 0; u < uniforms; ++u)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        GLF(glGetActiveUniform)(m_Program, GLuint(u), sizeof(name), &length, &size, &type, name);
        const std::string reported(name, size_t(length));
        // From here two names run side by side: the reported one for GL queries, the engine one
        // for registration.
        std::string engineName = EngineUniformName(reported);
        if (engineName.empty())
            continue;
        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            static const char kSuffix[] = "_counter";
            const size_t suffix = sizeof(kSuffix) - 1;
            // At least one character must precede the suffix. "Particles_counter" is stored under
            // "Particles", the name its storage block is matched by.
            if (!caps.hasComputeShaders || engineName.size() < suffix + 1 ||
                engineName.compare(engineName.size() - suffix, suffix, kSuffix) != 0)
                continue;
            const GLenum props[2] = {GL_ATOMIC_COUNTER_BUFFER_INDEX, GL_OFFSET};
            GLint values[2] = {-1, 0};
            GLF(glGetProgramResourceiv)(m_Program, GL_UNIFORM, GLuint(u), 2, props, 2, nullptr, values);
            // values[0] is a position in the counter buffer list, not a binding, so it is
            // translated through that list; an index outside it gives -1.
            const int32_t binding = values[0] >= 0 && size_t(values[0]) < params.GetCounterBindings().size()
                ? params.GetCounterBindings()[size_t(values[0])] : -1;
            counters.push_back(Counter{MakePropertyName(engineName.substr(0, engineName.size() - suffix).c_str()).index, binding, values[1]});
            continue;
        }
        GLint location = GLF(glGetUniformLocation)(m_Program, reported.c_str());
        int bufferIndex = -1;
        // Members of a uniform block have no location. For them, location holds the byte offset
        // within the block from here on, and bufferIndex says which block.
        if (location == -1)
        {
            const GLuint index = GLuint(u);
            GLint offset = 0;
            GLint block = -1;
            GLF(glGetActiveUniformsiv)(m_Program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            GLF(glGetActiveUniformsiv)(m_Program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            location = offset;
            bufferIndex = block;
        }
        bool endsWithIndexZero = false;
        const bool isArray = IsArrayUniformName(reported.c_str(), int32_t(reported.size()), size, &endsWithIndexZero);
        std::string baseName = engineName;
        std::string baseReported = reported;
        // Cuts the three characters "[0]" from both names, so "_Colors[0]" becomes "_Colors".
        if (endsWithIndexZero)
        {
            baseName.resize(baseName.size() - 3);
            baseReported.resize(baseReported.size() - 3);
        }
        // Reports the error but carries on with the clamped size, so an array of 120 still gets
        // elements 0 to 98 registered.
        if (size > 99)
        {
            ErrorString("GLSL: array sizes larger than 99 not supported");
            size = 99;
        }
        const UniformType t = ClassifyUniform(type);
        if (t.samplerDimension != 0)
        {
            // Units are handed out in the order GL reports the samplers, and the same number goes
            // to GL and to the texture parameter, which keeps the two in step.
            GLF(glUniform1i)(location, textureUnit);
            params.AddTextureParam(baseName.c_str(), textureUnit, -1, t.samplerDimension, nullptr);
            ++textureUnit;
            continue;
        }
        if (t.image)
        {
            GLint unit = 0;
            // The unit is read back and not assigned, because in OpenGL ES the shader's layout
            // qualifier sets it.
            GLF(glGetUniformiv)(m_Program, location, &unit);
            params.GetImageBindings().push_back(GpuProgramParameters::ImageBinding{MakePropertyName(baseName.c_str()).index, unit});
            continue;
        }
        if (t.baseType < 0)
            continue;
        const bool matrix = t.rows > 1;
        if (isArray && size > 1)
        {
            if (!matrix)
            {
                const GLint baseLocation = GLF(glGetUniformLocation)(m_Program, baseReported.c_str());
                // The whole array is registered under its base name with column count 0.
                // ApplyParameters takes that as four columns for an array and as nothing to send
                // for a single value.
                params.AddVectorParam(baseName.c_str(), baseLocation != -1 ? baseLocation : location, t.baseType, 0, bufferIndex, nullptr);
            }
            for (int i = 0; i < size; ++i)
            {
                // Elements are registered without brackets: "_Colors[2]" in GL becomes "_Colors2".
                const std::string element = baseName + std::to_string(i);
                const std::string elementReported = baseReported + "[" + std::to_string(i) + "]";
                GLint elementLocation = GLF(glGetUniformLocation)(m_Program, elementReported.c_str());
                // An element inside a block has no location either, so its place is worked out
                // from the array's offset: at offset 32, element 3 gets 32 + 16 * 3 = 80.
                if (elementLocation == -1 && bufferIndex >= 0)
                    elementLocation = location + 16 * i;
                if (matrix)
                    params.AddMatrixParam(element.c_str(), elementLocation, t.baseType, t.rows, t.columns, bufferIndex, nullptr);
                else
                    params.AddVectorParam(element.c_str(), elementLocation, t.baseType, t.columns, bufferIndex, nullptr);
            }
            continue;
        }
        if (matrix)
            params.AddMatrixParam(baseName.c_str(), location, t.baseType, t.rows, t.columns, bufferIndex, nullptr);
        else
            params.AddVectorParam(baseName.c_str(), location, t.baseType, t.columns, bufferIndex, nullptr);
    }
    if (caps.hasComputeShaders)
    {
        GLint storageBlocks = 0;
        GLF(glGetProgramInterfaceiv)(m_Program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &storageBlocks);
        for (GLint b = 0; b < storageBlocks; ++b)
        {
            GLsizei length = 0;
            GLF(glGetProgramResourceName)(m_Program, GL_SHADER_STORAGE_BLOCK, GLuint(b), sizeof(name), &length, name);
            const GLenum prop = GL_BUFFER_BINDING;
            GLint binding = -1;
            GLF(glGetProgramResourceiv)(m_Program, GL_SHADER_STORAGE_BLOCK, GLuint(b), 1, &prop, 1, nullptr, &binding);
            const int32_t nameID = MakePropertyName(name).index;
            int32_t counterBinding = -1, counterOffset = 0;
            // Matches by property index. A block without a counter keeps binding -1 and offset 0.
            for (const Counter& counter : counters)
                if (counter.nameID == nameID)
                {
                    counterBinding = counter.binding;
                    counterOffset = counter.offset;
                }
            params.AddBufferParam(name, binding, nullptr, counterBinding, counterOffset);
        }
    }
    params.MakeReady();
    // Without a device the registration is skipped, while params is still filled in.
    if (GfxDevice* device = GetGfxDevicePtr())
        for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
            device->RegisterConstantBuffer(buffer.nameID, buffer.size);
}

// Reserves four words for each location up to the highest one: if that is 7, the cache has 8 * 4 =
// 32 words. Without value parameters it is empty, and SetVectorCached then uploads every time. The
// fill pattern is a NaN as a float, so ordinary first values don't match it and do get sent.
void GlslGpuProgramGLES::BuildUniformCache(const GpuProgramParameters& params)
{
    int highest = -1;
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
        highest = std::max(highest, int(param.index));
    m_UniformCache.assign(size_t(highest + 1) * 4, 0xFFFFFFFFu);
}

// Skips the upload when the same bytes were sent last time. GL keeps uniform values with their
// program, so the entries stay valid while another program is in use.
void GlslGpuProgramGLES::SetVectorCached(int location, int baseType, int columns, const float* values)
{
    if (location < 0 || columns < 1 || columns > 4)
        return;
    // Location 2 owns words 8 to 11 and needs a cache of at least 12. A location beyond the cache
    // isn't an error; it is uploaded without being remembered.
    if (size_t(location) * 4 + 4 <= m_UniformCache.size())
    {
        uint32_t* entry = &m_UniformCache[size_t(location) * 4];
        // Compares bits, not numbers, so 0.0 and -0.0 count as different. Only the columns in use
        // are compared and stored.
        if (std::memcmp(entry, values, size_t(columns) * 4) == 0)
            return;
        std::memcpy(entry, values, size_t(columns) * 4);
    }
    SetVectorArray(location, baseType, columns, 1, values);
}

// Expects tightly packed values, columns floats for each element. Like any glUniform call it
// writes to the current program, so this one must be in use.
void GlslGpuProgramGLES::SetVectorArray(int location, int baseType, int columns, int count, const float* values)
{
    if (location < 0 || columns < 1 || columns > 4 || count < 1)
        return;
    if (baseType == kParamTypeInt || baseType == kParamTypeBool || baseType == kParamTypeUInt)
    {
        std::vector<GLint> ints(size_t(columns) * size_t(count));
        // The cast drops the fraction: 2.7 becomes 2 and -1.5 becomes -1.
        for (size_t i = 0; i < ints.size(); ++i)
            ints[i] = GLint(values[i]);
        switch (columns)
        {
        case 1: GLF(glUniform1iv)(location, count, ints.data()); break;
        case 2: GLF(glUniform2iv)(location, count, ints.data()); break;
        case 3: GLF(glUniform3iv)(location, count, ints.data()); break;
        default: GLF(glUniform4iv)(location, count, ints.data()); break;
        }
        return;
    }
    switch (columns)
    {
    case 1: GLF(glUniform1fv)(location, count, values); break;
    case 2: GLF(glUniform2fv)(location, count, values); break;
    case 3: GLF(glUniform3fv)(location, count, values); break;
    default: GLF(glUniform4fv)(location, count, values); break;
    }
}

// Reads the packed values with one moving pointer: plain parameters first, then those of each
// constant buffer, then textures. Whoever writes the block must use the same order and slot sizes.
// The program must already be current, as nothing here binds it.
void GlslGpuProgramGLES::ApplyParameters(GfxDeviceGLES& device, const GpuProgramParameters& params, const uint8_t* values)
{
    if (m_Program == 0 || values == nullptr)
        return;
    const uint8_t* in = values;
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
    {
        if (param.arraySize > 1 || param.isMatrix)
        {
            // The floats of a large slot start 4 bytes in; small slots hold their floats from the
            // first byte.
            const float* m = reinterpret_cast<const float*>(in + 4);
            if (param.isMatrix && param.rowCount == 3 && param.columnCount == 3)
            {
                // The slot stores columns of four floats, so indices 3, 7 and 11 and the whole
                // last column are left out to give the tight 3x3 form.
                const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
                GLF(glUniformMatrix3fv)(param.index, 1, GL_FALSE, m3);
            }
            else if (param.isMatrix)
                GLF(glUniformMatrix4fv)(param.index, 1, GL_FALSE, m);
            else
            {
                // An array's value slot holds 16 floats: as many whole elements as fit are sent.
                const int columns = param.columnCount > 0 ? param.columnCount : 4;
                // With 3 columns, 16 / 3 gives 5, so an array of 8 sends 5 elements, or 15 floats.
                SetVectorArray(param.index, param.baseType, columns, std::min<int>(param.arraySize, 16 / columns), m);
            }
            in += kValueSizeMatrix;
            continue;
        }
        // A parameter with no columns sends nothing, but its slot is still stepped over; otherwise
        // all later values would be read from the wrong place.
        if (param.columnCount > 0)
            SetVectorCached(param.index, param.baseType, param.columnCount, reinterpret_cast<const float*>(in));
        in += kValueSizeVector;
    }
    const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = params.GetConstantBuffers();
    for (const GpuProgramParameters::ConstantBuffer& buffer : buffers)
    {
        const int index = device.FindConstantBuffer(buffer.nameID, buffer.size, buffer.binding);
        for (const GpuProgramParameters::ValueParameter& param : buffer.valueParams)
        {
            const bool big = param.arraySize > 1 || param.isMatrix;
            // If the device doesn't find the buffer, only the copying is skipped. The pointer
            // still moves past its parameters so that the next buffer and the textures line up.
            if (index >= 0)
            {
                // Here param.index is a byte offset in the buffer, as set by Reflect, not a GL
                // location. Arrays copy 16 bytes per element up to the slot's 64: three elements
                // give 48 bytes, six give 64.
                if (big)
                    device.SetConstantBufferBytes(index, param.index, in + 4, param.isMatrix ? 64 : 16 * std::min<int>(param.arraySize, 4));
                else if (param.columnCount > 0)
                    device.SetConstantBufferBytes(index, param.index, in, 4 * param.columnCount);
            }
            in += big ? kValueSizeMatrix : kValueSizeVector;
        }
    }
    // By now the pointer has passed all the value slots and stands at the texture data, so this
    // call has to stay last.
    SetTexturesFromValues(const_cast<uint8_t*>(in), device, kGlslStageFragment, params);
}

// GLF reads this file's own entry-point table; files compiled after it in a batch name theirs.
#undef GLF
