// Tests of the shader values: name encoding, tags and render queues, texture environments and
// property sheets, parameter resolution from the three sources, the value buffer with its patch
// entries, and program variant choice with its cache and failed variants.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/BuiltinShaderValues.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderTextureAccess.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Support/LogCapture.h"

using namespace PassForge;

namespace
{
    // Starts and stops the name tables, the shader runtime and the built-in values around each
    // test, so sheets and global values from one test do not reach the next.
    class ShaderValuesTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            InitializePropertyNames();
            StartShaderRuntimeStep();
            InitializeRuntime();
        }
        void TearDown() override
        {
            // Undoes what single tests install, a device and a default texture for dimension 4,
            // before the runtime underneath is cleaned up.
            SetGfxDevice(nullptr);
            SetDefaultTextureID(4, 0);
            CleanupRuntime();
            CleanupShaderRuntimeStep();
            DestroyBuiltinShaderValues();
        }
    };
}

TEST_F(ShaderValuesTest, NamesEncodeTheirTableAndAliasesReadBackCanonically)
{
    const struct
    {
        const char* name;
        // The top two bits select the table: 0x40000000 vectors, 0x80000000 matrices, 0xC0000000
        // textures. The rest is the position in it, so 0x4000003F is vector 63 and 0x80000002 is
        // matrix 2.
        uint32_t id;
        // Two names can share one ID, and reading back gives the canonical one:
        // glstate_light2_position comes back as orvix_LightPosition2.
        const char* readBack;
    } cases[] = {
        { "white", 0xC0000000u, "white" },
        { "orvix_MatrixVP", 0x80000002u, "orvix_MatrixVP" },
        { "orvix_SHAr", 0x4000003Fu, "orvix_SHAr" },
        { "orvix_World2Shadow", 0x80000005u, "_World2Shadow" },
        { "glstate_light2_position", 0x4000000Au, "orvix_LightPosition2" },
    };
    for (const auto& c : cases)
    {
        const FastPropertyName name = MakePropertyName(c.name);
        // The index is signed, so IDs with the top bit set, matrices and textures, are negative;
        // the cast lets them be compared with the hexadecimal values.
        EXPECT_EQ(static_cast<uint32_t>(name.index), c.id) << c.name;
        EXPECT_STREQ(name.GetName(), c.readBack) << c.name;
    }
    const FastPropertyName fresh = MakePropertyName("_ShaderValuesFreshName");
    // Plain names are numbered from zero upwards, which keeps them apart from the built-in
    // matrices and textures below zero.
    EXPECT_GE(fresh.index, 0);
    EXPECT_EQ(MakePropertyName("_ShaderValuesFreshName").index, fresh.index);
    const FastPropertyName next = MakePropertyName("_ShaderValuesNextName");
    // Holds because nothing else is interned between the two and neither name is used elsewhere in
    // this file.
    EXPECT_EQ(next.index, fresh.index + 1);
    FastPropertyName unknown;
    EXPECT_STREQ(unknown.GetName(), "<noninit>");
    // Bit 29 lies below the table bits, so this counts as a plain index, but one far beyond the
    // names interned so far.
    unknown.index = 1 << 29;
    EXPECT_STREQ(unknown.GetName(), "<noninit>");

    // The name is 22 characters long, and the mask keeps the low 28 bits of its checksum.
    EXPECT_EQ(FastPropertyName::ComputeNameHash("_ShaderValuesFreshName"), Crc32("_ShaderValuesFreshName", 22) & 0x0FFFFFFFu);
    EXPECT_EQ(FastPropertyName::FindByHash(FastPropertyName::ComputeNameHash("_ShaderValuesFreshName")), fresh.index);
    // Computing a hash does not intern the name, so the search finds nothing and answers -1.
    EXPECT_EQ(FastPropertyName::FindByHash(FastPropertyName::ComputeNameHash("never interned anywhere")), -1);
}

