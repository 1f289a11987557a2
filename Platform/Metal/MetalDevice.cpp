// The software device: pixel-format storage rules, textures over CPU memory, state objects copied
// from their descriptors, and libraries that find functions in their source text.
#include "Platform/Metal/MetalDevice.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "Platform/Metal/MetalCommands.h"

namespace mtl
{
    namespace
    {
        // Implements the device over CPU memory. Each table row gives a format's number, bytes per
        // block, block width and height, least number of blocks each way, and whether it is
        // compressed; uncompressed formats use 1 x 1 blocks. All size arithmetic rests on this
        // table, and the device refuses formats missing from it, so textures use their row
        // unchecked. Creation calls validate the descriptor, count the success and build an object
        // holding its own copy of the values. Textures keep all slices and levels in one byte
        // array.
        const PixelFormatInfo kFormats[] = {
            {1, 1, 1, 1, 1, false}, {10, 1, 1, 1, 1, false}, {11, 1, 1, 1, 1, false}, {20, 2, 1, 1, 1, false},
            {25, 2, 1, 1, 1, false}, {40, 2, 1, 1, 1, false}, {41, 2, 1, 1, 1, false}, {42, 2, 1, 1, 1, false},
            {53, 4, 1, 1, 1, false}, {55, 4, 1, 1, 1, false}, {65, 4, 1, 1, 1, false}, {70, 4, 1, 1, 1, false},
            {71, 4, 1, 1, 1, false}, {80, 4, 1, 1, 1, false}, {81, 4, 1, 1, 1, false}, {90, 4, 1, 1, 1, false},
            {92, 4, 1, 1, 1, false}, {103, 8, 1, 1, 1, false}, {105, 8, 1, 1, 1, false}, {115, 8, 1, 1, 1, false},
            {123, 16, 1, 1, 1, false}, {125, 16, 1, 1, 1, false},
            // PVRTC: 2 bpp in 8 x 4 blocks, 4 bpp in 4 x 4 blocks, of 8 bytes; at least 2 x 2 blocks.
            {160, 8, 8, 4, 2, true}, {161, 8, 8, 4, 2, true}, {162, 8, 4, 4, 2, true}, {163, 8, 4, 4, 2, true},
            {164, 8, 8, 4, 2, true}, {165, 8, 8, 4, 2, true}, {166, 8, 4, 4, 2, true}, {167, 8, 4, 4, 2, true},
            {170, 8, 4, 4, 1, true}, {172, 8, 4, 4, 1, true}, {174, 16, 4, 4, 1, true}, {176, 16, 4, 4, 1, true},
            {178, 16, 4, 4, 1, true}, {179, 16, 4, 4, 1, true}, {180, 8, 4, 4, 1, true}, {181, 8, 4, 4, 1, true},
            {182, 8, 4, 4, 1, true}, {183, 8, 4, 4, 1, true},
            {252, 4, 1, 1, 1, false}, {253, 1, 1, 1, 1, false},
        };

        // Told apart from the other compressed formats because ReplaceRegion accepts these only as
        // whole levels.
        bool IsPVRTC(uint32_t format)
        {
            return format >= 160 && format <= 167;
        }

        // Converts to a 16-bit float by moving the exponent from bias 127 to bias 15 and dropping
        // the low 13 mantissa bits, without rounding. For 1.0 the exponent field 127 becomes 15,
        // and 15 << 10 gives 0x3C00.
        uint16_t ToHalf(float value)
        {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            const uint32_t sign = (bits >> 16) & 0x8000;
            const int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
            // Magnitudes below 2^-14, the smallest normal half, become a zero that keeps its sign;
            // no subnormals are produced.
            if (exponent <= 0)
                return uint16_t(sign);
            // Values of 65536 and above become infinity with the same sign.
            if (exponent >= 31)
                return uint16_t(sign | 0x7C00);
            return uint16_t(sign | (uint32_t(exponent) << 10) | ((bits & 0x7FFFFF) >> 13));
        }

