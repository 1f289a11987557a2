// Image filters in a camera render on Mesa's OpenGL ES 3 and 2 devices, pixels read back: a filter
// blitting through an inverting material writes the inverted image into the camera's target, and
// two of them (one temporary between) give the image back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // One minus the source's colour, over the blit quad's texture coordinates.
    const char kInvertShader[] =
        "Shader \"Test/Invert\" { Properties { _MainTex (\"Source\", 2D) = \"white\" {} }\n"
        "SubShader { Pass { ZTest Always ZWrite Off Cull Off\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\n"
        "varying highp vec2 uv;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nvarying highp vec2 uv;\n"
        "void main() { gl_FragColor = vec4(1.0 - texture2D(_MainTex, uv).rgb, 1.0); }\n#endif\n\" }\n"
        "    SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Matrix 0 [glstate_matrix_mvp]\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\n"
        "out highp vec2 uv;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D _MainTex;\nin highp vec2 uv;\nout vec4 color;\n"
        "void main() { color = vec4(1.0 - texture(_MainTex, uv).rgb, 1.0); }\n#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { SetTexture 0 [_MainTex] 2D 0 \"!!GLES\" } SubProgram \"gles3 \" { SetTexture 0 [_MainTex] 2D 0 \"!!GLES3\" } }\n"
        "} } }\n";

    // The filter callback is a plain function with no user data, so the test hands it the
    // material, and gets the destinations back, through these file-level variables.
    Orvix::Material* s_Invert = nullptr;
    std::vector<RenderTexture*> s_InvertDestinations;
    // Notes the destination before blitting, so the list holds one entry per filter call in the
    // order the filters ran. s_Invert must be set before the camera renders. The component is not
    // used.
    void InvertFilter(Component&, RenderTexture* source, RenderTexture* destination)
    {
        s_InvertDestinations.push_back(destination);
        Blit(GetGfxDevice(), source, destination, s_Invert, 0, true, 0);
    }

    // The alias gives these tests their own suite name while they use the shared fixture
    // unchanged.
    typedef GLESCameraTest ImageFiltersGLESTest;

    void ExpectNear(const std::vector<uint8_t>& pixel, int r, int g, int b, const char* what)
    {
        ASSERT_EQ(pixel.size(), 3u);
        // The bytes are promoted to int before the subtraction, so a pixel darker than expected
        // gives a negative difference and not a wrapped one.
        EXPECT_LE(std::abs(pixel[0] - r), 2) << what << " r " << int(pixel[0]);
        EXPECT_LE(std::abs(pixel[1] - g), 2) << what << " g " << int(pixel[1]);
        EXPECT_LE(std::abs(pixel[2] - b), 2) << what << " b " << int(pixel[2]);
    }
}

TEST_P(ImageFiltersGLESTest, FiltersBlitThroughTheirMaterialIntoTheCameraTarget)
{
    // The inverting shader reads no _Color, so the white passed here has no effect on the image.
    s_Invert = MakeMaterial(kInvertShader, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    camera->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    ImageFilters* filters = GetCameraImageFilters(*camera);
    ASSERT_NE(filters, nullptr);
    // The component serves as the entry's owner; InvertFilter ignores it.
    Component& first = AddRecorder(*cameraObject);
    ImageFilterEntry entry;
    entry.component = &first;
    entry.callback = &InvertFilter;
    filters->Add(entry);
    s_InvertDestinations.clear();
    RenderOffscreen();
    // The background inverts to 0.75, 0.5 and 0.25, about 191, 127 and 63 of 255.
    ExpectNear(CentrePixel(target), 191, 127, 63, "one inverting filter");
    // A lone filter must write directly into the camera's target, with no further copy through the
    // callback.
    EXPECT_EQ(s_InvertDestinations, (std::vector<RenderTexture*> { target }));

    // A second one after it: the image is inverted back through the temporary between them.
    Component& second = AddRecorder(*cameraObject);
    // Only the component changes; the callback set above is kept, so both filters invert.
    entry.component = &second;
    filters->Add(entry);
    // Emptied again so that the list describes the second frame alone.
    s_InvertDestinations.clear();
    RenderOffscreen();
    ExpectNear(CentrePixel(target), 64, 128, 191, "two inverting filters");
    // Fatal, because the next two checks index both entries.
    ASSERT_EQ(s_InvertDestinations.size(), 2u);
    EXPECT_NE(s_InvertDestinations[0], target);
    EXPECT_EQ(s_InvertDestinations[1], target);
    // The temporary between the filters must be back in the pool once the frame is over.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0u);
    // TearDown destroys the material, so the pointer is dropped before it can dangle into the next
    // test.
    s_Invert = nullptr;
}

// Runs the test once per device level, named ES3 and ES2.
INSTANTIATE_TEST_SUITE_P(Levels, ImageFiltersGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