TEST_F(ShaderValuesTest, TagsIgnoreCaseAndQueuesTakeSignedOffsets)
{
    EXPECT_EQ(GetShaderTagID("queue"), kTagQueue);
    EXPECT_EQ(GetShaderTagID("Queue"), kTagQueue);
    // Built-in tags read back in their own upper-case spelling, however the caller wrote them.
    EXPECT_EQ(GetShaderTagName(kTagQueue), "QUEUE");
    EXPECT_EQ(GetShaderTagID("True"), kTagTrue);
    // A tag of its own comes after the built-in ones (other tests of the process may have
    // interned theirs first) and keeps its ID.
    const int32_t opaque = GetShaderTagID("Opaque");
    EXPECT_GE(opaque, kBuiltinShaderTagCount);
    EXPECT_EQ(GetShaderTagID("Opaque"), opaque);
    // For added tags the spelling that was interned first is kept; asking with other capitals
    // finds the same tag.
    EXPECT_EQ(GetShaderTagName(GetShaderTagID("OPAQUE")), "Opaque");
    EXPECT_EQ(GetShaderTagName(999), "<unknown tag>");

    const struct
    {
        const char* text;
        bool parsed;
        // The offset is added to the named queue: transparent-5 gives 3000 - 5 = 2995 and
        // AlphaTest+50 gives 2450 + 50 = 2500. Text after the digits is ignored, as in
        // Geometry+2abc, but GeometryX is refused because the name is not followed by a sign or
        // the end.
        int32_t queue;
    } cases[] = {
        { "transparent-5", true, 2995 }, { "Geometry", true, 2000 }, { "GeometryX", false, -7 },
        { "Geometry+2abc", true, 2002 }, { "overlay", true, 4000 }, { "AlphaTest+50", true, 2500 }, { "Nothing", false, -7 },
    };
    for (const auto& c : cases)
    {
        // A start value that no queue in the table has, so a refused text shows that the output
        // was left untouched.
        int32_t queue = -7;
        EXPECT_EQ(ParseRenderQueue(c.text, queue), c.parsed) << c.text;
        EXPECT_EQ(queue, c.queue) << c.text;
    }
}

TEST_F(ShaderValuesTest, SheetsGroupPropertiesByKindAndKeepOffsets)
{
    PropertySheet sheet;
    const FastPropertyName cutoff = MakePropertyName("_Cutoff");
    const FastPropertyName color = MakePropertyName("_Color");
    const FastPropertyName glossiness = MakePropertyName("_Glossiness");
    sheet.SetFloat(cutoff, 0.5f);
    sheet.SetVector(color, Vector4f(1, 2, 3, 4));
    // Names are grouped by kind, floats before vectors before matrices. With one float and one
    // vector the vectors start at index 1 and the matrices at 2.
    EXPECT_EQ(sheet.GetRangeStart(kPropertyVector), 1);
    // Offsets count bytes of value storage: the float fills bytes 0 to 3, so the vector starts at
    // 4.
    EXPECT_EQ(sheet.FindPropertyOffset(color, kPropertyVector), 4);
    EXPECT_EQ(sheet.GetRangeStart(kPropertyMatrix), 2);
    sheet.SetFloat(glossiness, 0.25f);
    EXPECT_EQ(sheet.GetName(1), glossiness);
    EXPECT_EQ(sheet.GetName(2), color);
    // The second float moved the colour from index 1 to 2, but its value stays at byte 4. Offsets
    // handed out earlier, such as those in patch entries, therefore survive an insertion while
    // indices do not.
    EXPECT_EQ(sheet.FindPropertyOffset(color, kPropertyVector), 4);
    // The kind has to match too; a vector's name searched among the floats gives -1.
    EXPECT_EQ(sheet.FindPropertyOffset(color, kPropertyFloat), -1);
    EXPECT_EQ(sheet.GetVectorAt(4).z, 3.0f);

    // A texture property brings its three derived vectors, flagged as derived.
    const FastPropertyName mainTex = MakePropertyName("_MainTex");
    // A null texture still creates the property and its derived vectors.
    sheet.SetTexture(mainTex, nullptr);
    const char* const derived[] = { "_MainTex_ST", "_MainTex_TexelSize", "_MainTex_HDR" };
    for (const char* name : derived)
    {
        const int32_t index = sheet.FindPropertyIndex(MakePropertyName(name));
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(sheet.GetFlags(index), kPropertyFlagTextureDerived) << name;
    }
    EXPECT_EQ(sheet.GetVectorAt(sheet.FindPropertyOffset(MakePropertyName("_MainTex_TexelSize"), kPropertyVector)).w, 1.0f);
    sheet.SetTextureScale(mainTex, 1.0000005f, 2.0f);
    sheet.SetTextureOffset(mainTex, 0.0f, 0.5f);
    // The vector holds the scale in x and y and the offset in z and w. The x scale stays unsnapped
    // because its partner is 2, the rule the next test shows on the environment itself.
    const Vector4f st = sheet.GetVectorAt(sheet.FindPropertyOffset(MakePropertyName("_MainTex_ST"), kPropertyVector));
    EXPECT_EQ(st.x, 1.0000005f);
    EXPECT_EQ(st.w, 0.5f);

    const PropertySheet copy(sheet);
    const TexEnv* original = sheet.GetTextureAt(sheet.FindPropertyOffset(mainTex, kPropertyTexture)).texEnv;
    const TexEnv* copied = copy.GetTextureAt(copy.FindPropertyOffset(mainTex, kPropertyTexture)).texEnv;
    EXPECT_NE(original, copied);
    // Copying a sheet gives it texture environments of its own, and their owner must be the new
    // sheet; one still naming the source would outlive its owner when the source is destroyed
    // first.
    EXPECT_EQ(copied->owner, &copy);
    EXPECT_EQ(copied->scale[1], 2.0f);
}