        // Clamps first, so out-of-range input lands on 0 or 255 and does not wrap. Halves round
        // away from zero: 0.5 gives 127.5, stored as 128.
        uint8_t ToUnorm8(double value)
        {
            return uint8_t(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
        }

        // Brackets must balance outside comments and strings; "#error" fails like the compiler.
        bool CheckSource(const std::string& source, std::string& reason)
        {
            // The brackets still open, innermost last. A closing bracket must match the last one,
            // so "(]" fails even though a plain count would balance.
            std::vector<char> open;
            int line = 1;
            for (size_t i = 0; i < source.size(); ++i)
            {
                const char c = source[i];
                if (c == '\n')
                    ++line;
                else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/')
                {
                    // Leaves i on the newline, which the outer loop then steps over. That is why
                    // the line is counted here and not by the newline branch.
                    while (i < source.size() && source[i] != '\n')
                        ++i;
                    ++line;
                }
                else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*')
                {
                    const size_t end = source.find("*/", i + 2);
                    // An unterminated block comment swallows the rest of the source.
                    const size_t stop = end == std::string::npos ? source.size() : end + 2;
                    // The newlines inside the comment are skipped in one go, so they are counted
                    // here to keep later messages on the right line.
                    line += int(std::count(source.begin() + long(i), source.begin() + long(stop), '\n'));
                    // One short of the end, because the loop's own increment moves to the first
                    // character after the comment.
                    i = stop - 1;
                }
                else if (c == '"')
                {
                    for (++i; i < source.size() && source[i] != '"' && source[i] != '\n'; ++i)
                    {
                    }
                }
                else if (c == '#' && source.compare(i, 6, "#error") == 0)
                {
                    // The message is the rest of the line after "#error" and one space.
                    size_t start = i + 6;
                    if (start < source.size() && source[start] == ' ')
                        ++start;
                    const size_t end = std::min(source.find('\n', i), source.size());
                    reason = "program_source:" + std::to_string(line) + ": error: " + source.substr(start, end > start ? end - start : 0);
                    return false;
                }
                else if (c == '{' || c == '(' || c == '[')
                    open.push_back(c);
                else if (c == '}' || c == ')' || c == ']')
                {
                    const char expected = c == '}' ? '{' : c == ')' ? '(' : '[';
                    // The empty test guards back(), which is undefined on an empty vector.
                    if (open.empty() || open.back() != expected)
                    {
                        reason = "program_source:" + std::to_string(line) + ": error: unexpected '" + std::string(1, c) + "'";
                        return false;
                    }
                    open.pop_back();
                }
            }
            // Anything left was never closed. The message names the closer for the innermost one,
            // so "{ (" reports an expected ')', at the line where the scan ended.
            if (!open.empty())
            {
                reason = "program_source:" + std::to_string(line) + ": error: expected '" + std::string(1, open.back() == '{' ? '}' : open.back() == '(' ? ')' : ']') + "'";
                return false;
            }
            return true;
        }

        bool IsIdentifierChar(char c)
        {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        }
    }

    // Null means the format is not supported. The size functions below turn that into 0, and
    // NewTextureWithDescriptor into a null texture.
    const PixelFormatInfo* GetPixelFormatInfo(uint32_t format)
    {
        for (const PixelFormatInfo& info : kFormats)
        {
            if (info.format == format)
                return &info;
        }
        return nullptr;
    }

    size_t GetRowBytes(uint32_t format, uint32_t width)
    {
        const PixelFormatInfo* info = GetPixelFormatInfo(format);
        if (info == nullptr)
            return 0;
        // Rounds up to whole blocks, then applies the format's minimum. With format 170 a width of
        // 10 needs 3 blocks, or 24 bytes. With format 160 a width of 4 needs one block but is
        // raised to 2, or 16 bytes.
        const uint32_t blocks = std::max<uint32_t>((width + info->blockWidth - 1) / info->blockWidth, info->minBlocks);
        return size_t(blocks) * info->bytesPerUnit;
    }

    size_t GetImageBytes(uint32_t format, uint32_t width, uint32_t height)
    {
        const PixelFormatInfo* info = GetPixelFormatInfo(format);
        if (info == nullptr)
            return 0;
        // Counts rows of blocks and not rows of pixels. A 4 x 4 image in format 162 is raised to 2
        // rows of 2 blocks, 32 bytes in all.
        const uint32_t rows = std::max<uint32_t>((height + info->blockHeight - 1) / info->blockHeight, info->minBlocks);
        return GetRowBytes(format, width) * rows;
    }

