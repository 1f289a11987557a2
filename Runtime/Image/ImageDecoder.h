// Decoders of encoded images (PNG, JPEG) that read from a caller's read function: first the header
// (size), then the pixels straight into a destination image in an 8-bit texture format.
#pragma once

#include <cstddef>
#include <cstdint>

struct png_struct_def;
struct png_info_def;
struct jpeg_decompress_struct;
struct JpegErrorBlock;

// Side limit of decoded images; larger headers fail before anything is allocated for the pixels.
enum { kMaxDecodedImageSide = 16384 };

class ImageDecoder
{
public:
    // Returns the bytes copied into destination, fewer than count at the end of the data.
    typedef size_t (*ReadFunction)(void* userData, void* destination, size_t count);

    struct MemorySource
    {
        const uint8_t* next = nullptr;
        size_t left = 0;
    };

    ImageDecoder();
    virtual ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Stores the source and reads the header.
    virtual void SetSource(ReadFunction readFunction, void* userData);
    virtual void ReadHeader() = 0;
    // Fills height rows of width pixels, rowBytes apart; with flipVertically file row k goes to image
    // row height - 1 - k. Does nothing once an error is set.
    virtual void Decode(uint8_t* destination, int rowBytes, bool flipVertically, int format) = 0;

    // With null data sets the error and a zero size.
    void SetMemorySource(const void* data, size_t size);

    bool HasError() const { return m_Error; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

protected:
    // The error state: set once, size 0.
    void SetError();
    size_t Read(void* destination, size_t count) { return m_ReadFunction != nullptr ? m_ReadFunction(m_ReadUserData, destination, count) : 0; }

    bool m_Error;
    int32_t m_Width;
    int32_t m_Height;
    void* m_ReadUserData;
    ReadFunction m_ReadFunction;
    MemorySource m_MemorySource;
};

size_t MemoryReadFunction(void* source, void* destination, size_t count);

// Destination formats: RGBA32, ARGB32 and BGRA32.
class PngDecoder : public ImageDecoder
{
public:
    PngDecoder();
    ~PngDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* destination, int rowBytes, bool flipVertically, int format) override;

private:
    void Release();
    void Fail();
    static void ReadCallback(png_struct_def* png, uint8_t* destination, size_t count);

    png_struct_def* m_Png;
    png_info_def* m_Info;
    uint8_t** m_Rows; // freed here when libpng jumps out of a decode
    // A bad CRC in a critical chunk fails the decode; ancillary chunks with bad CRCs are skipped.
    bool m_StrictCRC;
};

// Destination formats: RGB24, RGBA32, ARGB32, BGR24 and BGRA32.
class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder();
    ~JpegDecoder() override;
    void ReadHeader() override;
    void Decode(uint8_t* destination, int rowBytes, bool flipVertically, int format) override;

    // Called by the source manager to refill its buffer.
    size_t ReadSource(void* destination, size_t count) { return Read(destination, count); }

private:
    void Release();
    void Fail();

    jpeg_decompress_struct* m_Decompress;
    JpegErrorBlock* m_ErrorBlock;
};
