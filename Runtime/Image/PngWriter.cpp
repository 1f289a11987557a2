// The PNG writer over libpng. As in the decoder, libpng errors longjmp back to WritePNG's setjmp,
// so nothing with a destructor lives in the frames between.
#include "Runtime/Image/PngWriter.h"

#include <algorithm>
#include <csetjmp>
#include <png.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Files/WriteBytesToFile.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // Carried as libpng's io pointer. It lives in WritePNG's frame, which outlasts every callback.
    struct WriteTarget
    {
        void* userData;
        PngWriteFunction function;
    };

    void LogWriteError(const char* message)
    {
        ErrorString(Format("PNG encoding failed: %s", message));
    }

    // Must not return to libpng; the jump lands in WriteRows, which reports false so that WritePNG
    // can clean up.
    void WriteError(png_structp png, png_const_charp message)
    {
        LogWriteError(message);
        png_longjmp(png, 1);
    }

    void WriteWarning(png_structp, png_const_charp message)
    {
        LogMessageOnce(Format("PNG warning: %s", message), kScriptingWarning, 0);
    }

    void WriteCallback(png_structp png, png_bytep bytes, size_t length)
    {
        const WriteTarget* target = static_cast<const WriteTarget*>(png_get_io_ptr(png));
        target->function(target->userData, bytes, length);
    }

    // Empty but needed: given a null flush function, libpng installs a default that treats the io
    // pointer as a FILE*.
    void FlushCallback(png_structp)
    {
    }

    // Grows the array to the larger of the needed size and 1.5 times its capacity when full.
    void AppendBytes(void* userData, const uint8_t* bytes, size_t length)
    {
        std::vector<uint8_t>& out = *static_cast<std::vector<uint8_t>*>(userData);
        // With 4096 bytes full and 100 more arriving, 4196 are needed but 6144 are reserved, so
        // many small chunks do not each cause a reallocation.
        const size_t needed = out.size() + length;
        if (needed > out.capacity())
            out.reserve(std::max(needed, out.capacity() + out.capacity() / 2));
        out.insert(out.end(), bytes, bytes + length);
    }

    // The part of WritePNG that libpng may jump out of: plain locals only.
    bool WriteRows(png_structp png, png_infop info, const uint8_t* pixels, int width, int height, int rowBytes, int format, WriteTarget* target)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_write_fn(png, target, &WriteCallback, &FlushCallback);
        // Level 1 is zlib's fastest setting and trades file size for speed.
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
            format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
            PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // PNG stores the top row first, while the pixels are taken as bottom row first, so the
        // last row in memory is written first.
        for (int row = height - 1; row >= 0; --row)
            png_write_row(png, pixels + size_t(row) * size_t(rowBytes));
        png_write_end(png, info);
        return true;
    }
}

// Returns false on bad arguments or a libpng error. In the latter case the write function may
// already have received part of the file, so its output counts only after true.
bool WritePNG(const uint8_t* pixels, int width, int height, int rowBytes, int format, void* userData, PngWriteFunction writeFunction)
{
    if (pixels == nullptr || writeFunction == nullptr || width <= 0 || height <= 0)
        return false;
    // Every format other than kTexFormatRGB24 is written as four bytes in R, G, B, A order;
    // callers convert beforehand, as EncodeImageToPNG does.
    const int pixelBytes = format == kTexFormatRGB24 ? 3 : 4;
    // Computed in 64 bits, since width * 4 can exceed an int.
    if (int64_t(rowBytes) < int64_t(width) * pixelBytes)
    {
        ErrorString(Format("Cannot write a PNG of %d pixels a row from rows of %d bytes.", width, rowBytes));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &WriteError, &WriteWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    WriteTarget target = {userData, writeFunction};
    const bool written = WriteRows(png, info, pixels, width, height, rowBytes, format, &target);
    // Reached after success and failure alike, because the jump ends inside WriteRows and never
    // skips this frame.
    png_destroy_write_struct(&png, &info);
    return written;
}

// Replaces the contents of bytes. Images with alpha are encoded as RGBA32 and the others as RGB24,
// with a converted copy only if the format differs.
bool EncodeImageToPNG(const ImageView& image, std::vector<uint8_t>& bytes)
{
    if (image.data == nullptr)
        return false;
    const int target = HasAlphaTextureFormat(image.format) ? kTexFormatRGBA32 : kTexFormatRGB24;
    // Declared outside the branch because source may point to it until WritePNG has finished.
    ImageBuffer converted(kMemTempAlloc);
    const ImageView* source = &image;
    if (image.format != target)
    {
        converted.Reformat(image.width, image.height, target, true);
        if (converted.data == nullptr)
            return false;
        BlitImage(converted, image, kImageBlitCopy);
        source = &converted;
    }
    bytes.clear();
    bytes.reserve(4096);
    const bool written = WritePNG(source->data, source->width, source->height, source->rowBytes, target, &bytes, &AppendBytes);
    return written && !bytes.empty();
}

// The file is encoded completely in memory first, so a failed encode returns before the path is
// used.
bool WriteImageToPNGFile(const ImageView& image, const char* path)
{
    std::vector<uint8_t> bytes;
    if (!EncodeImageToPNG(image, bytes))
        return false;
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
