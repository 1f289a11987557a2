// Integer scaling in 16.16 fixed point with cached converted rows, and the float and half path.
#include "Runtime/Image/PixelScaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Core/Image/Bitmap.h"
#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Image/HalfFloat.h"
#include "Runtime/Image/PixelImage.h"
#include "Runtime/Image/PixelKernels.h"

namespace
{
    int BytesPerPixel(int layout)
    {
        return GetPixelFormatDesc(layout)->GetBytesPerPixel();
    }

    // Picks the one layout in which the whole scale runs, so ScaleIntegerPixelImage converts at
    // most once before and once after sampling. When the result equals the source or destination
    // layout, the conversion on that side is not needed.
    int ChooseWorkingLayout(int mode, int sourceLayout, int destinationLayout)
    {
        if (mode == 1)
        {
            if (sourceLayout == destinationLayout)
                return sourceLayout;
            // Nearest sampling does not mix pixels, so the narrower layout wins and a tie goes to
            // the source. From a 4-byte source to a 2-byte destination the rows are converted
            // first and 2-byte pixels are sampled.
            return BytesPerPixel(destinationLayout) < BytesPerPixel(sourceLayout) ? destinationLayout : sourceLayout;
        }
        // Earlier entries win whichever side they come from. For kPixelRGB565 to kPixelRGB24 the
        // loop meets kPixelRGB24 first, so blending happens at 8 bits per channel and not in the
        // packed 16-bit source.
        static const int kBilinearOrder[] = {kPixelBGRA32, kPixelRGBA32, kPixelARGB32, kPixelABGR32, kPixelBGR24,
            kPixelRGB24, kPixelRGB565, kPixelARGB4444, kPixelRGBA4444, kPixelA8, kPixelL8};
        // Stays in force when neither layout is in the list.
        int working = kPixelBGRA32;
        if (sourceLayout == destinationLayout)
            working = sourceLayout;
        else
        {
            for (int layout : kBilinearOrder)
                if (layout == sourceLayout || layout == destinationLayout)
                {
                    working = layout;
                    break;
                }
        }
        // Equal layouts skip the list, so the choice may have no bilinear kernel; such pairs are
        // blended in kPixelBGRA32 and converted on both sides.
        if (GetPixelKernel(working, working, kPixelKernelBilinear).bilinear == nullptr)
            working = kPixelBGRA32;
        return working;
    }

    // Source rows converted into the working layout, the last two kept for the next destination row.
    class ConvertedRows
    {
    public:
        // A null converter means the source is already in the working layout: no buffers are
        // allocated and Get hands out the bitmap's own rows. The bitmap and the converter are only
        // borrowed and must outlive this object.
        ConvertedRows(const Bitmap& source, RowConverter* converter, int workingBytes)
            : m_Source(source), m_Converter(converter)
        {
            if (m_Converter == nullptr)
                return;
            // The widening to size_t comes before the multiplication, so wide rows do not overflow
            // int, and the extra pixel keeps the request above zero for a width of 0.
            const size_t bytes = (size_t(source.width) + 1) * size_t(workingBytes);
            for (int i = 0; i < 2; ++i)
                m_Rows[i] = static_cast<uint8_t*>(ORVIX_MALLOC(kMemNewDelete, bytes));
        }
        ~ConvertedRows()
        {
            for (int i = 0; i < 2; ++i)
                ORVIX_FREE(kMemNewDelete, m_Rows[i]);
        }
        // The object owns two raw buffers; a copy would free them a second time.
        ConvertedRows(const ConvertedRows&) = delete;
        ConvertedRows& operator=(const ConvertedRows&) = delete;

        // Valid until the second call after this one that asks for a row not held.
        const uint8_t* Get(int y, int keep)
        {
            if (m_Converter == nullptr)
                return m_Source.Row(y);
            for (int i = 0; i < 2; ++i)
                if (m_Index[i] == y)
                    return m_Rows[i];
            // Overwrites the slot that does not hold the row named by keep. With rows 4 and 3 in
            // slots 0 and 1, Get(5, 4) replaces row 3 and leaves pointers to row 4 intact. With
            // keep at -1, slot 0 still carries its initial -1, so nearest scaling uses slot 1
            // throughout.
            const int slot = m_Index[0] == keep ? 1 : 0;
            m_Converter->Convert(m_Source.Row(y), m_Rows[slot], m_Source.width);
            m_Index[slot] = y;
            return m_Rows[slot];
        }