    // Copies the values, so the descriptor may change or go away afterwards, then lays out the
    // storage: slices follow one another, and each holds its levels from largest to smallest. The
    // size checks are the caller's; NewTextureWithDescriptor makes them before it gets here.
    Texture::Texture(const TextureDescriptor& d)
    {
        m_Desc.textureType = d.textureType;
        m_Desc.pixelFormat = d.pixelFormat;
        m_Desc.width = d.width;
        m_Desc.height = d.height;
        m_Desc.depth = d.depth;
        m_Desc.mipmapLevelCount = d.mipmapLevelCount;
        m_Desc.sampleCount = d.sampleCount;
        m_Desc.arrayLength = d.arrayLength;
        size_t offset = 0;
        // Each offset is the sum of the levels before it. A 4 x 4 texture of 4-byte pixels with 3
        // levels has levels of 64, 16 and 4 bytes, so offsets 0, 64 and 80 and a slice of 84
        // bytes.
        for (uint32_t level = 0; level < m_Desc.mipmapLevelCount; ++level)
        {
            m_LevelOffsets.push_back(offset);
            offset += LevelBytes(level) * GetLevelDepth(level);
        }
        m_SliceBytes = offset;
        // Nothing is rasterised, so the samples of a multisampled texture always agree: one value
        // per pixel stands for all of them.
        m_Bytes.assign(m_SliceBytes * GetSliceCount(), 0);
    }

    // Cube faces are slices: an array of 2 cubes has 12, and slice 7 is the second face of the
    // second cube.
    uint32_t Texture::GetSliceCount() const
    {
        return m_Desc.textureType == kTextureTypeCube ? 6 * m_Desc.arrayLength : m_Desc.arrayLength;
    }

    // Halves and rounds down at each level but never falls below 1, so a width of 5 gives 5, 2, 1.
    // The height follows the same rule by itself, and can stay at 1 while the width still shrinks.
    uint32_t Texture::GetLevelWidth(uint32_t level) const
    {
        return std::max<uint32_t>(m_Desc.width >> level, 1);
    }

    uint32_t Texture::GetLevelHeight(uint32_t level) const
    {
        return std::max<uint32_t>(m_Desc.height >> level, 1);
    }

    // Only a 3D texture has depth that shrinks with the level. Array layers and cube faces are
    // slices and keep their number at every level.
    uint32_t Texture::GetLevelDepth(uint32_t level) const
    {
        return m_Desc.textureType == kTextureType3D ? std::max<uint32_t>(m_Desc.depth >> level, 1) : 1;
    }

    // The size of one depth layer of the level. Callers that want the whole level multiply by
    // GetLevelDepth.
    size_t Texture::LevelBytes(uint32_t level) const
    {
        return GetImageBytes(m_Desc.pixelFormat, GetLevelWidth(level), GetLevelHeight(level));
    }

    // Checks neither argument, so the caller must have validated both: the level indexes the
    // offset table and the slice scales straight into the byte array. CheckRegion and the test at
    // the start of Fill do this for the methods here.
    uint8_t* Texture::LevelData(uint32_t level, uint32_t slice)
    {
        return m_Bytes.data() + slice * m_SliceBytes + m_LevelOffsets[level];
    }

    const uint8_t* Texture::LevelData(uint32_t level, uint32_t slice) const
    {
        return m_Bytes.data() + slice * m_SliceBytes + m_LevelOffsets[level];
    }

