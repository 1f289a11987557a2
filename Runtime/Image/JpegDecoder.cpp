// JPEG decoding over libjpeg-turbo. Library errors longjmp back to the setjmp of the running call;
// frames the jump crosses hold no object with a destructor. A stream that ends early is closed with
// an end-of-image marker, so a truncated file still delivers every row.
#include "Runtime/Image/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/TextureFormat.h"

// Decodes in two steps around one libjpeg object: ReadHeader creates it, attaches the callbacks
// and reads the size, and Decode picks the output layout, reads the rows straight into the
// destination and releases the object. Both use m_Decompress and m_ErrorBlock, so a Decode needs a
// ReadHeader that succeeded, and a second Decode returns without doing anything. Compressed bytes
// pass from the decoder's Read through the buffer in SourceManager. Failures end in Fail, which
// sets the error and releases the object.
struct JpegErrorBlock
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

namespace
{
    const size_t kSourceBufferSize = 65536;
    // Memory the library may take for whole-image buffers (progressive coefficients).
    const long kMaxJpegMemory = 256L * 1024 * 1024;

    struct SourceManager
    {
        // Has to stay the first member: FillInputBuffer casts info->src, which points here, back
        // to the whole SourceManager. JpegErrorBlock relies on the same layout in ErrorExit.
        jpeg_source_mgr manager;
        JpegDecoder* decoder;
        // The two extra bytes hold the end marker after a short read: 65535 bytes read put it at
        // indices 65535 and 65536.
        JOCTET buffer[kSourceBufferSize + 2];
    };

    // Warnings (a stream that ends early, corrupt data the library works around) reach the log once
    // per text; errors are logged by ErrorExit.
    void OutputMessage(j_common_ptr info)
    {
        char text[JMSG_LENGTH_MAX];
        info->err->format_message(info, text);
        LogMessageOnce(Format("JPEG warning: %s", text), kScriptingWarning, 0);
    }

    void ErrorExit(j_common_ptr info)
    {
        {
            char text[JMSG_LENGTH_MAX];
            info->err->format_message(info, text);
            ErrorString(Format("JPEG decoding failed: %s", text));
        }
        // libjpeg requires that error_exit does not return. The block above has closed, so the
        // formatted text is already destroyed when the jump leaves this frame.
        longjmp(reinterpret_cast<JpegErrorBlock*>(info->err)->jump, 1);
    }

    void InitSource(j_decompress_ptr)
    {
    }

    void TermSource(j_decompress_ptr)
    {
    }

    boolean FillInputBuffer(j_decompress_ptr info)
    {
        SourceManager* source = reinterpret_cast<SourceManager*>(info->src);
        size_t count = source->decoder->ReadSource(source->buffer, kSourceBufferSize);
        // A short read is taken as the end of the data, so a read function must not return less in
        // mid-stream. Past the end each refill supplies just the marker, which means there is
        // always input and TRUE is always right.
        if (count < kSourceBufferSize)
        {
            source->buffer[count] = 0xFF;
            source->buffer[count + 1] = JPEG_EOI;
            count += 2;
        }
        source->manager.next_input_byte = source->buffer;
        source->manager.bytes_in_buffer = count;
        return TRUE;
    }

    void SkipInputData(j_decompress_ptr info, long count)
    {
        if (count <= 0)
            return;
        jpeg_source_mgr* source = info->src;
        // Skipping 70000 bytes with 1000 buffered leaves 69000, then 3464 after one full refill,
        // which the next buffer covers. Each refill brings at least two bytes, so the loop also
        // ends beyond the end of the data.
        while (size_t(count) > source->bytes_in_buffer)
        {
            count -= static_cast<long>(source->bytes_in_buffer);
            FillInputBuffer(info);
        }
        source->next_input_byte += count;
        source->bytes_in_buffer -= size_t(count);
    }

    bool GetColorSpace(int format, J_COLOR_SPACE& out)
    {
        switch (format)
        {
            case kTexFormatRGB24: out = JCS_RGB; return true;
            // JPEG has no alpha; libjpeg-turbo fills the fourth byte of these extended layouts
            // with 0xFF.
            case kTexFormatRGBA32: out = JCS_EXT_RGBA; return true;
            case kTexFormatARGB32: out = JCS_EXT_ARGB; return true;
            case kTexFormatBGR24: out = JCS_EXT_BGR; return true;
            case kTexFormatBGRA32: out = JCS_EXT_BGRA; return true;
            default: return false;
        }
    }
}

JpegDecoder::JpegDecoder() : m_Decompress(nullptr), m_ErrorBlock(nullptr)
{
}

JpegDecoder::~JpegDecoder()
{
    Release();
}

void JpegDecoder::Release()
{
    if (m_Decompress != nullptr)
    {
        // Also frees the source manager, which lives in the object's permanent pool. The error
        // block goes afterwards because err points into it.
        jpeg_destroy_decompress(m_Decompress);
        ORVIX_FREE(kMemNewDelete, m_Decompress);
    }
    ORVIX_FREE(kMemNewDelete, m_ErrorBlock);
    // Cleared so that Release can run again, as it does in the destructor after Fail or a finished
    // Decode.
    m_Decompress = nullptr;
    m_ErrorBlock = nullptr;
}