    private:
        const Bitmap& m_Source;
        RowConverter* m_Converter;
        uint8_t* m_Rows[2] = {nullptr, nullptr};
        // Source row held by each slot; -1 marks an empty slot and matches no real row.
        int m_Index[2] = {-1, -1};
    };

    // Channel c (R, G, B, A) of a float or half layout sits at component ctz(mask); -1 when absent.
    void ComponentIndices(int layout, int (&index)[4])
    {
        const PixelFormatDesc& desc = *GetPixelFormatDesc(layout);
        const uint32_t masks[4] = {desc.redMask, desc.greenMask, desc.blueMask, desc.alphaMask};
        for (int c = 0; c < 4; ++c)
        {
            index[c] = -1;
            // For these layouts a mask is a single component flag and not a range of bits: a mask
            // of 4 gives component 2, which Read finds at byte 8 of a float pixel or byte 4 of a
            // half pixel. A mask of 0 matches nothing and leaves -1.
            for (int bit = 0; bit < 4; ++bit)
                if (masks[c] == (1u << bit))
                    index[c] = bit;
        }
    }

    // A pixel of a float or half layout as R, G, B, A floats; an absent channel reads 1.0.
    struct FloatLayout
    {
        int layout;
        // Relies on the numbering of the layouts: each value from kPixelRHalf upwards is taken as
        // half, so a new float layout has to be numbered below it.
        bool half;
        int bytes;
        int index[4];

        explicit FloatLayout(int pixelLayout)
            : layout(pixelLayout), half(pixelLayout >= kPixelRHalf), bytes(BytesPerPixel(pixelLayout))
        {
            ComponentIndices(pixelLayout, index);
        }

        void Read(const uint8_t* p, float (&rgba)[4]) const
        {
            for (int c = 0; c < 4; ++c)
            {
                if (index[c] < 0)
                    rgba[c] = 1.0f;
                else if (half)
                {
                    uint16_t h;
                    // The copy through memcpy works at any alignment of the pixel address.
                    std::memcpy(&h, p + index[c] * 2, 2);
                    rgba[c] = HalfToFloat(h);
                }
                else
                    std::memcpy(&rgba[c], p + index[c] * 4, 4);
            }
        }
        // Only the channels the layout has are written.
        void Write(uint8_t* p, const float (&rgba)[4]) const
        {
            for (int c = 0; c < 4; ++c)
            {
                if (index[c] < 0)
                    continue;
                if (half)
                {
                    const uint16_t h = FloatToHalfRounded(rgba[c]);
                    std::memcpy(p + index[c] * 2, &h, 2);
                }
                else
                    std::memcpy(p + index[c] * 4, &rgba[c], 4);
            }
        }
    };

    // Maps 0..1 to 0..255 with rounding to nearest, clamping values outside the range. 0.5 gives
    // 127.5 + 0.5 = 128, and infinity is cut to 1.0 and gives 255.
    uint8_t FloatToByte(float v)
    {
        // NaN fails the comparison and becomes 0 with the negatives.
        if (!(v >= 0.0f))
            return 0;
        return static_cast<uint8_t>(std::min(v, 1.0f) * 255.0f + 0.5f);
    }

    // 1/255 in float precision, so byte 255 becomes 1.0 and a byte sent through FloatToByte
    // afterwards returns to its own value.
    const float kByteToFloat = 0.003921569f;