TEST_F(ShaderValuesTest, TexEnvSnapsScaleAndOffsetAndFallsBackToTheDefaultTexture)
{
    TexEnv env;
    env.Init();
    // Both components are within about a half-millionth of one, so the pair becomes exactly 1, 1.
    env.SetScale(1.0000005f, 0.9999995f);
    EXPECT_EQ(env.scale[0], 1.0f);
    EXPECT_EQ(env.scale[1], 1.0f);
    // Here x is even closer to one, but y is 2, so the pair is kept as given: snapping looks at
    // both components together.
    env.SetScale(1.0000001f, 2.0f);
    EXPECT_EQ(env.scale[0], 1.0000001f);
    env.SetOffset(0.0f, 0.5f);
    EXPECT_EQ(env.offset[1], 0.5f);

    SetDefaultTextureID(4, 904);
    env.declaredDimension = 4;
    GfxTextureParam binding;
    // No texture is set, so the default registered for the declared dimension answers. Unit 3 and
    // sampler 7 are passed through into the binding, and the ID is returned as well.
    EXPECT_EQ(env.GetTextureBinding(3, 7, binding), 904);
    EXPECT_EQ(binding.textureUnit, 3);
    EXPECT_EQ(binding.samplerIndex, 7);
    EXPECT_EQ(binding.textureID, 904);

    // A default name of a built-in texture takes what the built-in block has bound.
    GetActiveBuiltinParamValues().textures[0].effectiveTextureID = 77;
    TexEnv named;
    named.Init();
    named.defaultTextureName = MakePropertyName("white").index;
    named.SetTexture(0, 0, nullptr, -1);
    EXPECT_EQ(named.effectiveTextureID, 77);
}

