/*
 * Reads files whole into memory and either installs the bytes in a font as dynamic font data or
 * writes them out again as the licence text. The two public functions that touch the disk share
 * ReadWholeFile and refuse its failures before they change their target.
 */
#include "tools/DataWriter/FontWriter.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Files/File.h"
#include "Runtime/Text/Font.h"

const char* const kBuiltinFontFile = ORVIX_BUILTIN_FONT_FILE;
const char* const kBuiltinFontLicenceFile = ORVIX_BUILTIN_FONT_LICENCE_FILE;
const char* const kBuiltinFontLicenceName = "fonts-dejavu-core.copyright";

namespace
{
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& outBytes)
{
    File file;
    if (!file.Open(path.c_str(), FileOpenMode::Read))
        return false;
    // The buffer takes the file's reported size, and the single read must fill it exactly, so a
    // short read counts as failure. An empty file passes here with no bytes, which is why the font
    // path tests for emptiness itself.
    outBytes.resize(static_cast<size_t>(file.GetSize()));
    const bool read = file.ReadAt(0, outBytes.data(), outBytes.size()) == outBytes.size();
    file.Close();
    return read;
}
} // namespace

const std::vector<std::string>& GetBuiltinFontNames()
{
    static const std::vector<std::string> names = {"Arial"};
    return names;
}

bool MakeDynamicFontFromFile(TextRenderingPrivate::Font& font, const std::string& path, const std::vector<std::string>& names,
    int32_t size, std::string& outError)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes) || bytes.empty())
    {
        outError = "the font file \"" + path + "\" could not be read";
        return false;
    }
    // Both checks come before the first assignment to the font, so a rejected file leaves the
    // caller's font as it was.
    if (!TextRenderingPrivate::FontDataOpens(bytes))
    {
        outError = "\"" + path + "\" is not a font file FreeType can open";
        return false;
    }
    font.m_ConvertCase = TextRenderingPrivate::kDynamicFont;
    font.m_FontNames = names;
    font.m_FontSize = size;
    // Left 0 so the font measures itself from its own face when it is loaded.
    font.m_Ascent = 0.0f;
    font.m_CharacterRects.clear();
    font.SetFontData(bytes);
    return true;
}

bool WriteBuiltinFontLicence(const std::string& dataFolder)
{
    std::vector<uint8_t> text;
    const std::string target = AppendPathName(dataFolder, kBuiltinFontLicenceName);
    File file;
    // The operands run left to right: an unreadable source ends the chain before the target is
    // opened for writing.
    if (!ReadWholeFile(kBuiltinFontLicenceFile, text) || !file.Open(target.c_str(), FileOpenMode::Write) || !file.Write(text.data(), text.size()))
    {
        ErrorString("The licence text of the built-in font could not be copied from \"" + std::string(kBuiltinFontLicenceFile) + "\" to \"" +
            target + "\".");
        return false;
    }
    return file.Close();
}