    // Bytes to float or half, or the reverse, or float/half to float/half, over the overlapping region.
    void ConvertFloatRegion(Bitmap& destination, const Bitmap& source)
    {
        // Nothing is scaled here; when the sizes differ, destination pixels beyond the smaller
        // extent keep their contents.
        const int width = std::min(destination.width, source.width);
        const int rows = std::min(destination.height, source.height);
        const bool sourceFloat = IsFloatOrHalfLayout(source.pixelFormat);
        const bool destinationFloat = IsFloatOrHalfLayout(destination.pixelFormat);
        // Integer sides go through kPixelBGRA32 rows: bytes B, G, R, A.
        RowConverter integerSide;
        // One converter serves either direction because at least one side is float or half, so no
        // more than one of the two Setup calls runs. Both are made before the scratch row is
        // allocated, which leaves nothing to free on the early returns.
        if (!sourceFloat && !integerSide.Setup(source.pixelFormat, kPixelBGRA32))
        {
            LogUnsupportedPixelConversion(source.pixelFormat, destination.pixelFormat);
            return;
        }
        if (!destinationFloat && !integerSide.Setup(kPixelBGRA32, destination.pixelFormat))
        {
            LogUnsupportedPixelConversion(source.pixelFormat, destination.pixelFormat);
            return;
        }
        uint8_t* scratch = nullptr;
        if (!sourceFloat || !destinationFloat)
            scratch = static_cast<uint8_t*>(ORVIX_MALLOC(kMemNewDelete, (size_t(width) + 1) * 4));
        // An integer side gets kPixelRGBAFloat merely as a valid layout to construct from; the
        // branches below never read or write through that object.
        const FloatLayout sourceLayout(sourceFloat ? source.pixelFormat : kPixelRGBAFloat);
        const FloatLayout destinationLayout(destinationFloat ? destination.pixelFormat : kPixelRGBAFloat);
        for (int y = 0; y < rows; ++y)
        {
            const uint8_t* in = source.Row(y);
            uint8_t* out = destination.Row(y);
            if (!sourceFloat)
            {
                integerSide.Convert(in, scratch, width);
                for (int x = 0; x < width; ++x)
                {
                    const uint8_t* p = scratch + x * 4;
                    // Reorders the B, G, R, A bytes of the scratch row into the R, G, B, A order
                    // that Write expects.
                    const float rgba[4] = {p[2] * kByteToFloat, p[1] * kByteToFloat, p[0] * kByteToFloat, p[3] * kByteToFloat};
                    destinationLayout.Write(out + x * destinationLayout.bytes, rgba);
                }
            }
            else if (!destinationFloat)
            {
                for (int x = 0; x < width; ++x)
                {
                    float rgba[4];
                    sourceLayout.Read(in + x * sourceLayout.bytes, rgba);
                    uint8_t* p = scratch + x * 4;
                    p[0] = FloatToByte(rgba[2]);
                    p[1] = FloatToByte(rgba[1]);
                    p[2] = FloatToByte(rgba[0]);
                    p[3] = FloatToByte(rgba[3]);
                }
                // Runs once per row after the pixel loop, since the converter takes the complete
                // scratch row.
                integerSide.Convert(scratch, out, width);
            }
            else
            {
                for (int x = 0; x < width; ++x)
                {
                    float rgba[4];
                    sourceLayout.Read(in + x * sourceLayout.bytes, rgba);
                    destinationLayout.Write(out + x * destinationLayout.bytes, rgba);
                }
            }
        }
        ORVIX_FREE(kMemNewDelete, scratch);
    }

    // Only these two layouts can be scaled: BilinearBlitFloat steps through pixels as four
    // consecutive 32-bit floats, which half layouts and layouts with fewer channels do not match.
    bool IsFourComponentFloat(int layout)
    {
        return layout == kPixelRGBAFloat || layout == kPixelARGBFloat;
    }