TEST_F(ShaderValuesTest, ResolversSearchBuiltinsThenMaterialThenGlobalSheet)
{
    ShaderPassContext& context = GetDefaultPassContext();
    PropertySheet material;
    BuiltinShaderParamValues& block = GetActiveBuiltinParamValues();
    // Vector 70 is the slot of _Time; the table below expects that index and reads x, 7, when the
    // vector is asked for as a float.
    block.SetVector(70, Vector4f(7, 8, 9, 10));
    Matrix4x4f view;
    // One recognisable element is enough to tell this matrix from a default one; slot 0 is
    // orvix_MatrixV.
    view.m_Data[12] = 5.0f;
    block.SetMatrix(0, view);

    material.SetFloat(MakePropertyName("_Shared"), 1.0f);
    // The name is in both sheets with different values, so the result shows which one was searched
    // first.
    context.properties.SetFloat(MakePropertyName("_Shared"), 2.0f);
    context.properties.SetFloat(MakePropertyName("_GlobalOnly"), 3.0f);
    context.properties.SetVector(MakePropertyName("_GlobalVector"), Vector4f(1, 1, 2, 2));
    material.SetMatrix(MakePropertyName("_MaterialMatrix"), view);

    const struct
    {
        const char* name;
        ParameterSource source;
        // The meaning depends on the source: a table position for built-ins, a byte offset for
        // sheets. _GlobalOnly is at 4 because _Shared takes the first four bytes of the global
        // sheet.
        int32_t index;
        float value;
    } floats[] = {
        { "_Shared", kSourceMaterial, 0, 1.0f },
        { "_GlobalOnly", kSourceGlobal, 4, 3.0f },
        { "_Time", kSourceBuiltin, 70, 7.0f },
        { "_Missing", kSourceNotFound, -1, 0.0f },
    };
    for (const auto& c : floats)
    {
        ParameterIndex found;
        EXPECT_EQ(ResolveFloatParameterValue(&material, context, MakePropertyName(c.name), found), c.value) << c.name;
        EXPECT_EQ(found.source, c.source) << c.name;
        EXPECT_EQ(found.index, c.index) << c.name;
    }
    ParameterIndex found;
    EXPECT_EQ(ResolveFloatParameterValue(&material, context, FastPropertyName(), found), 0.0f);
    // A name that was not set is reported differently from a set name that no source has; both
    // give zero.
    EXPECT_EQ(found.source, kSourceNoName);
    EXPECT_EQ(ResolveVectorParameterValue(&material, context, MakePropertyName("_GlobalVector"), found).z, 2.0f);
    EXPECT_EQ(found.source, kSourceGlobal);
    EXPECT_EQ(ResolveMatrixParameterValue(&material, context, MakePropertyName("orvix_MatrixV"), found).m_Data[12], 5.0f);
    EXPECT_EQ(found.source, kSourceBuiltin);
    EXPECT_EQ(found.index, 0);
    EXPECT_EQ(ResolveMatrixParameterValue(&material, context, MakePropertyName("_MaterialMatrix"), found).m_Data[12], 5.0f);
    EXPECT_EQ(found.source, kSourceMaterial);
    EXPECT_EQ(ResolveBufferParameterValue(&material, context, MakePropertyName("_Buffer"), found), 0);
    EXPECT_EQ(found.source, kSourceNotFound);

    // Textures: a 2D texture in the material does not serve a cube request; the global sheet has
    // none either, so the default cube environment answers.
    material.SetTextureWithScaleOffset(MakePropertyName("_Tex"), 41, 4, 4, 0.25f, 0.25f, 1, 1);
    EXPECT_EQ(ResolveTextureParameterValue(&material, context, MakePropertyName("_Tex"), 2, found).textureID, 41);
    EXPECT_EQ(found.source, kSourceMaterial);
    const TexEnv& cube = ResolveTextureParameterValue(&material, context, MakePropertyName("_Tex"), 4, found);
    EXPECT_EQ(found.source, kSourceNotFound);
    // Addresses are compared: the resolver returns a reference to the shared default environment,
    // not a copy.
    EXPECT_EQ(&cube, &GetDefaultTexEnv(4));
    // An unbound material texture whose default is a built-in texture takes the built-in one.
    block.textures[0].textureID = 55;
    block.textures[0].dimension = 2;
    // The returned value is an offset that GetTextureAt accepts. The new property has no texture
    // yet, which sends the resolver on to its default name.
    const int32_t record = material.GetOrCreateTextureProperty(MakePropertyName("_Detail"));
    material.GetTextureAt(record).texEnv->defaultTextureName = MakePropertyName("white").index;
    EXPECT_EQ(ResolveTextureParameterValue(&material, context, MakePropertyName("_Detail"), 2, found).textureID, 55);
    EXPECT_EQ(found.source, kSourceBuiltin);
    // The position of white in the built-in texture table, so the material's own record is not
    // what gets reported.
    EXPECT_EQ(found.index, 0);
}