    // The shared gate for CPU access. It reports the first problem found, prefixed with the
    // caller's name, and the caller returns without touching any bytes.
    bool Texture::CheckRegion(const Region& r, uint32_t level, uint32_t slice, const char* call) const
    {
        std::string problem;
        // The level is tested first because the later tests shift the size by it, and shifting a
        // 32-bit value by 32 or more is undefined.
        if (level >= m_Desc.mipmapLevelCount)
            problem = "mipmap level " + std::to_string(level) + " is not below the level count " + std::to_string(m_Desc.mipmapLevelCount);
        else if (slice >= GetSliceCount())
            problem = "slice " + std::to_string(slice) + " is out of range";
        else if (uint64_t(r.origin.x) + r.size.width > GetLevelWidth(level) || uint64_t(r.origin.y) + r.size.height > GetLevelHeight(level)
            || uint64_t(r.origin.z) + r.size.depth > GetLevelDepth(level))
            problem = "region (" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) + ", " + std::to_string(r.origin.z) + ") size ("
                + std::to_string(r.size.width) + ", " + std::to_string(r.size.height) + ", " + std::to_string(r.size.depth) + ") exceeds level "
                + std::to_string(level) + " of " + std::to_string(GetLevelWidth(level)) + " x " + std::to_string(GetLevelHeight(level));
        else if (m_Desc.sampleCount > 1)
            problem = "a multisampled texture has no CPU access";
        if (problem.empty())
            return true;
        ReportValidationError(std::string(call) + ": " + problem);
        return false;
    }

    // Writes the region into a single slice. Source rows are bytesPerRow apart and depth layers
    // bytesPerImage apart; the latter has no effect when the region is one layer deep.
    void Texture::ReplaceRegion(const Region& r, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage)
    {
        if (bytes == nullptr || !CheckRegion(r, level, slice, "replaceRegion"))
            return;
        const PixelFormatInfo* info = GetPixelFormatInfo(m_Desc.pixelFormat);
        const uint8_t* source = static_cast<const uint8_t*>(bytes);
        uint8_t* level0 = LevelData(level, slice);
        if (IsPVRTC(m_Desc.pixelFormat))
        {
            // Whole levels only, with the source read as one packed run of LevelBytes(level)
            // bytes. The row and image strides are ignored for these formats.
            if (r.origin.x != 0 || r.origin.y != 0 || r.size.width != GetLevelWidth(level) || r.size.height != GetLevelHeight(level))
                return ReportValidationError("replaceRegion: PVRTC data replaces whole levels only");
            std::memcpy(level0, source, LevelBytes(level));
            return;
        }
        const size_t levelRow = GetRowBytes(m_Desc.pixelFormat, GetLevelWidth(level));
        const size_t copyRow = GetRowBytes(m_Desc.pixelFormat, r.size.width);
        // A stride shorter than the copied row would make source rows overlap. A longer one is
        // fine, and the padding is skipped.
        if (bytesPerRow < copyRow)
            return ReportValidationError("replaceRegion: bytesPerRow " + std::to_string(bytesPerRow) + " is less than a row of the region");
        // From here on rows and offsets are in blocks. With 4 x 4 blocks of 8 bytes, a region 16
        // high is 4 rows, and an x origin of 8 starts 2 blocks, or 16 bytes, into the row.
        const uint32_t rows = (r.size.height + info->blockHeight - 1) / info->blockHeight;
        const size_t xOffset = size_t(r.origin.x / info->blockWidth) * info->bytesPerUnit;
        for (uint32_t z = 0; z < r.size.depth; ++z)
        {
            // Layers of a 3D level are packed with no padding, so the destination steps by the
            // level's own size whatever stride the source has.
            uint8_t* image = level0 + size_t(r.origin.z + z) * LevelBytes(level);
            for (uint32_t y = 0; y < rows; ++y)
                std::memcpy(image + (r.origin.y / info->blockHeight + y) * levelRow + xOffset, source + z * bytesPerImage + y * bytesPerRow, copyRow);
        }
    }

    // Reads slice 0. The image stride of 0 makes no difference to a region one layer deep.
    void Texture::GetBytes(void* bytes, size_t bytesPerRow, const Region& r, uint32_t level) const
    {
        GetBytes(bytes, bytesPerRow, 0, r, level, 0);
    }

