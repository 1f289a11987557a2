// A lens flare drawn by a flare-layer camera on Mesa's OpenGL ES 3 and 2 devices: a point light's
// flare straight ahead puts its element at the centre of the 32 × 32 target in the flare texture's
// colour times the light's, added over the black clear; out of view it draws nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/FlareLayer.h"
#include "Runtime/Lighting/FlareManager.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Lighting/LightingGLESTest.h"
#include "tests/Runtime/Lighting/LightingTestSupport.h"

namespace
{
    // The flare texture times the vertex colour, added.
    const char kGLESFlareShader[] =
        "Shader \"Hidden/Internal-Flare\" { SubShader { Tags { \"Queue\"=\"Overlay\" } Pass { ZTest Always ZWrite Off Cull Off Blend One One\n"
        "  Program \"vp\" {\n"
        "    SubProgram \"gles \" {\n"
        "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nattribute vec4 _glesMultiTexCoord0;\n"
        "uniform mat4 glstate_matrix_mvp;\nvarying lowp vec4 c;\nvarying highp vec2 uv;\n"
        "void main() { c = _glesColor; uv = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nprecision mediump float;\nuniform sampler2D _FlareTexture;\nvarying lowp vec4 c;\nvarying highp vec2 uv;\n"
        "void main() { gl_FragColor = texture2D(_FlareTexture, uv) * c; }\n#endif\n\" }\n"
        "    SubProgram \"gles3 \" {\n"
        "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nin vec4 in_TEXCOORD0;\n"
        "uniform mat4 glstate_matrix_mvp;\nout lowp vec4 c;\nout highp vec2 uv;\n"
        "void main() { c = in_COLOR0; uv = in_TEXCOORD0.xy; gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform sampler2D _FlareTexture;\nin lowp vec4 c;\nin highp vec2 uv;\n"
        "out vec4 color;\nvoid main() { color = texture(_FlareTexture, uv) * c; }\n#endif\n\" }\n"
        "  }\n"
        "  Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } }\n"
        "} } }\n";

    // Puts a one-pass flare shader where drawing code can look it up by name. The pass multiplies
    // texture by vertex colour and blends One One over a black clear, so the pixel read back is
    // the product itself, with no share of the background in it.
    class FlareGLESTest : public LightingGLESTest
    {
    protected:
        void SetUp() override
        {
            LightingGLESTest::SetUp();
            mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateNormal));
            // Listed in made before the shader is parsed. The assertion below can end SetUp early,
            // and TearDown still runs after that.
            made.push_back(mapper);
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            // A fatal failure here makes gtest skip the test body, so a shader that does not parse
            // is reported as such and not as a black pixel.
            ASSERT_TRUE(shader->SetScript(kGLESFlareShader));
            mapper->AddShader(PPtr<Shader>(shader), "Hidden/Internal-Flare");
            SetManagerInContext(kScriptMapperSlot, mapper);
        }
        void TearDown() override
        {
            // The flare entries go first, then the context slot is cleared while the mapper still
            // exists, so the context is not left pointing at a destroyed manager.
            ReleaseFlareManager();
            SetManagerInContext(kScriptMapperSlot, nullptr);
            for (GameObject* object : objects)
                DestroyGameObjectForTests(object);
            // The call names GLESCameraTest, so a step added to LightingGLESTest's own TearDown
            // would not run here. The lighting resources are released by hand after it.
            GLESCameraTest::TearDown();
            ReleaseLightingResources();
        }

        ScriptMapper* mapper = nullptr;
        // Game objects made by a test body. TearDown destroys them, so a test must not destroy one
        // itself.
        std::vector<GameObject*> objects;
    };
}

// Runs once per level given at the end of the file. The same light is first drawn ahead and then
// moved behind, so the second half also checks that a flare at full brightness goes away again.
TEST_P(FlareGLESTest, AFlareAheadDrawsItsElementAtTheCentreInTheLightsColour)
{
    // A white texture; one element at the flare, neither rotated nor zoomed, in the light's colour.
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    // 4 × 4 = 16 pixels, which matches the count given to SetPixels32. With white at each texel,
    // the sampled value is 1 and the result equals the vertex colour wherever the quad is sampled.
    std::vector<ColorRGBA32> white(16, ColorRGBA32(255, 255, 255, 255));
    texture->SetPixels32(0, white.data(), 16);
    texture->Apply(false, false);
    made.push_back(texture);
    Flare* flare = static_cast<Flare*>(Object::Produce(Flare::kClassID, 0, kMemBaseObject, kCreateNormal));
    made.push_back(flare);
    flare->SetTexture(texture);
    // In layout 2, image 0 spans the whole texture apart from the inset at its edges.
    flare->SetTextureLayout(2);
    flare->SetUseFog(false);
    FlareElement element;
    // The half size is size × depth × 0.01, so 40 gives a quad reaching 0.4 of its depth to each
    // side, which covers the centre pixel with room to spare.
    element.m_Size = 40.0f;
    // Without fading, the colour does not depend on the brightness reached, so the expected bytes
    // follow from the light alone.
    element.m_Fade = false;
    flare->GetElements().push_back(element);

    // The layer has to be there before UpdateVisibility: a camera without an enabled one keeps no
    // brightness, and its flares are not drawn.
    ASSERT_NE(AddComponent(*cameraObject, FlareLayer::kClassID, nullptr, nullptr), nullptr);
    GameObject& lightObject = MakeGameObject("flare light");
    objects.push_back(&lightObject);
    static_cast<Transform*>(lightObject.GetTransformPtr())->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    Light* light = static_cast<Light*>(AddComponent(lightObject, Light::kClassID, nullptr, nullptr));
    ASSERT_NE(light, nullptr);
    light->SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    light->SetIntensity(1.0f);
    light->SetFlare(flare);
    // Precalc is what hands the flare to the manager. Until then the handle stays at -1 and there
    // is nothing to update or draw.
    light->Precalc();
    ASSERT_NE(light->GetFlareHandle(), -1);
    // A step of one whole second takes the brightness from 0 to its limit of 1 in a single call.
    GetFlareManager().UpdateVisibility(*camera, 1.0f);

    RenderOffscreen();
    const std::vector<uint8_t> centre = CentrePixel(target);
    EXPECT_NEAR(centre[0], 255, 2);
    // 0.5 × 255 = 127.5, which may land on 127 or 128. The tolerance of 2 also takes in the low
    // precision of the colour varying.
    EXPECT_NEAR(centre[1], 128, 2);
    EXPECT_NEAR(centre[2], 0, 2);

    // Behind the camera the flare is not seen: the target keeps its clear.
    static_cast<Transform*>(lightObject.GetTransformPtr())->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    // The light was added after its object was first placed, but now the object moves under an
    // existing light. The cached transform is refreshed first so that Precalc passes the new
    // position on.
    light->CacheTransform();
    light->Precalc();
    // Fading out runs at half the speed of fading in. One second was enough to rise to 1, so two
    // are enough to fall to 0, and ten leave a margin.
    GetFlareManager().UpdateVisibility(*camera, 10.0f);
    RenderOffscreen();
    // Compared without a tolerance: if nothing is added to the black clear, the bytes are exactly
    // 0.
    EXPECT_EQ(CentrePixel(target), (std::vector<uint8_t>{ 0, 0, 0 }));
}

// The parameter is the OpenGL ES major version, and the tests are listed with the suffixes ES3 and
// ES2.
INSTANTIATE_TEST_SUITE_P(Levels, FlareGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