TEST_F(ShaderValuesTest, ValueBufferLayoutAndPatchEntries)
{
    ShaderPassContext& context = GetDefaultPassContext();
    PropertySheet material;
    material.SetFloat(MakePropertyName("_MatFloat"), 0.5f);
    context.properties.SetVector(MakePropertyName("_GlobVec"), Vector4f(1, 2, 3, 4));
    context.properties.SetTextureWithScaleOffset(MakePropertyName("_GlobTex"), 61, 2, 2, 0.5f, 0.5f, 1, 1);
    GetActiveBuiltinParamValues().SetMatrix(2, Matrix4x4f());

    GpuProgramParameters params;
    params.AddVectorParam("_GlobVec", 1, kParamTypeFloat, 4, -1, nullptr);
    params.AddVectorParam("_MatFloat", 0, kParamTypeFloat, 1, -1, nullptr);
    params.AddMatrixParam("orvix_MatrixVP", 2, kParamTypeFloat, 4, 4, -1, nullptr);
    // This matrix goes into a separate list of built-in matrices and takes no room in the value
    // buffer.
    params.AddMatrixParam("glstate_matrix_mvp", 9, kParamTypeFloat, 4, 4, -1, nullptr);
    params.AddTextureParam("_GlobTex", 0, 0, 2, nullptr);
    params.AddTextureParam("_NoSuchTex", 1, 1, 2, nullptr);
    // 124 bytes: the vector and the float take 16 each, the matrix 4 for a marker plus 64, and
    // each texture 12.
    EXPECT_EQ(params.GetValueBufferSize(), 16 + 16 + 68 + 12 + 12);
    EXPECT_EQ(params.GetBuiltinMatrices()[0].location, 9);

    // The filling makes unwritten bytes visible: the zero expected behind the float below could
    // not come from an untouched buffer.
    std::vector<uint8_t> buffer(256, 0xAA);
    DisplayListPatchTables patches;
    bool missing = false;
    uint8_t* end = params.PrepareValues(&material, context, buffer.data(), buffer.data(), &patches, &missing);
    ASSERT_EQ(end - buffer.data(), params.GetValueBufferSize());
    EXPECT_EQ(params.GetStatus(), kParametersReady);

    // Signed order: the built-in matrix (top bit set) first, then the plain names in interning order.
    int32_t marker;
    std::memcpy(&marker, buffer.data(), 4);
    // The marker in front of a matrix is 16 for this 4 by 4 one; its elements start at byte 4.
    EXPECT_EQ(marker, 16);
    float words[4];
    std::memcpy(words, buffer.data() + 68, 16);
    // Interning order decides which of the two plain names comes first, and a name may have been
    // interned before this test. The positions are therefore worked out: with _MatFloat first, the
    // float is at 68 and the vector at 84.
    const bool floatFirst = MakePropertyName("_MatFloat").index < MakePropertyName("_GlobVec").index;
    const int32_t vectorAt = floatFirst ? 84 : 68;
    const int32_t floatAt = floatFirst ? 68 : 84;
    std::memcpy(words, buffer.data() + floatAt, 16);
    EXPECT_EQ(words[0], 0.5f);
    EXPECT_EQ(words[1], 0.0f);
    std::memcpy(words, buffer.data() + vectorAt, 16);
    EXPECT_EQ(words[2], 3.0f);
    GfxTextureParam binding;
    // Textures follow the values: 68 + 16 + 16 = 100, with the second binding at 112.
    std::memcpy(&binding, buffer.data() + 100, 12);
    EXPECT_EQ(binding.textureID, 61);

    ASSERT_EQ(patches.tables[kPatchMatrix].size(), 1u);
    // A patch entry points at the value itself, so it skips the four-byte marker. For matrices the
    // source offset is the table position, 2 for orvix_MatrixVP; for the vector below it is the
    // byte offset in the global sheet.
    EXPECT_EQ(patches.tables[kPatchMatrix][0].valueOffset, 4);
    EXPECT_EQ(patches.tables[kPatchMatrix][0].sourceOffset, 2);
    ASSERT_EQ(patches.tables[kPatchVector].size(), 1u);
    EXPECT_EQ(patches.tables[kPatchVector][0].valueOffset, vectorAt);
    EXPECT_EQ(patches.tables[kPatchVector][0].nameID, MakePropertyName("_GlobVec").index);
    EXPECT_EQ(patches.tables[kPatchVector][0].sourceOffset, context.properties.FindPropertyOffset(MakePropertyName("_GlobVec"), kPropertyVector));
    EXPECT_TRUE(patches.tables[kPatchFloat].empty()) << "material values need no patch";
    // The texture found in the global sheet gets an entry; _NoSuchTex, found nowhere, gets none
    // and sets the missing flag instead.
    ASSERT_EQ(patches.tables[kPatchTexture].size(), 1u);
    EXPECT_EQ(patches.tables[kPatchTexture][0].valueOffset, 100);
    EXPECT_TRUE(missing);

    bool untouched = false;
    params.PrepareValues(&material, context, buffer.data(), buffer.data(), nullptr, &untouched);
    // The same texture is still not found, but without patch tables the flag is left as it was.
    EXPECT_FALSE(untouched);

    RecordingGfxDevice device;
    // Both 12-byte bindings are consumed, from 100 to 124, and the returned pointer stands behind
    // the last one.
    EXPECT_EQ(SetTexturesFromValues(buffer.data() + 100, device, 1, params), buffer.data() + 124);
}

