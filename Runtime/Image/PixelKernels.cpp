// The integer row kernels. Every layout has a load into 8-bit RGBA (widening by replicating top
// bits) and a store from it (narrowing by truncation); a kernel of a pair is the composition, which
// gives the same bits as widening or narrowing between the two layouts' channel widths directly.
#include "Runtime/Image/PixelKernels.h"

#include <cstring>

#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // The common form between a Load and a Store: 8 bits per channel, with alpha 255 supplied by
    // layouts that store none and colour 0 by kPixelA8.
    struct Rgba8
    {
        uint8_t r, g, b, a;
    };

    // Precomputed products for each channel value, so a luminance costs three lookups and two
    // additions. Since each product is cut off on its own, white gives 76 + 149 + 29 = 254, and no
    // sum can overflow a byte.
    struct LuminanceTable
    {
        LuminanceWeight entries[256];
        LuminanceTable()
        {
            for (int v = 0; v < 256; ++v)
            {
                // Single-precision products truncated toward zero.
                const float value = static_cast<float>(v);
                entries[v].r = static_cast<uint8_t>(value * 0.299f);
                entries[v].g = static_cast<uint8_t>(value * 0.587f);
                entries[v].b = static_cast<uint8_t>(value * 0.114f);
                entries[v].unused = 0;
            }
        }
    };

    inline uint16_t Load16(const uint8_t* p)
    {
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    inline void Store16(uint8_t* p, uint32_t v)
    {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
    // For v up to 15, multiplying by 17 writes the nibble twice: 0xA becomes 0xAA and 0xF becomes
    // 0xFF. Shifting right by 4 gives v back, so a widened channel narrows without loss.
    inline uint8_t Widen4(uint32_t v) { return static_cast<uint8_t>(v * 17); }
    // The top bits refill the low ones so that full scale stays full: 31 gives 248 | 7 = 255, and
    // 16 gives 128 | 4 = 132, which >> 3 turns back into 16. v must be at most 31.
    inline uint8_t Widen5(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
    inline uint8_t Widen6(uint32_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

    // Declared without a body, so naming a layout that has no specialization below fails to
    // compile. Each specialization supplies kBytes, Load and Store with the same signatures,
    // including the weights argument that only the kPixelL8 Store reads.
    template<int Layout>
    struct PixelIO;

    template<>
    struct PixelIO<kPixelA8>
    {
        static constexpr int kBytes = 1;
        static Rgba8 Load(const uint8_t* p, const LuminanceWeight*) { return {0, 0, 0, p[0]}; }
        static void Store(uint8_t* p, Rgba8 c, const LuminanceWeight*) { p[0] = c.a; }
    };
    template<>
    struct PixelIO<kPixelL8>
    {
        static constexpr int kBytes = 1;
        static Rgba8 Load(const uint8_t* p, const LuminanceWeight*) { return {p[0], p[0], p[0], 255}; }
        static void Store(uint8_t* p, Rgba8 c, const LuminanceWeight* w)
        {
            p[0] = static_cast<uint8_t>(w[c.r].r + w[c.g].g + w[c.b].b);
        }
    };
    template<>
    struct PixelIO<kPixelRGB565>
    {
        static constexpr int kBytes = 2;
        static Rgba8 Load(const uint8_t* p, const LuminanceWeight*)
        {
            const uint32_t v = Load16(p);
            return {Widen5(v >> 11), Widen6((v >> 5) & 0x3F), Widen5(v & 0x1F), 255};
        }
        static void Store(uint8_t* p, Rgba8 c, const LuminanceWeight*)
        {
            Store16(p, (uint32_t(c.r >> 3) << 11) | (uint32_t(c.g >> 2) << 5) | uint32_t(c.b >> 3));
        }
    };
    template<>
    struct PixelIO<kPixelARGB4444>
    {
        static constexpr int kBytes = 2;
        static Rgba8 Load(const uint8_t* p, const LuminanceWeight*)
        {
            const uint32_t v = Load16(p);
            // Alpha sits in the top nibble: 0x8F00 loads as red 0xFF, green 0, blue 0, alpha 0x88.
            return {Widen4((v >> 8) & 0xF), Widen4((v >> 4) & 0xF), Widen4(v & 0xF), Widen4(v >> 12)};
        }
        static void Store(uint8_t* p, Rgba8 c, const LuminanceWeight*)
        {
            Store16(p, (uint32_t(c.a >> 4) << 12) | (uint32_t(c.r >> 4) << 8) | (uint32_t(c.g >> 4) << 4) | uint32_t(c.b >> 4));
        }
    };
    template<>
    struct PixelIO<kPixelRGBA4444>
    {
        static constexpr int kBytes = 2;
        static Rgba8 Load(const uint8_t* p, const LuminanceWeight*)
        {
            const uint32_t v = Load16(p);
            return {Widen4(v >> 12), Widen4((v >> 8) & 0xF), Widen4((v >> 4) & 0xF), Widen4(v & 0xF)};
        }
        static void Store(uint8_t* p, Rgba8 c, const LuminanceWeight*)
        {
            Store16(p, (uint32_t(c.r >> 4) << 12) | (uint32_t(c.g >> 4) << 8) | (uint32_t(c.b >> 4) << 4) | uint32_t(c.a >> 4));
        }
    };

    // Byte-aligned layouts: the byte index of R, G, B and A (-1 when absent).
    template<int Bytes, int R, int G, int B, int A>
    struct BytePixelIO
    {
        static constexpr int kBytes = Bytes;
        static Rgba8 Load(const uint8_t* p, const LuminanceWeight*)
        {
            // The inner choice keeps the index at 0 or above when A is -1, because p[A] is
            // compiled even for layouts whose alpha comes from the constant 255.
            return {p[R], p[G], p[B], A >= 0 ? p[A < 0 ? 0 : A] : uint8_t(255)};
        }
        static void Store(uint8_t* p, Rgba8 c, const LuminanceWeight*)
        {
            p[R] = c.r;
            p[G] = c.g;
            p[B] = c.b;
            if constexpr (A >= 0)
                p[A] = c.a;
        }
    };
    template<> struct PixelIO<kPixelBGR24> : BytePixelIO<3, 2, 1, 0, -1> {};
    template<> struct PixelIO<kPixelRGB24> : BytePixelIO<3, 0, 1, 2, -1> {};
    template<> struct PixelIO<kPixelBGRA32> : BytePixelIO<4, 2, 1, 0, 3> {};
    template<> struct PixelIO<kPixelRGBA32> : BytePixelIO<4, 0, 1, 2, 3> {};
    // The arguments are positions, not an order of names: 1, 2, 3, 0 puts red in byte 1 and alpha
    // in byte 0 of memory.
    template<> struct PixelIO<kPixelARGB32> : BytePixelIO<4, 1, 2, 3, 0> {};
    template<> struct PixelIO<kPixelABGR32> : BytePixelIO<4, 3, 2, 1, 0> {};

    template<int Source, int Destination>
    void ConvertRow(const uint8_t* source, uint8_t* destination, int count)
    {
        // Fetched once per row, which keeps the static's initialisation check out of the pixel
        // loop. Other destinations get null, as their Store ignores the argument.
        const LuminanceWeight* weights = Destination == kPixelL8 ? GetLuminanceWeights() : nullptr;
        for (int i = 0; i < count; ++i)
        {
            const Rgba8 c = PixelIO<Source>::Load(source, weights);
            PixelIO<Destination>::Store(destination, c, weights);
            source += PixelIO<Source>::kBytes;
            destination += PixelIO<Destination>::kBytes;
        }
    }

    // The direct kernels; every other pair of convertible layouts chains through kPixelBGRA32.
    PixelConvertRowFunction GetDirectKernel(int source, int destination)
    {
// Each use instantiates ConvertRow for its pair and returns its address on a match, so both
// layouts need a PixelIO. Equal layouts have no entry; RowConverter copies those.
#define ORVIX_PAIR(s, d) if (source == s && destination == d) return &ConvertRow<s, d>
        ORVIX_PAIR(kPixelL8, kPixelRGB565);
        ORVIX_PAIR(kPixelL8, kPixelBGR24);
        ORVIX_PAIR(kPixelL8, kPixelARGB4444);
        ORVIX_PAIR(kPixelL8, kPixelBGRA32);
        ORVIX_PAIR(kPixelA8, kPixelBGRA32);
        ORVIX_PAIR(kPixelRGB565, kPixelL8);
        ORVIX_PAIR(kPixelRGB565, kPixelBGR24);
        ORVIX_PAIR(kPixelRGB565, kPixelARGB4444);
        ORVIX_PAIR(kPixelRGB565, kPixelBGRA32);
        ORVIX_PAIR(kPixelRGB565, kPixelRGB24);
        ORVIX_PAIR(kPixelBGR24, kPixelL8);
        ORVIX_PAIR(kPixelBGR24, kPixelRGB565);
        ORVIX_PAIR(kPixelBGR24, kPixelARGB4444);
        ORVIX_PAIR(kPixelBGR24, kPixelBGRA32);
        ORVIX_PAIR(kPixelARGB4444, kPixelL8);
        ORVIX_PAIR(kPixelARGB4444, kPixelRGB565);
        ORVIX_PAIR(kPixelARGB4444, kPixelBGR24);
        ORVIX_PAIR(kPixelARGB4444, kPixelBGRA32);
        ORVIX_PAIR(kPixelARGB4444, kPixelRGBA32);
        // These kPixelBGRA32 sources form the second half of a chain, and the entries ending in
        // kPixelBGRA32 the first. A new convertible layout needs one of each, or
        // RowConverter::Setup fails for its unlisted pairs. kPixelRGB24 to kPixelL8, for instance,
        // has no entry and runs as two steps.
        ORVIX_PAIR(kPixelBGRA32, kPixelL8);
        ORVIX_PAIR(kPixelBGRA32, kPixelA8);
        ORVIX_PAIR(kPixelBGRA32, kPixelRGB565);
        ORVIX_PAIR(kPixelBGRA32, kPixelBGR24);
        ORVIX_PAIR(kPixelBGRA32, kPixelARGB4444);
        ORVIX_PAIR(kPixelBGRA32, kPixelRGB24);
        ORVIX_PAIR(kPixelBGRA32, kPixelRGBA32);
        ORVIX_PAIR(kPixelBGRA32, kPixelRGBA4444);
        ORVIX_PAIR(kPixelBGRA32, kPixelARGB32);
        ORVIX_PAIR(kPixelBGRA32, kPixelABGR32);
        ORVIX_PAIR(kPixelRGB24, kPixelBGRA32);
        ORVIX_PAIR(kPixelRGBA32, kPixelBGRA32);
        ORVIX_PAIR(kPixelRGBA4444, kPixelBGRA32);
        ORVIX_PAIR(kPixelRGBA4444, kPixelRGBA32);
        ORVIX_PAIR(kPixelARGB32, kPixelBGRA32);
        ORVIX_PAIR(kPixelARGB32, kPixelRGBA32);
        ORVIX_PAIR(kPixelABGR32, kPixelBGRA32);
        ORVIX_PAIR(kPixelABGR32, kPixelRGBA32);
#undef ORVIX_PAIR
        return nullptr;
    }

    template<int Bytes>
    void NearestRow(const uint8_t* source, uint8_t* destination, int count, uint64_t position, uint64_t step)
    {
        for (int i = 0; i < count; ++i)
        {
            // position is 16.16 fixed point held in 64 bits: with step 0x20000 from 0 it copies
            // columns 0, 2, 4. Nothing clamps the column, so the caller must keep the last
            // position inside the source row.
            std::memcpy(destination, source + (position >> 16) * Bytes, Bytes);
            destination += Bytes;
            position += step;
        }
    }

    // Column x0 and the weight of x0 + 1 at the given precision; the last column blends with nothing.
    inline void Column(uint64_t position, int sourceWidth, int weightShift, uint32_t& x0, uint32_t& x1, uint32_t& wx)
    {
        // Position 0x28000 is column 2 with fraction 0x8000; a weightShift of 8 makes that 128 of
        // 256, and one of 11 makes it 16 of 32.
        x0 = static_cast<uint32_t>(position >> 16);
        wx = static_cast<uint32_t>(position & 0xFFFF) >> weightShift;
        // Pointing x1 at x0 keeps the neighbour read inside the row. x0 itself isn't clamped and
        // must already be a valid column.
        if (x0 + 1 >= static_cast<uint32_t>(sourceWidth))
        {
            x1 = x0;
            wx = 0;
        }
        else
            x1 = x0 + 1;
    }

    // Layouts of N 8-bit channels: each channel blended with 8-bit weights, truncating per stage.
    template<int Channels>
    void BilinearRow8(const uint8_t* row0, const uint8_t* row1, uint8_t* destination, int count,
        uint64_t position, uint64_t step, uint32_t fy, int sourceWidth)
    {
        // fy is the 16-bit fraction between the two rows; kept below 0x10000 it gives wy of 0 to
        // 255, so 256 - wy can't wrap.
        const uint32_t wy = fy >> 8;
        for (int i = 0; i < count; ++i)
        {
            uint32_t x0, x1, wx;
            Column(position, sourceWidth, 8, x0, x1, wx);
            const uint8_t* a0 = row0 + x0 * Channels;
            const uint8_t* b0 = row0 + x1 * Channels;
            const uint8_t* a1 = row1 + x0 * Channels;
            const uint8_t* b1 = row1 + x1 * Channels;
            for (int c = 0; c < Channels; ++c)
            {
                // Each row is blended across first, then the two results down. The weights add up
                // to 256, so a blend stays within 0 to 255: 100 and 200 at wx = 128 give 150.
                // Channels are treated alike, so one instance serves every byte order of its size.
                const uint32_t h0 = (a0[c] * (256 - wx) + b0[c] * wx) >> 8;
                const uint32_t h1 = (a1[c] * (256 - wx) + b1[c] * wx) >> 8;
                destination[c] = static_cast<uint8_t>((h0 * (256 - wy) + h1 * wy) >> 8);
            }
            destination += Channels;
            position += step;
        }
    }

    // Packed 16-bit layouts: each bit field blended in place with weights of WeightBits bits.
    template<int WeightBits, int Fields>
    void BilinearRowPacked(const uint8_t* row0, const uint8_t* row1, uint8_t* destination, int count,
        uint64_t position, uint64_t step, uint32_t fy, int sourceWidth, const uint32_t (&shifts)[Fields], const uint32_t (&masks)[Fields])
    {
        const uint32_t one = 1u << WeightBits;
        const uint32_t wy = fy >> (16 - WeightBits);
        for (int i = 0; i < count; ++i)
        {
            uint32_t x0, x1, wx;
            Column(position, sourceWidth, 16 - WeightBits, x0, x1, wx);
            const uint32_t p00 = Load16(row0 + x0 * 2), p10 = Load16(row0 + x1 * 2);
            const uint32_t p01 = Load16(row1 + x0 * 2), p11 = Load16(row1 + x1 * 2);
            uint32_t result = 0;
            for (int f = 0; f < Fields; ++f)
            {
                const uint32_t s = shifts[f], m = masks[f];
                // Each field is brought down to bit 0 before blending, so no carry spills into a
                // neighbour, and goes back up by s. Fields 31 and 0 at wx = 16 of 32 give 31 * 16
                // >> 5 = 15.
                const uint32_t h0 = (((p00 >> s) & m) * (one - wx) + ((p10 >> s) & m) * wx) >> WeightBits;
                const uint32_t h1 = (((p01 >> s) & m) * (one - wx) + ((p11 >> s) & m) * wx) >> WeightBits;
                result |= (((h0 * (one - wy) + h1 * wy) >> WeightBits) & m) << s;
            }
            Store16(destination, result);
            destination += 2;
            position += step;
        }
    }

    void BilinearRow565(const uint8_t* row0, const uint8_t* row1, uint8_t* destination, int count,
        uint64_t position, uint64_t step, uint32_t fy, int sourceWidth)
    {
        static const uint32_t kShifts[3] = {11, 5, 0};
        static const uint32_t kMasks[3] = {0x1F, 0x3F, 0x1F};
        BilinearRowPacked<5, 3>(row0, row1, destination, count, position, step, fy, sourceWidth, kShifts, kMasks);
    }

    // All four fields are equally wide, so it makes no difference which nibble holds alpha, and
    // kPixelARGB4444 and kPixelRGBA4444 share this kernel.
    void BilinearRow4444(const uint8_t* row0, const uint8_t* row1, uint8_t* destination, int count,
        uint64_t position, uint64_t step, uint32_t fy, int sourceWidth)
    {
        static const uint32_t kShifts[4] = {12, 8, 4, 0};
        static const uint32_t kMasks[4] = {0xF, 0xF, 0xF, 0xF};
        BilinearRowPacked<4, 4>(row0, row1, destination, count, position, step, fy, sourceWidth, kShifts, kMasks);
    }
}

const LuminanceWeight* GetLuminanceWeights()
{
    // Built on the first call, with the language guarding the initialisation when several threads
    // arrive together.
    static const LuminanceTable s_Table;
    return s_Table.entries;
}

uint8_t Luminance(uint8_t r, uint8_t g, uint8_t b)
{
    const LuminanceWeight* w = GetLuminanceWeights();
    return static_cast<uint8_t>(w[r].r + w[g].g + w[b].b);
}

bool IsConvertibleIntegerLayout(int layout)
{
    // This list has to match GetDirectKernel: each layout named here other than kPixelBGRA32 has
    // an entry to and from kPixelBGRA32, which is what lets Setup join any two different ones.
    switch (layout)
    {
        case kPixelA8: case kPixelL8: case kPixelRGB565: case kPixelBGR24: case kPixelRGB24:
        case kPixelARGB4444: case kPixelRGBA4444: case kPixelBGRA32: case kPixelRGBA32:
        case kPixelARGB32: case kPixelABGR32:
            return true;
        default:
            return false;
    }
}

PixelKernel GetPixelKernel(int sourceLayout, int destinationLayout, int kind)
{
    PixelKernel kernel;
    if (kind == kPixelKernelConvert)
        kernel.convert = GetDirectKernel(sourceLayout, destinationLayout);
    else if (kind == kPixelKernelNearest)
    {
        // Nearest sampling moves whole pixels and depends on their size alone. The result keeps
        // the source layout, so destinationLayout plays no part. Layouts from kPixelRFloat up get
        // no kernel.
        if (sourceLayout <= kPixelNone || sourceLayout >= kPixelRFloat)
            return kernel;
        switch (GetPixelFormatDesc(sourceLayout)->GetBytesPerPixel())
        {
            case 1: kernel.nearest = &NearestRow<1>; break;
            case 2: kernel.nearest = &NearestRow<2>; break;
            case 3: kernel.nearest = &NearestRow<3>; break;
            case 4: kernel.nearest = &NearestRow<4>; break;
            default: break;
        }
    }
    else if (kind == kPixelKernelBilinear)
    {
        switch (sourceLayout)
        {
            case kPixelA8: case kPixelL8: kernel.bilinear = &BilinearRow8<1>; break;
            case kPixelBGR24: case kPixelRGB24: kernel.bilinear = &BilinearRow8<3>; break;
            case kPixelBGRA32: case kPixelRGBA32: case kPixelARGB32: case kPixelABGR32: kernel.bilinear = &BilinearRow8<4>; break;
            case kPixelRGB565: kernel.bilinear = &BilinearRow565; break;
            case kPixelARGB4444: case kPixelRGBA4444: kernel.bilinear = &BilinearRow4444; break;
            default: break;
        }
    }
    return kernel;
}

RowConverter::~RowConverter()
{
    ORVIX_FREE(kMemNewDelete, m_Scratch);
}

bool RowConverter::Setup(int sourceLayout, int destinationLayout)
{
    // Clearing everything first lets one converter be set up again for another pair; the scratch
    // row stays and is reused.
    m_Direct = m_ToBGRA = m_FromBGRA = nullptr;
    m_CopyBytesPerPixel = 0;
    if (sourceLayout == destinationLayout && sourceLayout > kPixelNone && sourceLayout < kPixelFormatCount)
    {
        m_CopyBytesPerPixel = GetPixelFormatDesc(sourceLayout)->GetBytesPerPixel();
        return m_CopyBytesPerPixel > 0;
    }
    m_Direct = GetDirectKernel(sourceLayout, destinationLayout);
    if (m_Direct != nullptr)
        return true;
    m_ToBGRA = GetDirectKernel(sourceLayout, kPixelBGRA32);
    m_FromBGRA = GetDirectKernel(kPixelBGRA32, destinationLayout);
    // Both halves must exist. After a false return here at least one pointer is null, and Convert
    // then writes nothing.
    return m_ToBGRA != nullptr && m_FromBGRA != nullptr;
}

void RowConverter::Convert(const uint8_t* source, uint8_t* destination, int count)
{
    if (count <= 0)
        return;
    if (m_CopyBytesPerPixel > 0)
    {
        std::memmove(destination, source, size_t(count) * size_t(m_CopyBytesPerPixel));
        return;
    }
    if (m_Direct != nullptr)
    {
        m_Direct(source, destination, count);
        return;
    }
    if (m_ToBGRA == nullptr || m_FromBGRA == nullptr)
        return;
    // The buffer grows to the widest row seen: 100 pixels take 404 bytes, and later rows of up to
    // 100 reuse it. Old contents are dropped because each call refills the row. Calls share this
    // row, so one converter must not run on two threads at once.
    if (count > m_ScratchPixels)
    {
        // One spare pixel, as every scratch row carries.
        uint8_t* grown = static_cast<uint8_t*>(ORVIX_MALLOC(kMemNewDelete, (size_t(count) + 1) * 4));
        ORVIX_FREE(kMemNewDelete, m_Scratch);
        m_Scratch = grown;
        m_ScratchPixels = count;
    }
    // The middle form has 8 bits for all four channels, so the two passes give the same result as
    // a single ConvertRow of the pair would.
    m_ToBGRA(source, m_Scratch, count);
    m_FromBGRA(m_Scratch, destination, count);
}
