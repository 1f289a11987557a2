// PNG decoding over libpng. libpng reports errors by longjmp back to the setjmp of the call that is
// running; no object with a destructor may be alive in a frame that the jump crosses, so messages
// are logged in helper functions that return before the jump.
#include "Runtime/Image/ImageDecoder.h"

#include <csetjmp>
#include <png.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // Bytes libpng may allocate for one ancillary chunk (text, profiles, unknown chunks).
    const png_alloc_size_t kMaxChunkAllocation = 8 * 1024 * 1024;

    void LogPngError(const char* message)
    {
        ErrorString(Format("PNG decoding failed: %s", message));
    }

    void LogPngWarning(const char* message)
    {
        LogMessageOnce(Format("PNG warning: %s", message), kScriptingWarning, 0);
    }

    // libpng requires that an error handler does not return. The jump makes the active setjmp in
    // ReadHeader or Decode return 1, and that method then calls Fail.
    void PngError(png_structp png, png_const_charp message)
    {
        LogPngError(message);
        png_longjmp(png, 1);
    }

    void PngWarning(png_structp, png_const_charp message)
    {
        LogPngWarning(message);
    }

    // A null result is passed back so that libpng turns an exhausted heap into its own failure,
    // which ends in the same error path.
    png_voidp PngAllocate(png_structp, png_alloc_size_t size)
    {
        return AllocateLabeled(size, 16, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    }

    void PngFree(png_structp, png_voidp memory)
    {
        FreeLabeled(memory, kMemNewDelete);
    }
}

PngDecoder::PngDecoder() : m_Png(nullptr), m_Info(nullptr), m_Rows(nullptr), m_StrictCRC(true)
{
}

PngDecoder::~PngDecoder()
{
    Release();
}