TEST_F(ShaderValuesTest, ParameterListsSortSignedAndPadGLESBuffers)
{
    GpuProgramParameters params;
    GpuProgramUsedNames used;
    params.AddVectorParam("_ZLast", 0, kParamTypeFloat, 4, -1, &used);
    params.AddVectorParam("_Time", 1, kParamTypeFloat, 4, -1, &used);
    params.AddMatrixParam("orvix_MatrixV", 2, kParamTypeFloat, 4, 4, -1, &used);
    params.AddVectorParam("_ZLast", 3, kParamTypeFloat, 4, -1, &used);
    // _ZLast is recorded once although it is added twice, and the built-in names are not recorded,
    // which leaves one name and 16 bytes.
    EXPECT_EQ(used.names.size(), 1u);
    EXPECT_EQ(used.totalBytes, 16);
    params.MakeReady();
    const auto& index = params.GetNameIndex();
    ASSERT_EQ(index.size(), 4u);
    // Compared as signed numbers, the matrix ID is negative and comes first, the two _ZLast
    // entries follow, and _Time at 0x40000046 is largest. Searches by ID depend on this order, and
    // an unsigned sort would put the matrix last.
    EXPECT_EQ(index[0].nameID, MakePropertyName("orvix_MatrixV").index);
    EXPECT_EQ(index[3].nameID, MakePropertyName("_Time").index);
    // 0xFFFF marks a name that has no buffer parameter.
    EXPECT_EQ(index[0].bufferIndex, 0xFFFF);
    EXPECT_NE(params.FindValueParam(MakePropertyName("_Time").index, nullptr), nullptr);
    params.AddTextureParam("_OnlyTexture", 0, 0, 2, nullptr);
    // The list changed after it was made ready, so it is prepared again before the searches.
    params.MakeReady();
    EXPECT_EQ(params.FindValueParam(MakePropertyName("_OnlyTexture").index, nullptr), nullptr);
    EXPECT_NE(params.FindTextureParam(MakePropertyName("_OnlyTexture").index, 2), nullptr);
    // A texture is found by name and dimension together; it was added with dimension 2.
    EXPECT_EQ(params.FindTextureParam(MakePropertyName("_OnlyTexture").index, 3), nullptr);

    class GLESRenderer : public RecordingGfxDevice
    {
    public:
        GLESRenderer() { SetRenderer(11); }
    };
    // The current device's renderer decides the padding, so it has to be installed before the
    // buffer is added.
    SetGfxDevice(ORVIX_NEW(GLESRenderer, kMemGfxDevice)());
    GpuProgramParameters buffers;
    buffers.AddBufferParam("_Data", 3, nullptr, -1, 0);
    // The buffer goes to slot 3, so slots 0 to 2 are filled with entries whose name ID is -1. Four
    // entries of 4 bytes make the 16 below.
    EXPECT_EQ(buffers.GetBufferParams().size(), 4u);
    EXPECT_EQ(buffers.GetValueBufferSize(), 16);
    EXPECT_EQ(buffers.GetBufferParams()[0].nameID, -1);
}

namespace
{
    class TestProgram : public GpuProgram
    {
    public:
        explicit TestProgram(bool supported) { SetNotSupported(!supported); }
    };

    // A GLES-kind device whose programs fail for sources that say so.
    class VariantDevice : public RecordingGfxDevice
    {
    public:
        VariantDevice() { SetRenderer(8); }
        // Stands in for a compiler: the source text alone decides the outcome, and a text
        // containing "bad" gives a program marked as not supported.
        GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output) override
        {
            ++creates;
            output.CreateParameters();
            return new TestProgram(source.find("bad") == std::string::npos);
        }
        // Counts compilations, so a test can tell a cached answer from a new one.
        int32_t creates = 0;
    };

    // Builds a variant that has not been compiled yet. The tests hand it to a Program and do not
    // release it themselves.
    SubProgram* MakeVariant(const char* source, std::initializer_list<int32_t> keywords)
    {
        SubProgram* variant = ORVIX_NEW(SubProgram, kMemShader)(source, nullptr);
        ShaderKeywordSet set;
        for (int32_t k : keywords)
            set.Enable(k);
        variant->SetKeywords(set);
        return variant;
    }

    ShaderKeywordSet Set(std::initializer_list<int32_t> keywords)
    {
        ShaderKeywordSet set;
        for (int32_t k : keywords)
            set.Enable(k);
        return set;
    }
}

