/*
 * Supplies real fonts and the classes that glyph tests need. Font files are read from the system's
 * font folders, copied to a temporary folder, and named in a fontconfig file that the font kit is
 * then switched to. Tests thus see the same three fonts whatever else is installed.
 * InstalledTestFonts holds that state for its lifetime, and its destructor switches the kit back.
 */
#include "tests/Runtime/Text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "Platform/FontKit/FontKit.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Support/TempFolder.h"

const char* const kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuSansBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kMicroHeiPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Opening at the end makes tellg return the size. A missing, empty or partly read file all give an
// empty vector, which callers treat as failure.
std::vector<unsigned char> ReadWholeFile(const std::string& path)
{
    // One read of the whole file: a character-by-character copy of the larger fonts takes over a
    // second per test under the sanitizers.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return {};
    const std::streamoff size = file.tellg();
    if (size <= 0)
        return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return {};
    return bytes;
}

// The flag guards the registrations below it, and each class is still looked up first because
// another suite may have added it.
void EnsureGlyphCacheClassesRegistered()
{
    EnsureEngineClassesRegistered();
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    ClassRegistry& registry = ClassRegistry::Get();
    if (registry.GetClassInfo(Texture::kClassID) == nullptr)
        RegisterTextureClass(registry);
    if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
        RegisterTexture2DClass(registry);
    if (registry.GetClassInfo(TextRenderingPrivate::Font::kClassID) == nullptr)
        TextRenderingPrivate::RegisterFontClass(registry);
    if (registry.GetClassInfo(Orvix::Material::kClassID) == nullptr)
        RegisterShadersClasses(registry);
    registry.BuildClassTables();
}

namespace
{
// One folder for the whole process, so two InstalledTestFonts must not overlap: the second would
// replace the folder the first still uses.
std::unique_ptr<TempFolder> gFolder;

bool CopyFile(const std::string& from, const std::string& to)
{
    const std::vector<unsigned char> bytes = ReadWholeFile(from);
    if (bytes.empty())
        return false;
    std::ofstream out(to, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
} // namespace

InstalledTestFonts::InstalledTestFonts()
{
    gFolder = std::make_unique<TempFolder>();
    m_Folder = gFolder->Child("fonts");
    std::remove(m_Folder.c_str());
    if (std::system(("mkdir -p '" + m_Folder + "'").c_str()) != 0)
        return;
    // The chain stops at the first file that cannot be copied, and the kit is then left on its
    // present configuration.
    const bool copied = CopyFile(kDejaVuSansPath, m_Folder + "/DejaVuSans.ttf") &&
        CopyFile(kDejaVuSansBoldPath, m_Folder + "/DejaVuSans-Bold.ttf") && CopyFile(kMicroHeiPath, m_Folder + "/wqy-microhei.ttc");
    EXPECT_TRUE(copied) << "the text tests need fonts-dejavu-core and fonts-wqy-microhei (tools/install-deps)";
    if (!copied)
        return;
    const std::string config = gFolder->Child("fonts.conf");
    std::ofstream out(config);
    // Names just the copied folder and a cache beside it, which keeps the machine's own fonts and
    // cache out of the results.
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>" << m_Folder
        << "</dir>\n  <cachedir>" << gFolder->Child("cache") << "</cachedir>\n</fontconfig>\n";
    // Closed before the kit opens the file; text still in the stream's buffer would be missing
    // from it.
    out.close();
    m_Ok = FontKit::UseConfigurationFile(config.c_str());
    EXPECT_TRUE(m_Ok) << "the font-service kit refused " << config;
}

InstalledTestFonts::~InstalledTestFonts()
{
    // The kit leaves this configuration before the folder is deleted, so it is not left pointing
    // at files that are gone.
    FontKit::UseSystemConfiguration();
    gFolder.reset();
}