    // The reverse of ReplaceRegion, with the same checks and strides on the destination side.
    // Bytes in the padding between destination rows are left as they were.
    void Texture::GetBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const Region& r, uint32_t level, uint32_t slice) const
    {
        if (bytes == nullptr || !CheckRegion(r, level, slice, "getBytes"))
            return;
        const PixelFormatInfo* info = GetPixelFormatInfo(m_Desc.pixelFormat);
        // With compressed formats ruled out, a unit is one pixel, so the copy below can use pixel
        // coordinates without dividing by a block size.
        if (info->compressed)
            return ReportValidationError("getBytes: compressed textures are not read back");
        const size_t levelRow = GetRowBytes(m_Desc.pixelFormat, GetLevelWidth(level));
        const size_t copyRow = GetRowBytes(m_Desc.pixelFormat, r.size.width);
        if (bytesPerRow < copyRow)
            return ReportValidationError("getBytes: bytesPerRow is less than a row of the region");
        uint8_t* dest = static_cast<uint8_t*>(bytes);
        const uint8_t* level0 = LevelData(level, slice);
        for (uint32_t z = 0; z < r.size.depth; ++z)
        {
            const uint8_t* image = level0 + size_t(r.origin.z + z) * LevelBytes(level);
            for (uint32_t y = 0; y < r.size.height; ++y)
                std::memcpy(dest + z * bytesPerImage + y * bytesPerRow, image + (r.origin.y + y) * levelRow + r.origin.x * info->bytesPerUnit, copyRow);
        }
    }

    // Sets every pixel of one level of one slice to a value given as red, green, blue, alpha.
    // Unlike CheckRegion it accepts multisampled textures, and it returns without a report when
    // the level or slice is out of range or the format is compressed.
    void Texture::Fill(uint32_t level, uint32_t slice, const double v[4])
    {
        if (level >= m_Desc.mipmapLevelCount || slice >= GetSliceCount())
            return;
        const PixelFormatInfo* info = GetPixelFormatInfo(m_Desc.pixelFormat);
        if (info->compressed)
            return;
        // Sixteen bytes hold the largest uncompressed pixel in the table. Starting from zero gives
        // formats without a case below a defined value.
        uint8_t pixel[16] = {};
        const float f[4] = {float(v[0]), float(v[1]), float(v[2]), float(v[3])};
        switch (m_Desc.pixelFormat)
        {
            // This format stores only the fourth value, where the other one-byte colour formats
            // store the first.
            case 1: pixel[0] = ToUnorm8(v[3]); break;
            case 10: case 11: pixel[0] = ToUnorm8(v[0]); break;
            case 70: case 71: for (int i = 0; i < 4; ++i) pixel[i] = ToUnorm8(v[i]); break;
            // Blue comes first in memory here, so an opaque red of {1, 0, 0, 1} is stored as the
            // bytes 0, 0, 255, 255.
            case 80: case 81: pixel[0] = ToUnorm8(v[2]); pixel[1] = ToUnorm8(v[1]); pixel[2] = ToUnorm8(v[0]); pixel[3] = ToUnorm8(v[3]); break;
            // The pixel size gives the number of components: 2, 4 and 8 bytes mean 1, 2 and 4
            // halves, so one loop serves all three formats.
            case 25: case 65: case 115:
                for (int i = 0; i < info->bytesPerUnit / 2; ++i)
                {
                    const uint16_t h = ToHalf(f[i]);
                    std::memcpy(pixel + 2 * i, &h, 2);
                }
                break;
            // 32-bit floats need no conversion, so copying the pixel size takes the first 1, 2 or
            // 4 values.
            case 55: case 105: case 125: case 252: std::memcpy(pixel, f, info->bytesPerUnit); break;
            // Integer formats take the value itself and not a fraction of a range; the fractional
            // part is dropped.
            case 53: case 103: case 123:
                for (int i = 0; i < info->bytesPerUnit / 4; ++i)
                {
                    const int32_t n = int32_t(v[i]);
                    std::memcpy(pixel + 4 * i, &n, 4);
                }
                break;
            // Keeps the low 8 bits, so 257 is stored as 1.
            case 253: pixel[0] = uint8_t(uint32_t(v[0]) & 0xFF); break;
            case 20: { const uint16_t n = uint16_t(std::lround(std::clamp(v[0], 0.0, 1.0) * 65535.0)); std::memcpy(pixel, &n, 2); break; }
            // Packs 5, 6 and 5 bits with red on top, which is why green scales by 63 and the
            // others by 31. Full red alone gives 31 << 11, or 0xF800.
            case 40: { const uint16_t n = uint16_t((std::lround(std::clamp(v[0], 0.0, 1.0) * 31) << 11) | (std::lround(std::clamp(v[1], 0.0, 1.0) * 63) << 5) | std::lround(std::clamp(v[2], 0.0, 1.0) * 31)); std::memcpy(pixel, &n, 2); break; }
            default: break; // The packed formats without a colour rule clear to zero bytes.
        }
        uint8_t* data = LevelData(level, slice);
        // Covers all depth layers of the level, which lie next to each other, so one flat loop
        // reaches every pixel.
        const size_t count = LevelBytes(level) * GetLevelDepth(level) / info->bytesPerUnit;
        for (size_t i = 0; i < count; ++i)
            std::memcpy(data + i * info->bytesPerUnit, pixel, info->bytesPerUnit);
    }

    // Takes the values only and keeps no link to the descriptor, which can be reused for the next
    // sampler.
    SamplerState::SamplerState(const SamplerDescriptor& d)
        : minFilter(d.minFilter), magFilter(d.magFilter), mipFilter(d.mipFilter), maxAnisotropy(d.maxAnisotropy)
        , sAddressMode(d.sAddressMode), tAddressMode(d.tAddressMode), rAddressMode(d.rAddressMode), label(d.label)
    {
    }

    namespace
    {
        // Sets present only for a real descriptor, so a state can tell a face left out from one
        // set to default values.
        StencilValues CopyStencil(const StencilDescriptor* d)
        {
            StencilValues v;
            if (d == nullptr)
                return v;
            v.present = true;
            v.compare = d->stencilCompareFunction;
            v.stencilFailure = d->stencilFailureOperation;
            v.depthFailure = d->depthFailureOperation;
            v.depthStencilPass = d->depthStencilPassOperation;
            v.readMask = d->readMask;
            v.writeMask = d->writeMask;
            return v;
        }
    }

    // Both faces are copied by value, so the state holds no references and has nothing to release.
    DepthStencilState::DepthStencilState(const DepthStencilDescriptor& d)
        : depthCompareFunction(d.depthCompareFunction), depthWriteEnabled(d.depthWriteEnabled)
        , front(CopyStencil(d.frontFaceStencil)), back(CopyStencil(d.backFaceStencil)), label(d.label)
    {
    }

    // Finds a function by text alone: the name must stand as a whole identifier followed by an
    // opening parenthesis. Null means no such place exists.
    Function* Library::NewFunctionWithName(const char* name)
    {
        // An empty name would match at every position in the source.
        if (name == nullptr || *name == '\0')
            return nullptr;
        const size_t length = std::strlen(name);
        // A rejected hit does not end the search. Both continue statements go on from one
        // character further, so a longer identifier containing the name cannot hide a later real
        // match.
        for (size_t at = m_Source.find(name); at != std::string::npos; at = m_Source.find(name, at + 1))
        {
            // Rejects a hit inside a longer name: looking for "vert" skips "my_vert(". The at > 0
            // test keeps a match at the very start from reading before the source.
            if (at > 0 && IsIdentifierChar(m_Source[at - 1]))
                continue;
            size_t next = at + length;
            if (next < m_Source.size() && IsIdentifierChar(m_Source[next]))
                continue;
            // Spaces and line breaks may stand between the name and the parenthesis, so "main0 ("
            // still counts.
            while (next < m_Source.size() && std::isspace(static_cast<unsigned char>(m_Source[next])))
                ++next;
            if (next < m_Source.size() && m_Source[next] == '(')
                return new Function(name);
        }
        return nullptr;
    }

    // Copies plain values but retains the two functions, which stay shared objects; the destructor
    // gives those references back. The descriptor can be changed or released once this returns.
    RenderPipelineState::RenderPipelineState(const RenderPipelineDescriptor& d)
        : depthAttachmentPixelFormat(d.depthAttachmentPixelFormat), stencilAttachmentPixelFormat(d.stencilAttachmentPixelFormat)
        , sampleCount(d.sampleCount), vertexFunction(Retain(d.vertexFunction)), fragmentFunction(Retain(d.fragmentFunction)), label(d.label)
    {
        // An empty slot leaves this index at its default values. Indices are preserved and not
        // packed, so attachment 2 stays attachment 2 even if 1 is missing.
        for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
        {
            const RenderPipelineColorAttachmentDescriptor* c = d.colorAttachments[i];
            if (c == nullptr)
                continue;
            PipelineColorAttachment& a = colorAttachments[i];
            a.pixelFormat = c->pixelFormat;
            a.blendingEnabled = c->blendingEnabled;
            a.rgbBlendOperation = c->rgbBlendOperation;
            a.alphaBlendOperation = c->alphaBlendOperation;
            a.sourceRGBBlendFactor = c->sourceRGBBlendFactor;
            a.sourceAlphaBlendFactor = c->sourceAlphaBlendFactor;
            a.destinationRGBBlendFactor = c->destinationRGBBlendFactor;
            a.destinationAlphaBlendFactor = c->destinationAlphaBlendFactor;
            a.writeMask = c->writeMask;
        }
        if (const VertexDescriptor* v = d.vertexDescriptor)
        {
            for (uint32_t i = 0; i < kMaxVertexAttributes; ++i)
            {
                // The final true marks the slot as filled, which replaces the descriptor's null
                // test now that entries are values and not pointers.
                if (const VertexAttributeDescriptor* a = v->attributes[i])
                    attributes[i] = {a->format, a->offset, a->bufferIndex, true};
            }
            for (uint32_t i = 0; i < kMaxBufferArguments; ++i)
            {
                if (const VertexBufferLayoutDescriptor* l = v->layouts[i])
                    layouts[i] = {l->stride, l->stepFunction, l->stepRate, true};
            }
        }
    }

    RenderPipelineState::~RenderPipelineState()
    {
        Release(vertexFunction);
        Release(fragmentFunction);
    }

    Buffer* Device::NewBufferWithBytes(const void* bytes, size_t length, uint32_t options)
    {
        Buffer* buffer = NewBufferWithLength(length, options);
        // The buffer is null for a zero length, which has already been reported. With null bytes
        // nothing is copied and the new buffer is returned as created.
        if (buffer != nullptr && bytes != nullptr)
            std::memcpy(buffer->GetContents(), bytes, length);
        return buffer;
    }

    Buffer* Device::NewBufferWithLength(size_t length, uint32_t)
    {
        if (length == 0)
        {
            ReportValidationError("newBuffer: length must be greater than 0");
            return nullptr;
        }
        // Counted only once the checks have passed, so refused requests do not show up. The other
        // creation methods keep to the same order.
        ++m_Counts.buffers;
        return new Buffer(length);
    }

    // Refuses anything the Texture constructor could not lay out, since that does no checking of
    // its own. The caller gets one reference on success and null otherwise.
    Texture* Device::NewTextureWithDescriptor(const TextureDescriptor* d)
    {
        // These cases return null without a validation error, unlike the ones below.
        if (d == nullptr || GetPixelFormatInfo(d->pixelFormat) == nullptr || d->width == 0 || d->height == 0 || d->depth == 0)
            return nullptr;
        // Besides the size limits: depth other than 1 is for 3D textures only, cube faces must be
        // square, and the sample count must be 1, 2, 4 or 8.
        if (d->width > kMaxTextureEdge || d->height > kMaxTextureEdge || d->depth > kMaxTextureDepth || d->arrayLength == 0 || d->arrayLength > kMaxTextureDepth
            || (d->textureType != kTextureType3D && d->depth != 1) || (d->textureType == kTextureTypeCube && d->width != d->height)
            || (d->sampleCount != 1 && d->sampleCount != 2 && d->sampleCount != 4 && d->sampleCount != 8))
        {
            ReportValidationError("newTexture: " + std::to_string(d->width) + " x " + std::to_string(d->height) + " x " + std::to_string(d->depth) + " of type "
                + std::to_string(d->textureType) + " with " + std::to_string(d->sampleCount) + " samples is not a valid texture");
            return nullptr;
        }
        // Depth counts towards the mip chain only for 3D textures.
        const uint32_t largest = std::max(d->width, std::max(d->height, d->textureType == kTextureType3D ? d->depth : 1u));
        uint32_t maxLevels = 1;
        // Counts the halvings until nothing is left: 256 allows 9 levels, and 5 allows 3 (5, 2,
        // 1). A count above this would only repeat the smallest level.
        while ((largest >> maxLevels) != 0)
            ++maxLevels;
        if (d->mipmapLevelCount == 0 || d->mipmapLevelCount > maxLevels)
        {
            ReportValidationError("newTexture: mipmapLevelCount " + std::to_string(d->mipmapLevelCount) + " is out of range for the size");
            return nullptr;
        }
        // Works both ways: several samples on an ordinary type are refused, and so is a
        // multisample type with a single sample.
        if ((d->sampleCount > 1) != (d->textureType == kTextureType2DMultisample))
        {
            ReportValidationError("newTexture: sampleCount and texture type disagree");
            return nullptr;
        }
        ++m_Counts.textures;
        return new Texture(*d);
    }

    SamplerState* Device::NewSamplerStateWithDescriptor(const SamplerDescriptor* d)
    {
        if (d == nullptr)
            return nullptr;
        ++m_Counts.samplers;
        return new SamplerState(*d);
    }

    DepthStencilState* Device::NewDepthStencilStateWithDescriptor(const DepthStencilDescriptor* d)
    {
        if (d == nullptr)
            return nullptr;
        ++m_Counts.depthStencilStates;
        return new DepthStencilState(*d);
    }

    // Returns either a state or null with a reason in *error. A null descriptor is the exception,
    // giving null with no error set.
    RenderPipelineState* Device::NewRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor* d, Error** error)
    {
        // Cleared before anything else, so a stale pointer from an earlier call is never taken for
        // a new failure.
        if (error != nullptr)
            *error = nullptr;
        if (d == nullptr)
            return nullptr;
        std::string reason;
        if (d->vertexFunction == nullptr)
            reason = "No vertex function was set.";
        // Testing reason in the loop condition stops at the first problem, so a missing vertex
        // function or the lowest faulty attribute is the one reported.
        for (uint32_t i = 0; reason.empty() && d->vertexDescriptor != nullptr && i < kMaxVertexAttributes; ++i)
        {
            const VertexAttributeDescriptor* a = d->vertexDescriptor->attributes[i];
            if (a == nullptr)
                continue;
            // The index is range-checked before it is used on layouts. An attribute 0 with
            // bufferIndex 3 and no layouts[3] gives "Vertex attribute 0 reads buffer 3, which has
            // no layout."
            if (a->format == kVertexFormatInvalid)
                reason = "Vertex attribute " + std::to_string(i) + " has an invalid format.";
            else if (a->bufferIndex >= kMaxBufferArguments || d->vertexDescriptor->layouts[a->bufferIndex] == nullptr)
                reason = "Vertex attribute " + std::to_string(i) + " reads buffer " + std::to_string(a->bufferIndex) + ", which has no layout.";
        }
        if (!reason.empty())
        {
            // The error is autoreleased, so the caller does not release it, and must retain it to
            // keep it longer. A caller that passed null learns of the failure from the null result
            // alone.
            if (error != nullptr)
                *error = Autorelease(new Error("Render pipeline creation failed", reason));
            return nullptr;
        }
        ++m_Counts.pipelines;
        return new RenderPipelineState(*d);
    }

    // Accepts any text that passes CheckSource; the second argument is ignored. The functions are
    // not looked for here, so a missing one shows up only when NewFunctionWithName returns null.
    Library* Device::NewLibraryWithSource(const std::string& source, const void*, Error** error)
    {
        if (error != nullptr)
            *error = nullptr;
        std::string reason;
        if (!CheckSource(source, reason))
        {
            if (error != nullptr)
                *error = Autorelease(new Error("Compilation failed", reason));
            return nullptr;
        }
        ++m_Counts.libraries;
        return new Library(source);
    }

    CommandQueue* Device::NewCommandQueue()
    {
        // The queue stores this pointer without taking a reference, so the device must outlive it.
        // Queues are not part of m_Counts.
        return new CommandQueue(this);
    }

    // Each call makes a separate device; nothing is shared between two of them here.
    Device* CreateSystemDefaultDevice()
    {
        return new Device("Orvix Software Metal Device");
    }
}