TEST_F(ShaderValuesTest, VariantScoringCachingAndFailures)
{
    VariantDevice* device = ORVIX_NEW(VariantDevice, kMemGfxDevice)();
    SetGfxDevice(device);
    Program* program = ORVIX_NEW(Program, kMemShader)(4, 0);
    SubProgram* a = MakeVariant("a", { 40 });
    SubProgram* abc = MakeVariant("abc", { 40, 41, 42 });
    program->AddSubProgram(a);
    program->AddSubProgram(abc);
    EXPECT_TRUE(program->IsUsable());

    ShaderKeywordSet used;
    int32_t status = -1;
    // abc shares two of the requested keywords but also needs 42, which was not asked for; a
    // shares one and needs nothing more, so it wins.
    EXPECT_EQ(program->GetSubProgram(Set({ 40, 41 }), used, status), a);
    EXPECT_EQ(status, kSubProgramServed);
    // Reports the keywords of the chosen variant, not those requested: 41 is absent.
    EXPECT_EQ(used, Set({ 40 }));
    EXPECT_EQ(a->GetSource(), "") << "the text is dropped once compiled";
    EXPECT_EQ(program->GetSubProgram(Set({ 40, 41 }), used, status), a);
    // Two lookups, one compilation: the second answer came from the cache.
    EXPECT_EQ(device->creates, 1);
    EXPECT_EQ(program->GetCachedLookupCount(), 1u);

    // Keywords 0..63 all on is an ordinary set, not an empty cache slot.
    ShaderKeywordSet low;
    // The two words cover keywords 0 to 63, so 40, 41 and 42 are all on and abc now matches three
    // keywords against one for a.
    low.bits[0] = low.bits[1] = 0xFFFFFFFFu;
    EXPECT_EQ(program->GetSubProgram(low, used, status), abc);
    EXPECT_EQ(used, Set({ 40, 41, 42 }));
    EXPECT_EQ(program->GetSubProgram(low, used, status), abc);
    // A cached answer has to fill in the used keywords as well, not just return the variant.
    EXPECT_EQ(used, Set({ 40, 41, 42 }));
    EXPECT_EQ(program->GetCachedLookupCount(), 2u);

    // A failing variant is reported, not cached, and never chosen again.
    Program* failing = ORVIX_NEW(Program, kMemShader)(2, 0);
    SubProgram* good = MakeVariant("good", {});
    SubProgram* bad = MakeVariant("bad", { 43 });
    failing->AddSubProgram(good);
    failing->AddSubProgram(bad);
    // The best match is compiled on this first request and fails, so the caller gets it together
    // with the status that it cannot run.
    EXPECT_EQ(failing->GetSubProgram(Set({ 43 }), used, status), bad);
    EXPECT_EQ(status, kSubProgramCannotRun);
    EXPECT_EQ(failing->GetCachedLookupCount(), 0u);
    // The same request now falls back to the variant without keywords. Had the failure been
    // cached, bad would come back again.
    EXPECT_EQ(failing->GetSubProgram(Set({ 43 }), used, status), good);
    EXPECT_EQ(status, kSubProgramServed);
    EXPECT_EQ(failing->GetSubProgram(Set({ 43 }), used, status), good);

    // Stripping removes the variants of the listed sets and forgets every cached answer.
    program->RemoveVariants({ Set({ 40 }) });
    // A variant is removed when its whole set equals a listed one: a has exactly 40 and goes, abc
    // merely contains it and stays.
    EXPECT_EQ(program->GetVariantCount(), 1u);
    EXPECT_EQ(program->GetCachedLookupCount(), 0u);
    // With a gone, abc is served although it needs the unrequested 42: an extra keyword lowers a
    // variant's rank but does not exclude it.
    EXPECT_EQ(program->GetSubProgram(Set({ 40, 41 }), used, status), abc);
    program->UpdateShadowVariantFlag();
    EXPECT_FALSE(program->HasShadowVariants());
    failing->AddSubProgram(MakeVariant("shadow", { 7 }));
    failing->UpdateShadowVariantFlag();
    // Keyword 7 makes the new variant count as a shadow variant, whereas 40 to 42 did not for the
    // first program. The flag is read after the update call that follows the addition.
    EXPECT_TRUE(failing->HasShadowVariants());
    program->Release(kMemShader);
    failing->Release(kMemShader);
}