void JpegDecoder::Fail()
{
    SetError();
    Release();
}

void JpegDecoder::ReadHeader()
{
    if (m_Error)
        return;
    Release();
    m_Decompress = static_cast<jpeg_decompress_struct*>(ORVIX_MALLOC(kMemNewDelete, sizeof(jpeg_decompress_struct)));
    m_ErrorBlock = static_cast<JpegErrorBlock*>(ORVIX_MALLOC(kMemNewDelete, sizeof(JpegErrorBlock)));
    // The zeroed mem pointer lets jpeg_destroy_decompress cope with an object whose creation
    // failed.
    std::memset(m_Decompress, 0, sizeof(jpeg_decompress_struct));
    std::memset(m_ErrorBlock, 0, sizeof(JpegErrorBlock));
    m_Decompress->err = jpeg_std_error(&m_ErrorBlock->manager);
    m_ErrorBlock->manager.error_exit = &ErrorExit;
    m_ErrorBlock->manager.output_message = &OutputMessage;
    // Set before the library call that can first raise an error, and after err is in place. The
    // handler uses only members, since locals changed after setjmp are not reliable after a jump.
    if (setjmp(m_ErrorBlock->jump))
    {
        Fail();
        return;
    }
    jpeg_CreateDecompress(m_Decompress, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    // Comes after jpeg_CreateDecompress, which sets up the memory manager.
    m_Decompress->mem->max_memory_to_use = kMaxJpegMemory;

    // The permanent pool lasts until the object is destroyed, so the buffered input survives from
    // ReadHeader to Decode.
    SourceManager* source = static_cast<SourceManager*>(
        m_Decompress->mem->alloc_small(reinterpret_cast<j_common_ptr>(m_Decompress), JPOOL_PERMANENT, sizeof(SourceManager)));
    source->decoder = this;
    source->manager.init_source = &InitSource;
    source->manager.fill_input_buffer = &FillInputBuffer;
    source->manager.skip_input_data = &SkipInputData;
    source->manager.resync_to_restart = &jpeg_resync_to_restart;
    source->manager.term_source = &TermSource;
    m_Decompress->src = &source->manager;
    // The first fill happens here, which is why InitSource has nothing to do.
    FillInputBuffer(m_Decompress);

    // TRUE makes a stream with tables but no image an error, which arrives through the jump.
    if (jpeg_read_header(m_Decompress, TRUE) != JPEG_HEADER_OK || m_Decompress->image_height == 0)
    {
        Fail();
        return;
    }
    if (m_Decompress->image_width > kMaxDecodedImageSide || m_Decompress->image_height > kMaxDecodedImageSide)
    {
        ErrorString(Format("JPEG image of %u x %u pixels is larger than %d pixels a side.",
            unsigned(m_Decompress->image_width), unsigned(m_Decompress->image_height), int(kMaxDecodedImageSide)));
        Fail();
        return;
    }
    m_Width = static_cast<int32_t>(m_Decompress->image_width);
    m_Height = static_cast<int32_t>(m_Decompress->image_height);
}

void JpegDecoder::Decode(uint8_t* destination, int rowBytes, bool flipVertically, int format)
{
    if (m_Error || m_Decompress == nullptr)
        return;
    J_COLOR_SPACE colorSpace;
    if (!GetColorSpace(format, colorSpace) || destination == nullptr)
    {
        ErrorString(Format("JPEG images cannot be decoded into texture format %d.", format));
        Fail();
        return;
    }
    // Has to sit between jpeg_read_header, which sets a default, and jpeg_start_decompress, which
    // fixes the choice.
    m_Decompress->out_color_space = colorSpace;
    // The jump target set in ReadHeader belongs to a frame that has returned, so it is replaced
    // before any library call here can fail.
    if (setjmp(m_ErrorBlock->jump))
    {
        Fail();
        return;
    }
    if (!jpeg_start_decompress(m_Decompress))
    {
        Fail();
        return;
    }
    const size_t pixelBytes = size_t(GetBytesPerPixel(format));
    // Checked before the first row is written: the library must produce the size reported earlier,
    // and a row must fit its pitch, so 5 pixels of RGB24 need at least 15 bytes.
    if (m_Decompress->output_width != JDIMENSION(m_Width) || m_Decompress->output_height != JDIMENSION(m_Height)
        || size_t(m_Decompress->output_components) != pixelBytes || size_t(rowBytes) < pixelBytes * size_t(m_Width))
    {
        Fail();
        return;
    }
    const JDIMENSION height = m_Decompress->output_height;
    while (m_Decompress->output_scanline < height)
    {
        const JDIMENSION k = m_Decompress->output_scanline;
        JSAMPROW row = destination + size_t(flipVertically ? height - 1 - k : k) * size_t(rowBytes);
        // One row per call, because the flip gives each row its own address: of 4 flipped rows,
        // scanline 0 lands in row 3.
        if (jpeg_read_scanlines(m_Decompress, &row, 1) != 1)
        {
            Fail();
            return;
        }
    }
    jpeg_finish_decompress(m_Decompress);
    Release();
}