    // Both images share one four-component float layout.
    void BilinearBlitFloat(Bitmap& destination, const Bitmap& source)
    {
        uint64_t startX, stepX, startY, stepY;
        // Mode 2 is fixed here, so the caller's mode has no influence on float scaling.
        ComputeScaleSteps(2, source.width, destination.width, startX, stepX);
        ComputeScaleSteps(2, source.height, destination.height, startY, stepY);
        const float kFraction = 1.0f / 65536.0f;
        for (int y = 0; y < destination.height; ++y)
        {
            const uint64_t py = startY + uint64_t(y) * stepY;
            const int y0 = std::min(int(py >> 16), source.height - 1);
            // On the last row and column the neighbour is clamped to the pixel itself, so the
            // blend returns that pixel whatever the fraction and nothing outside the image is
            // read.
            const int y1 = std::min(y0 + 1, source.height - 1);
            const float fy = float(py & 0xFFFF) * kFraction;
            const float* row0 = reinterpret_cast<const float*>(source.Row(y0));
            const float* row1 = reinterpret_cast<const float*>(source.Row(y1));
            float* out = reinterpret_cast<float*>(destination.Row(y));
            for (int x = 0; x < destination.width; ++x)
            {
                const uint64_t px = startX + uint64_t(x) * stepX;
                const int x0 = std::min(int(px >> 16), source.width - 1);
                const int x1 = std::min(x0 + 1, source.width - 1);
                const float fx = float(px & 0xFFFF) * kFraction;
                // Components are blended by position without regard to their meaning, so one loop
                // serves both RGBA and ARGB order as long as the two images agree.
                for (int c = 0; c < 4; ++c)
                {
                    const float p00 = row0[x0 * 4 + c], p10 = row0[x1 * 4 + c];
                    const float p01 = row1[x0 * 4 + c], p11 = row1[x1 * 4 + c];
                    out[x * 4 + c] = (p00 * (1.0f - fx) + p10 * fx) * (1.0f - fy) + (p01 * (1.0f - fx) + p11 * fx) * fy;
                }
            }
        }
    }
}

// Yields 48.16 positions in 64 bits: destination index i samples at start + i * step, with the
// source index above bit 16 and the blend fraction in the low 16 bits.
void ComputeScaleSteps(int mode, int sourceSize, int destinationSize, uint64_t& start, uint64_t& step)
{
    // A size below 1 counts as 1, which keeps the divisions below defined and s - 1 from wrapping.
    const uint64_t s = uint64_t(std::max(sourceSize, 1));
    const uint64_t d = uint64_t(std::max(destinationSize, 1));
    if (mode == 1)
    {
        // Half a step puts the sample at the centre of the destination pixel. Going from 4 to 2
        // gives step 0x20000 and start 0x10000, so columns 1 and 3 are taken. The last position
        // stays below s << 16, so the index cannot reach s.
        step = (s << 16) / d;
        start = step >> 1;
    }
    else if (d < s)
    {
        // From 4 to 2 the step is 0x20000 and the start 0x8000: positions 0.5 and 2.5 average
        // columns 0 and 1, then 2 and 3. The subtraction cannot wrap, because d < s makes the step
        // at least 0x10000.
        step = (s << 16) / d;
        start = step / 2 - 0x8000;
    }
    else
    {
        // Spreads the first and last source pixels over the first and last destination pixels: 3
        // to 5 gives step 0x8000 and positions 0, 0.5, 1, 1.5, 2. Division truncates, so the last
        // position may fall slightly short: 2 to 4 ends at 65535, not 65536. For d of 1 the
        // divisor is set to 1 and the step is 0.
        step = ((s - 1) << 16) / (d > 1 ? d - 1 : 1);
        start = 0;
    }
}

