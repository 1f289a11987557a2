// A texture from an image file, decoded straight into its top mip level.
#include "tools/DataWriter/TextureWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

Texture2D* MakeTextureFromImageFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set without end of file and stops here. An empty
    // file passes and is refused below with the decode message.
    if (!in.good() && !in.eof())
    {
        std::fprintf(stderr, "orvix-write-data: %s cannot be read\n", path.c_str());
        return nullptr;
    }
    // The first byte alone picks the decoder: 0xFF for JPEG, anything else for PNG. The check
    // below then refuses first bytes other than 0xFF and 0x89.
    const bool jpeg = !bytes.empty() && bytes[0] == 0xFF;
    PngDecoder png;
    JpegDecoder jpg;
    ImageDecoder& decoder = jpeg ? static_cast<ImageDecoder&>(jpg) : static_cast<ImageDecoder&>(png);
    decoder.SetMemorySource(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    if (bytes.empty() || (bytes[0] != 0xFF && bytes[0] != 0x89) || decoder.HasError() || decoder.GetWidth() <= 0)
    {
        std::fprintf(stderr, "orvix-write-data: %s is not a PNG or JPEG image that decodes\n", path.c_str());
        return nullptr;
    }
    // Produced only once the decoder has reported a usable size, so the earlier returns have
    // nothing to destroy; every failure after this must destroy the texture.
    Object* object = Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal);
    if (object == nullptr)
        return nullptr;
    Texture2D& texture = static_cast<Texture2D&>(*object);
    // The same format goes to InitTexture and to Decode, so the decoded pixels fit the rows the
    // texture has allocated.
    const int32_t format = jpeg ? kTexFormatRGB24 : kTexFormatRGBA32;
    ImageView view;
    if (!texture.InitTexture(decoder.GetWidth(), decoder.GetHeight(), format, kTextureInitMipmapped, 1, -1, 0)
        || !texture.GetImageView(view, 0, 0))
    {
        std::fprintf(stderr, "orvix-write-data: %s is too large for a texture\n", path.c_str());
        DestroySingleObject(&texture);
        return nullptr;
    }
    // Writes straight into the memory of mip level 0 through the view, so a failure here leaves a
    // partly written texture that has to be destroyed.
    decoder.Decode(view.data, view.rowBytes, true, format);
    if (decoder.HasError())
    {
        std::fprintf(stderr, "orvix-write-data: %s is not a PNG or JPEG image that decodes\n", path.c_str());
        DestroySingleObject(&texture);
        return nullptr;
    }
    texture.RebuildMipMap();
    // The name is what follows the last slash, without its last extension: "art/wood.v2.png"
    // becomes "wood.v2". A leading dot is kept, so ".png" stays ".png".
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    texture.SetName(name.c_str());
    return &texture;
}