// May be called repeatedly and in any state, because the pointers are reset to null. It also frees
// the row table, which is still allocated when libpng jumps out of Decode halfway through reading
// rows.
void PngDecoder::Release()
{
    ORVIX_FREE(kMemNewDelete, m_Rows);
    m_Rows = nullptr;
    if (m_Png != nullptr)
    {
        png_structp png = m_Png;
        png_infop info = m_Info;
        // libpng clears the pointers it is given, hence the local copies. The info pointer is left
        // out when creating the info struct failed.
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    m_Png = nullptr;
    m_Info = nullptr;
}

// Common exit for failures once m_Png exists. With m_Png null again, a later Decode returns at
// once.
void PngDecoder::Fail()
{
    SetError();
    Release();
}

// libpng has no way to learn of a short read from a return value, so missing bytes are raised as
// an error, which jumps out through PngError and does not come back here.
void PngDecoder::ReadCallback(png_structp png, png_bytep destination, size_t count)
{
    PngDecoder* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
    if (decoder->Read(destination, count) < count)
        png_error(png, "Read Error");
}

// Starts from a fresh libpng state and reads up to the image data. On success m_Png and m_Info
// stay alive, because Decode continues from that point in the stream.
void PngDecoder::ReadHeader()
{
    if (m_Error)
        return;
    Release();
    m_Png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, this, &PngError, &PngWarning, this, &PngAllocate, &PngFree);
    if (m_Png == nullptr)
    {
        SetError();
        return;
    }
    m_Info = png_create_info_struct(m_Png);
    if (m_Info == nullptr)
    {
        Fail();
        return;
    }
    // Has to precede the calls below, since each error they raise jumps here.
    if (setjmp(png_jmpbuf(m_Png)))
    {
        Fail();
        return;
    }
    // Limits are checked as IHDR is read, before any row memory exists.
    png_set_user_limits(m_Png, kMaxDecodedImageSide, kMaxDecodedImageSide);
    png_set_chunk_malloc_max(m_Png, kMaxChunkAllocation);
    png_set_read_fn(m_Png, this, &PngDecoder::ReadCallback);
    png_read_info(m_Png, m_Info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(m_Png, m_Info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    m_Width = static_cast<int32_t>(width);
    m_Height = static_cast<int32_t>(height);
}

// Needs a successful ReadHeader before it and uses up its state: both success and failure end in
// Release, so a second call does nothing.
void PngDecoder::Decode(uint8_t* destination, int rowBytes, bool flipVertically, int format)
{
    if (m_Error || m_Png == nullptr)
        return;
    if ((format != kTexFormatRGBA32 && format != kTexFormatARGB32 && format != kTexFormatBGRA32) || destination == nullptr)
    {
        ErrorString(Format("PNG images cannot be decoded into texture format %d.", format));
        Fail();
        return;
    }
    // The jump target set in ReadHeader became invalid when that method returned, so this frame
    // sets its own.
    if (setjmp(png_jmpbuf(m_Png)))
    {
        Fail();
        return;
    }
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(m_Png, m_Info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(m_Png);
        if (!hasAlpha)
            png_set_add_alpha(m_Png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        if (!hasAlpha)
            png_set_add_alpha(m_Png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(m_Png);
    }
    else if (!hasAlpha)
        png_set_add_alpha(m_Png, 0xFF, PNG_FILLER_AFTER);
    // From here the source variants are brought to 8 bits per channel: 16-bit samples are reduced
    // and samples smaller than a byte are unpacked to one per byte.
    png_set_strip_16(m_Png);
    png_set_packing(m_Png);
    if (!m_StrictCRC)
        png_set_crc_action(m_Png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(m_Png);
    // Grey of 1, 2 or 4 bits is scaled to the full 8-bit range; unpacking alone would leave a
    // 1-bit white at value 1.
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8)
        png_set_expand(m_Png);
    if (png_get_valid(m_Png, m_Info, PNG_INFO_tRNS))
        png_set_expand(m_Png);
    // Matches grey with or without alpha; palette images carry the colour bit and became RGB
    // through the expansion above.
    if ((colorType & ~PNG_COLOR_MASK_ALPHA) == 0)
        png_set_gray_to_rgb(m_Png);
    double fileGamma = 0.0;
    if (png_get_gAMA(m_Png, m_Info, &fileGamma))
        png_set_gamma(m_Png, 2.0, fileGamma);
    // Gives 7 for an interlaced file and 1 otherwise. It must come before png_read_update_info,
    // which fixes the row size that the check below relies on.
    const int passes = png_set_interlace_handling(m_Png);
    png_read_update_info(m_Png, m_Info);

    // Every transformation above must end in four bytes per pixel, or rows would overrun the
    // destination's rows.
    if (png_get_rowbytes(m_Png, m_Info) != size_t(width) * 4 || height >= (1u << 30) || size_t(rowBytes) < size_t(width) * 4)
    {
        ErrorString(Format("PNG rows of %zu bytes do not match a %u pixel wide 32-bit image.", size_t(png_get_rowbytes(m_Png, m_Info)), unsigned(width)));
        Fail();
        return;
    }
    // Held in a member and not a local, so that Release can find it after a jump. The height limit
    // checked above keeps the size under 4 GiB even with 4-byte pointers.
    m_Rows = static_cast<uint8_t**>(AllocateLabeled(sizeof(uint8_t*) * height, 16, kMemNewDelete, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Rows == nullptr)
    {
        Fail();
        return;
    }
    for (png_uint_32 k = 0; k < height; ++k)
    {
        // Flipping only reverses the table: with a height of 4, file row 0 goes to destination row
        // 3.
        const size_t row = flipVertically ? height - 1 - k : k;
        m_Rows[k] = destination + row * size_t(rowBytes);
    }
    // Every pass is given the same rows, because a later pass adds its pixels to what the earlier
    // ones left there.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(m_Png, m_Rows, nullptr, height);
    ORVIX_FREE(kMemNewDelete, m_Rows);
    m_Rows = nullptr;
    // Reads the chunks after the image data; an error here still fails the decode although the
    // pixels are already written.
    png_read_end(m_Png, m_Info);
    Release();
}
