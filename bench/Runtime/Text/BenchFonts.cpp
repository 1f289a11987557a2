/*
 * Prepares the two things the text benchmarks compare: a dynamic engine font drawing into a null
 * graphics device, and a bare FreeType face over the same file. MakeFont registers classes and
 * installs the device on its first call, but starts the font engine on each call because
 * DestroyFont shuts it down. FreeTypeFace shares just the file reader and the size, and owns its
 * own library handle.
 */
#include "bench/Runtime/Text/BenchFonts.h"

#include <fstream>
#include <iterator>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"

using namespace TextRenderingPrivate;

namespace TextBench
{
    namespace
    {
        const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    }

    std::vector<uint8_t> ReadFontFile()
    {
        std::ifstream file(kFontPath, std::ios::binary);
        // If the file did not open, the first iterator already equals the end and the vector comes
        // out empty.
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    Font* MakeFont()
    {
        static bool s_Ready = false;
        if (!s_Ready)
        {
            s_Ready = true;
            RegisterAllClasses();
            ClassRegistry& registry = ClassRegistry::Get();
            // This check and the three after it register a class only if RegisterAllClasses has
            // not done so already.
            if (registry.GetClassInfo(Texture::kClassID) == nullptr)
                RegisterTextureClass(registry);
            if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
                RegisterTexture2DClass(registry);
            if (registry.GetClassInfo(Font::kClassID) == nullptr)
                RegisterFontClass(registry);
            if (registry.GetClassInfo(Mesh::kClassID) == nullptr)
                RegisterMeshClasses(registry);
            // Runs after the last registration so that the tables cover all four classes.
            BuildClassTables();
            CreateTextureIDMap();
            SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
            GetGraphicsCaps().maxTextureSize = 4096;
        }
        InitializeFontEngine();
        const std::vector<uint8_t> bytes = ReadFontFile();
        // Tested before any object is produced, so this return leaves no font or texture behind.
        if (bytes.empty())
            return nullptr;
        Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateNormal));
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        font->Reset();
        font->m_ConvertCase = kDynamicFont;
        font->m_FontSize = kSize;
        font->m_FontNames = {"DejaVu Sans"};
        font->SetFontData(bytes);
        font->m_Texture = PPtr<Texture>(texture);
        // Comes last, once data, size, names and texture are set.
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        return font;
    }

    void DestroyFont(Font* font)
    {
        // Done while the font is still alive, since cached meshes may have been generated from it.
        TextMeshGenerator::Flush();
        if (font != nullptr)
        {
            // The texture goes first because it is reached through the font.
            DestroySingleObject(font->m_Texture.Dereference());
            DestroySingleObject(font);
        }
        CleanupFontEngine();
    }

    FreeTypeFace::FreeTypeFace(benchmark::State& state)
        : m_Bytes(ReadFontFile())
    {
        // Stops at the first failure. If only the face fails to open, the library handle stays set
        // and the destructor releases it.
        if (m_Bytes.empty() || FT_Init_FreeType(&m_Library) != 0 ||
            FT_New_Memory_Face(m_Library, m_Bytes.data(), static_cast<FT_Long>(m_Bytes.size()), 0, &m_Face) != 0)
        {
            m_Face = nullptr;
            state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is missing");
            return;
        }
        // Sizes are in 1/64 point: 32 * 64 = 2048 is 32 points, which at 72 dpi is 32 pixels. The
        // width of 0 means same as the height.
        FT_Set_Char_Size(m_Face, 0, kSize * 64, 72, 72);
    }

    FreeTypeFace::~FreeTypeFace()
    {
        // The face is released before its library, and m_Bytes, which FreeType reads in place, is
        // destroyed only after this body.
        if (m_Face != nullptr)
            FT_Done_Face(m_Face);
        if (m_Library != nullptr)
            FT_Done_FreeType(m_Library);
    }
}