// Each destination row is sampled from source rows in the working layout, then converted if the
// destination differs. Mode 1 is nearest; any other mode takes the bilinear path.
void ScaleIntegerPixelImage(Bitmap& destination, const Bitmap& source, int mode)
{
    const int working = ChooseWorkingLayout(mode, source.pixelFormat, destination.pixelFormat);
    RowConverter toWorking, fromWorking;
    if (!toWorking.Setup(source.pixelFormat, working) || !fromWorking.Setup(working, destination.pixelFormat))
    {
        LogUnsupportedPixelConversion(source.pixelFormat, destination.pixelFormat);
        return;
    }
    const PixelKernel nearest = GetPixelKernel(working, working, kPixelKernelNearest);
    const PixelKernel bilinear = GetPixelKernel(working, working, kPixelKernelBilinear);
    if ((mode == 1 && nearest.nearest == nullptr) || (mode != 1 && bilinear.bilinear == nullptr))
    {
        LogUnsupportedPixelConversion(source.pixelFormat, destination.pixelFormat);
        return;
    }
    const int workingBytes = BytesPerPixel(working);
    // rows borrows toWorking, which is declared earlier and so is destroyed later.
    ConvertedRows rows(source, working == source.pixelFormat ? nullptr : &toWorking, workingBytes);
    // Null means the kernel writes straight into the destination row; otherwise a row in the
    // working layout is built here and converted afterwards.
    uint8_t* scratch = nullptr;
    if (working != destination.pixelFormat)
        scratch = static_cast<uint8_t*>(ORVIX_MALLOC(kMemNewDelete, (size_t(destination.width) + 1) * size_t(workingBytes)));

    uint64_t startX, stepX, startY, stepY;
    ComputeScaleSteps(mode, source.width, destination.width, startX, stepX);
    ComputeScaleSteps(mode, source.height, destination.height, startY, stepY);
    for (int y = 0; y < destination.height; ++y)
    {
        const uint64_t py = startY + uint64_t(y) * stepY;
        // Guards the last row against a position at or past the end of the source.
        const int y0 = std::min(int(py >> 16), source.height - 1);
        uint8_t* out = scratch != nullptr ? scratch : destination.Row(y);
        if (mode == 1)
            nearest.nearest(rows.Get(y0, -1), out, destination.width, startX, stepX);
        else
        {
            const int y1 = y0 + 1 < source.height ? y0 + 1 : y0;
            // Each call names the other row as the one to keep. The first therefore does not evict
            // y1 if it is already held, and the second cannot overwrite the buffer row0 points to.
            // On the last source row y1 equals y0 and both pointers are the same.
            const uint8_t* row0 = rows.Get(y0, y1);
            const uint8_t* row1 = rows.Get(y1, y0);
            bilinear.bilinear(row0, row1, out, destination.width, startX, stepX, uint32_t(py & 0xFFFF), source.width);
        }
        if (scratch != nullptr)
            fromWorking.Convert(scratch, destination.Row(y), destination.width);
    }
    ORVIX_FREE(kMemNewDelete, scratch);
}

void BlitFloatPixelImage(Bitmap& destination, const Bitmap& source, int /*mode*/, bool scale)
{
    if (!scale)
    {
        ConvertFloatRegion(destination, source);
        return;
    }
    // Scaling is bilinear whatever the mode, between two images of one four-component float layout.
    const bool sourceFloat = IsFloatOrHalfLayout(source.pixelFormat);
    const bool destinationFloat = IsFloatOrHalfLayout(destination.pixelFormat);
    // When both sides are float they must match exactly, since the blend loop does not reorder
    // components.
    if (sourceFloat && destinationFloat && source.pixelFormat != destination.pixelFormat)
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return;
    }
    const int floatLayout = sourceFloat ? source.pixelFormat : destination.pixelFormat;
    if (!IsFourComponentFloat(floatLayout))
    {
        ErrorString("Bilinear floating-point blitter is only supported for RGBA float formats");
        return;
    }
    if (!sourceFloat)
    {
        // Tests the integer leg before the temporary image is allocated; ConvertFloatRegion sets
        // up its own converter again.
        RowConverter check;
        if (!check.Setup(source.pixelFormat, kPixelBGRA32))
        {
            LogUnsupportedPixelConversion(source.pixelFormat, destination.pixelFormat);
            return;
        }
        // An integer source is widened to float at its own size first, so the blend works on
        // unrounded values.
        OwnedPixelImage converted(source.width, source.height, destination.pixelFormat);
        if (!converted.HasPixels())
            return;
        ConvertFloatRegion(converted.Get(), source);
        BilinearBlitFloat(destination, converted.Get());
    }
    else if (!destinationFloat)
    {
        RowConverter check;
        if (!check.Setup(kPixelBGRA32, destination.pixelFormat))
        {
            LogUnsupportedPixelConversion(source.pixelFormat, destination.pixelFormat);
            return;
        }
        // An integer destination is filled last: the image is scaled in float at the destination
        // size, then rounded to bytes once. Converting first would round before the blend as well.
        OwnedPixelImage scaled(destination.width, destination.height, source.pixelFormat);
        if (!scaled.HasPixels())
            return;
        BilinearBlitFloat(scaled.Get(), source);
        ConvertFloatRegion(destination, scaled.Get());
    }
    else
        BilinearBlitFloat(destination, source);
}
