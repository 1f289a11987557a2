// JPEG test files through libjpeg's memory destination.
#include "tests/Support/JpegTestFiles.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

// The rows must follow each other without padding: width times height times 1 or 3 bytes.
std::vector<uint8_t> WriteTestJpeg(const uint8_t* pixels, int width, int height, bool grey, bool progressive, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // Set before the create call, which already reports its errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself, and the caller frees it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space and would overwrite quality and progression,
    // so they come between.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + size_t(info.next_scanline) * size_t(width) * size_t(info.input_components));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}
