// Tests of Bitmap views, PixelRect intersection and the clipped blit, against a per-pixel reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Image/Bitmap.h"
#include "Runtime/Core/Image/BitmapBlitter.h"
#include "Runtime/Core/Image/PixelFormatDesc.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Pixel memory with padding at the end of each row, so that writes past a row's pixels show.
    struct Image
    {
        // Members are initialized in the order of declaration. bytesPerPixel must stay before
        // pitch, and pitch before bytes, because each is computed from the one before.
        int width, height, bytesPerPixel, pitch;
        int format;
        std::vector<uint8_t> bytes;

        // The three padding bytes make the pitch differ from the row's pixel bytes: 7 pixels of 4
        // bytes give a pitch of 31. A height of 0 still gets memory for one row, so the buffer is
        // not empty.
        Image(int w, int h, int pixelFormat, uint8_t seed)
            : width(w), height(h), bytesPerPixel(GetPixelFormatDesc(pixelFormat)->GetBytesPerPixel()),
              pitch(w * bytesPerPixel + 3), format(pixelFormat), bytes(size_t(pitch) * size_t(std::max(h, 1)))
        {
            // i * 7 alone repeats every 256 bytes; the shifted term changes the pattern from one
            // 256-byte stretch to the next. Different seeds keep source and destination bytes
            // apart.
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
        }
        // The view points into bytes and owns nothing, so it holds only while this Image lives and
        // its vector is not resized.
        Bitmap View() { return Bitmap(width, height, pitch, format, bytes.data()); }
    };

    // The plain meaning of a same-format blit: every destination pixel whose source position lies in
    // the source takes that source pixel, byte for byte; everything else stays.
    std::vector<uint8_t> ReferenceBlit(const Image& destination, int x, int y, const Image& source)
    {
        // Starting from the destination's own bytes means that untouched pixels and the row
        // padding are part of the expected result too.
        std::vector<uint8_t> expected = destination.bytes;
        const int bpp = destination.bytesPerPixel;
        for (int row = 0; row < destination.height; ++row)
            for (int column = 0; column < destination.width; ++column)
            {
                // Maps a destination pixel back to the source: with x = -2, destination column 0
                // takes source column 2, and with x = 6, columns 0 to 5 give negative values and
                // are skipped.
                const int sourceColumn = column - x;
                const int sourceRow = row - y;
                if (sourceColumn < 0 || sourceRow < 0 || sourceColumn >= source.width || sourceRow >= source.height)
                    continue;
                for (int b = 0; b < bpp; ++b)
                    expected[size_t(row) * destination.pitch + size_t(column) * bpp + b]
                        = source.bytes[size_t(sourceRow) * source.pitch + size_t(sourceColumn) * bpp + b];
            }
        return expected;
    }

    // Offsets that put the source just outside, on, and just inside every edge of the destination.
    std::vector<int> EdgeOffsets(int destinationSize, int sourceSize)
    {
        std::vector<int> offsets;
        // With sizes 7 and 3 the edges are -3, 0, 4 and 7, which give the twelve offsets -4 to 1,
        // 3 to 5 and 6 to 8.
        for (const int edge : {-sourceSize, 0, destinationSize - sourceSize, destinationSize})
            for (const int delta : {-1, 0, 1})
                offsets.push_back(edge + delta);
        // unique removes only neighbouring duplicates, so the offsets are sorted first. Equal
        // sizes do give duplicates: 7 and 7 put two edges at 0, and nine offsets remain.
        std::sort(offsets.begin(), offsets.end());
        offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
        return offsets;
    }

    // Holds the views as the converter got them. Their pixel pointers still refer to the test's
    // images, so a record must be read while those images live.
    struct RecordedBlit
    {
        Bitmap destination;
        Bitmap source;
        int mode;
    };
    // RecordingConverter has no object to write to, so its calls collect here; the fixture empties
    // the list before and after each test.
    std::vector<RecordedBlit> s_Recorded;
    // Records the call and writes no pixel, so a destination stays as it was when a blit ends up
    // here.
    void RecordingConverter(Bitmap& destination, const Bitmap& source, int mode)
    {
        s_Recorded.push_back({destination, source, mode});
    }

    // Installs a recording converter for the test and puts back whatever was installed before.
    class BitmapConverterTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The installed converter must be read before it is replaced, or TearDown would put
            // RecordingConverter back.
            m_Previous = GetBitmapConverter();
            SetBitmapConverter(RecordingConverter);
            s_Recorded.clear();
        }
        void TearDown() override
        {
            SetBitmapConverter(m_Previous);
            s_Recorded.clear();
        }

    private:
        BitmapConvertFunction m_Previous = nullptr;
    };

    TEST(Bitmap, InitStoresAndClearKeepsTheFormat)
    {
        uint8_t pixels[4] = {};
        Bitmap bitmap;
        // The negative height and the 17-byte pitch do not fit the 4-byte buffer. That is no
        // problem here, because the test only reads the fields back and does not touch pixels
        // through the view.
        bitmap.Init(3, -2, 17, kPixelRGB565, pixels);
        EXPECT_EQ(bitmap.width, 3);
        EXPECT_EQ(bitmap.height, -2);
        EXPECT_EQ(bitmap.rowPitch, 17);
        EXPECT_EQ(bitmap.pixelFormat, kPixelRGB565);
        EXPECT_EQ(bitmap.pixels, pixels);

        bitmap.Clear();
        EXPECT_EQ(bitmap.width, 0);
        EXPECT_EQ(bitmap.height, 0);
        EXPECT_EQ(bitmap.rowPitch, 0);
        EXPECT_EQ(bitmap.pixels, nullptr);
        EXPECT_EQ(bitmap.pixelFormat, kPixelRGB565);
    }

    TEST(PixelRect, Intersect)
    {
        struct Case
        {
            PixelRect a, b, expected;
        };
        // Rectangles are x, y, width, height. In the first row b spans -2 to 2 across and -3 to 1
        // down, so 0 to 2 and 0 to 1 remain, a size of 2 by 1. In the first overflow row a would
        // end at INT32_MAX + 8; b ends at INT32_MAX, which leaves a width of 2. In the last row a
        // ends at -1 and b starts at -10, which leaves 9.
        const Case cases[] = {
            {{0, 0, 8, 8}, {-2, -3, 4, 4}, {0, 0, 2, 1}},
            {{0, 0, 8, 8}, {2, 3, 4, 4}, {2, 3, 4, 4}},
            {{0, 0, 8, 8}, {6, 7, 4, 4}, {6, 7, 2, 1}},
            {{0, 0, 8, 8}, {-4, -4, 16, 16}, {0, 0, 8, 8}},
            {{0, 0, 8, 8}, {8, 0, 4, 4}, {8, 0, 0, 4}}, // touching edges do not overlap
            {{0, 0, 8, 8}, {10, 12, 4, 4}, {10, 12, 0, 0}}, // no overlap keeps the larger x and y
            {{0, 0, 8, 8}, {-10, -10, 4, 4}, {0, 0, 0, 0}},
            {{0, 0, 8, 8}, {1, 1, -3, 2}, {1, 1, 0, 2}}, // a negative size is an empty rectangle
            {{5, 5, 3, 3}, {0, 0, 8, 8}, {5, 5, 3, 3}},
            // Far-off edges would overflow 32-bit sums.
            {{INT32_MAX - 2, 0, 10, 4}, {0, 0, INT32_MAX, 8}, {INT32_MAX - 2, 0, 2, 4}},
            {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {-5, -5, 10, 10}, {-5, -5, 4, 4}}, // right edge -1
            {{INT32_MIN, 0, INT32_MAX, 1}, {-10, 0, INT32_MAX, 1}, {-10, 0, 9, 1}},
        };
        for (const Case& c : cases)
        {
            // Intersect changes the rectangle it is called on, so it works on a copy of the
            // table's entry.
            PixelRect r = c.a;
            r.Intersect(c.b);
            EXPECT_EQ(r.x, c.expected.x) << c.b.x << "," << c.b.y;
            EXPECT_EQ(r.y, c.expected.y) << c.b.x << "," << c.b.y;
            EXPECT_EQ(r.width, c.expected.width) << c.b.x << "," << c.b.y;
            EXPECT_EQ(r.height, c.expected.height) << c.b.x << "," << c.b.y;
        }
    }

    // Every format, source smaller, larger and of the destination's size, at every edge and corner.
    TEST(BlitBitmapAt, MatchesPerPixelReferenceAtEveryEdgeForEveryFormat)
    {
        struct Size
        {
            int width, height;
        };
        const Size destinationSize = {7, 5};
        const Size sourceSizes[] = {{3, 2}, {7, 5}, {9, 8}, {1, 1}};
        // The range ends just below kPixelFormatCount, so a format added in front of the count is
        // covered without a change here.
        for (int format = kPixelA8; format < kPixelFormatCount; ++format)
            for (const Size& sourceSize : sourceSizes)
                for (const int x : EdgeOffsets(destinationSize.width, sourceSize.width))
                    for (const int y : EdgeOffsets(destinationSize.height, sourceSize.height))
                    {
                        // Each offset gets new images, because the blit writes into the
                        // destination and the next case needs the original pattern.
                        Image destination(destinationSize.width, destinationSize.height, format, 0xA5);
                        Image source(sourceSize.width, sourceSize.height, format, 0x11);
                        // The reference has to be computed before the blit, while the destination
                        // still holds its old bytes.
                        const std::vector<uint8_t> expected = ReferenceBlit(destination, x, y, source);
                        Bitmap destinationView = destination.View();
                        BlitBitmapAt(destinationView, x, y, source.View());
                        // Compares the whole buffer, padding included, so a write past a row's
                        // pixels fails as well. The assertion ends the test at the first mismatch
                        // instead of reporting it for many offsets.
                        ASSERT_EQ(destination.bytes, expected) << "format " << format << ", source " << sourceSize.width
                                                               << "x" << sourceSize.height << " at " << x << "," << y;
                    }
    }

    TEST(BlitBitmapAt, NegativeOffsetCopiesTheSourceBlockAtTheClip)
    {
        Image destination(8, 8, kPixelRGBA32, 0);
        // Clears the constructor's pattern, so that any non-zero byte found later must have come
        // from the source.
        std::fill(destination.bytes.begin(), destination.bytes.end(), 0);
        Image source(4, 4, kPixelRGBA32, 0);
        // Each source pixel gets its own non-zero value in all four bytes, from 1 at row 0, column
        // 0 to 52 at row 3, column 3.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                for (int b = 0; b < 4; ++b)
                    source.bytes[size_t(row) * source.pitch + size_t(column) * 4 + b] = uint8_t(row * 16 + column + 1);

        Bitmap destinationView = destination.View();
        BlitBitmapAt(destinationView, -2, -3, source.View());
        // Columns 2-3 of source row 3 land at destination (0, 0) and (1, 0); nothing else changes.
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
            {
                // Offset (-2, -3) adds 2 to the column and 3 to the row when looking back into the
                // source: (0, 0) expects 48 + 0 + 3 = 51 and (1, 0) expects 52.
                const uint8_t expected = (row == 0 && column < 2) ? uint8_t(3 * 16 + column + 2 + 1) : 0;
                EXPECT_EQ(destination.bytes[size_t(row) * destination.pitch + size_t(column) * 4], expected) << column << "," << row;
            }
    }

    TEST(BlitBitmapAt, CopyWithinOneImageOverlappingItself)
    {
        // The two directions need opposite copy orders. Moving down by one row, a copy from the
        // top would overwrite source rows before they are read; moving up, a copy from the bottom
        // would.
        for (const int shift : {1, -1})
        {
            Image image(6, 6, kPixelBGR24, 3);
            // A separate copy of the pixels lets the reference read the values from before the
            // blit, although the real source and destination share one buffer.
            const Image original = image;
            const std::vector<uint8_t> expected = ReferenceBlit(original, shift, shift, original);
            Bitmap view = image.View();
            const Bitmap source = view;
            BlitBitmapAt(view, shift, shift, source);
            EXPECT_EQ(image.bytes, expected) << shift;
        }
    }

    // Same-format copies between views of one buffer: separate or overlapping, packed or padded
    // rows, top-down or flipped (negative pitch). Each must equal copying every source row out
    // first and then into the destination.
    TEST(BlitBitmap, SameFormatRowCopiesForEveryLayout)
    {
        struct Case
        {
            const char* name;
            int sourceOffset, destinationOffset;
            int pitch; // of both views; negative views start at their last row
            int rows, rowBytes;
        };
        const int kBuffer = 1024;
        // Offsets give the first row of a view. For a flipped view that is the highest address: 7
        // * 40 = 280 with pitch -40 reaches offset 0 at row 7. In the flipped overlap the source
        // rows go from 256 down to 32 and the destination rows from 224 down to 0. The highest
        // byte in use stays below 912, inside the buffer of 1024.
        const Case cases[] = {
            { "packed, destination after source", 0, 512, 32, 8, 32 },
            { "packed, destination before source", 512, 0, 32, 8, 32 },
            { "padded rows, separate", 0, 600, 40, 8, 32 },
            { "flipped views, separate", 7 * 40, 600 + 7 * 40, -40, 8, 32 },
            { "one flipped, one not", 7 * 40, 600, 40, 8, 32 },
            { "overlap by one row down", 0, 32, 32, 8, 32 },
            { "overlap by one row up", 32, 0, 32, 8, 32 },
            { "overlap by one byte in each row", 0, 1, 40, 8, 32 },
            { "flipped, overlap by one row", 8 * 32, 7 * 32, -32, 8, 32 },
        };
        for (const Case& c : cases)
        {
            std::vector<uint8_t> buffer(kBuffer);
            for (size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = static_cast<uint8_t>(i * 13 + (i >> 5));
            // This case is picked by its name, so the text here and in the table must stay equal.
            // Its source goes up from offset 280 to 0 while its destination goes down from 600 to
            // 880.
            const int sourcePitch = c.name == std::string("one flipped, one not") ? -c.pitch : c.pitch;
            std::vector<std::vector<uint8_t>> sourceRows;
            for (int row = 0; row < c.rows; ++row)
            {
                const uint8_t* begin = buffer.data() + c.sourceOffset + row * sourcePitch;
                sourceRows.emplace_back(begin, begin + c.rowBytes);
            }
            // Everything outside the destination rows, padding included, keeps its old value and
            // is compared too.
            std::vector<uint8_t> expected = buffer;
            for (int row = 0; row < c.rows; ++row)
                std::copy(sourceRows[size_t(row)].begin(), sourceRows[size_t(row)].end(), expected.begin() + c.destinationOffset + row * c.pitch);

            // kPixelA8 takes one byte per pixel, so the row's byte count can serve as the width.
            const Bitmap source(c.rowBytes, c.rows, sourcePitch, kPixelA8, buffer.data() + c.sourceOffset);
            Bitmap destination(c.rowBytes, c.rows, c.pitch, kPixelA8, buffer.data() + c.destinationOffset);
            BlitBitmap(destination, source, kBitmapBlitCopy);
            EXPECT_EQ(buffer, expected) << c.name;
        }
    }

    // Tightly packed images larger than one copy piece, ending inside a piece: every byte arrives
    // and nothing after the destination's last row is touched.
    TEST(BlitBitmap, PackedImagesLargerThanACopyPieceCopyWhole)
    {
        const int width = 300, height = 301; // 361,200 bytes of RGBA32: five pieces and part of one
        const size_t bytes = size_t(width) * size_t(height) * 4;
        // The 16 extra bytes of 0xEE lie behind the destination's last row and show a copy that
        // runs too far.
        std::vector<uint8_t> source(bytes), destination(bytes + 16, 0xEE);
        // i * 31 repeats every 256 bytes, so the shifted term is added to tell distant parts of
        // the image apart; bytes 65,536 apart differ by 32.
        for (size_t i = 0; i < bytes; ++i)
            source[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
        const Bitmap sourceView(width, height, width * 4, kPixelRGBA32, source.data());
        Bitmap destinationView(width, height, width * 4, kPixelRGBA32, destination.data());
        BlitBitmap(destinationView, sourceView, kBitmapBlitCopy);
        EXPECT_TRUE(std::equal(source.begin(), source.end(), destination.begin()));
        EXPECT_TRUE(std::all_of(destination.begin() + std::ptrdiff_t(bytes), destination.end(), [](uint8_t b) { return b == 0xEE; }));
    }

    TEST_F(BitmapConverterTest, NothingToCopyNeverReachesTheBlitter)
    {
        // The formats of source and destination differ, so a blit with pixels left to copy would
        // need the converter and leave a record.
        Image destination(8, 8, kPixelBGRA32, 1);
        const std::vector<uint8_t> before = destination.bytes;
        Image source(4, 4, kPixelRGB565, 2);
        Image empty(0, 4, kPixelRGB565, 2);
        Bitmap destinationView = destination.View();
        // The first three offsets place the source exactly against the right, bottom and left
        // edges, where no pixel overlaps. The next source has zero width but real memory, and the
        // last has a full size but null pixels, so each condition is tried alone.
        BlitBitmapAt(destinationView, 8, 0, source.View());
        BlitBitmapAt(destinationView, 0, 8, source.View());
        BlitBitmapAt(destinationView, -4, 0, source.View());
        BlitBitmapAt(destinationView, 0, 0, empty.View());
        Bitmap nullPixels = source.View();
        nullPixels.pixels = nullptr;
        BlitBitmapAt(destinationView, 0, 0, nullPixels);
        EXPECT_TRUE(s_Recorded.empty());
        EXPECT_EQ(destination.bytes, before);
    }

    TEST_F(BitmapConverterTest, DifferentFormatsGetClippedViewsWithEachFormatsPixelSize)
    {
        Image destination(8, 6, kPixelBGRA32, 1); // 4 bytes per pixel
        Image source(5, 4, kPixelRGB565, 2); // 2 bytes per pixel
        Bitmap destinationView = destination.View();
        // The source covers columns 6 to 10 and rows -1 to 2. Clipped to 8 by 6, that leaves
        // columns 6 and 7 and rows 0 to 2, a block of 2 by 3.
        BlitBitmapAt(destinationView, 6, -1, source.View());
        ASSERT_EQ(s_Recorded.size(), 1u);
        const RecordedBlit& blit = s_Recorded[0];
        EXPECT_EQ(blit.mode, kBitmapBlitCopy);
        EXPECT_EQ(blit.destination.width, 2);
        EXPECT_EQ(blit.destination.height, 3);
        EXPECT_EQ(blit.destination.rowPitch, destination.pitch);
        EXPECT_EQ(blit.destination.pixelFormat, kPixelBGRA32);
        // The clipped view starts at column 6 of row 0, counted in the destination's 4-byte
        // pixels. The pitch stays that of the whole image, since the rows lie as far apart as
        // before.
        EXPECT_EQ(blit.destination.pixels, destination.bytes.data() + 6 * 4);
        EXPECT_EQ(blit.source.width, 2);
        EXPECT_EQ(blit.source.height, 3);
        EXPECT_EQ(blit.source.rowPitch, source.pitch);
        EXPECT_EQ(blit.source.pixelFormat, kPixelRGB565);
        // One source row is cut off at the top and no column at the left, so the source view moves
        // by one source pitch.
        EXPECT_EQ(blit.source.pixels, source.bytes.data() + 1 * source.pitch);
    }

    TEST_F(BitmapConverterTest, SameFormatScalingGoesToTheConverterOtherwiseRowsAreCopied)
    {
        Image destination(6, 6, kPixelARGB4444, 1);
        Image source(3, 2, kPixelARGB4444, 2);
        Bitmap destinationView = destination.View();

        // The sizes differ, but copy mode does not scale: only the 3 by 2 block at the top left
        // changes.
        const std::vector<uint8_t> expected = ReferenceBlit(destination, 0, 0, source);
        BlitBitmap(destinationView, source.View(), kBitmapBlitCopy);
        EXPECT_EQ(destination.bytes, expected);
        EXPECT_TRUE(s_Recorded.empty());

        // With these modes the different sizes do ask for scaling. The recording converter writes
        // nothing, so the destination still holds the result of the copy above.
        for (const int mode : {kBitmapBlitPoint, kBitmapBlitBilinear})
            BlitBitmap(destinationView, source.View(), mode);
        ASSERT_EQ(s_Recorded.size(), 2u);
        EXPECT_EQ(s_Recorded[0].mode, kBitmapBlitPoint);
        EXPECT_EQ(s_Recorded[1].mode, kBitmapBlitBilinear);

        // Equal sizes need no scaling, whatever the mode.
        Image same(6, 6, kPixelARGB4444, 3);
        // Taken from the destination as it is now, after the first copy. The record count must
        // then stay at 2, which shows that the rows were copied without the converter.
        const std::vector<uint8_t> expectedSame = ReferenceBlit(destination, 0, 0, same);
        BlitBitmap(destinationView, same.View(), kBitmapBlitBilinear);
        EXPECT_EQ(s_Recorded.size(), 2u);
        EXPECT_EQ(destination.bytes, expectedSame);
    }

    TEST(BlitBitmapAt, ConversionWithoutConverterIsRefused)
    {
        // This test needs no converter at all, so it does not use the fixture and saves and
        // restores the installed one itself.
        const BitmapConvertFunction previous = GetBitmapConverter();
        SetBitmapConverter(nullptr);
        Image destination(4, 4, kPixelBGRA32, 1);
        const std::vector<uint8_t> before = destination.bytes;
        Image source(4, 4, kPixelL8, 2);
        {
            LogCapture log;
            Bitmap destinationView = destination.View();
            // At (1, 1) a block of 3 by 3 pixels still overlaps, so the call is not dropped as
            // empty before the converter is needed.
            BlitBitmapAt(destinationView, 1, 1, source.View());
            EXPECT_TRUE(log.Contains("no pixel converter is installed"));
        }
        EXPECT_EQ(destination.bytes, before);
        SetBitmapConverter(previous);
    }

    TEST(BlitBitmapAt, UnknownFormatIsRefused)
    {
        Image destination(4, 4, kPixelBGRA32, 1);
        const std::vector<uint8_t> before = destination.bytes;
        Image source(4, 4, kPixelBGRA32, 2);
        // The values just below and just above the valid range.
        for (const int bad : {-1, int(kPixelFormatCount)})
        {
            LogCapture log;
            Bitmap destinationView = destination.View();
            Bitmap sourceView = source.View();
            // In the first call only the source has the bad format. sourceView keeps it, so in the
            // second call both views have it.
            sourceView.pixelFormat = bad;
            BlitBitmapAt(destinationView, 0, 0, sourceView);
            destinationView.pixelFormat = bad;
            BlitBitmapAt(destinationView, 0, 0, sourceView);
            EXPECT_TRUE(log.Contains("unknown pixel format")) << bad;
        }
        EXPECT_EQ(destination.bytes, before);
    }
}
