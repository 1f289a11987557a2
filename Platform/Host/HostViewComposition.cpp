// The window's picture from the view tree.
#include "Platform/Host/HostViewComposition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // The rectangle the picture covers inside rect: all of it, or the picture's aspect fitted inside
    // it or filling it, centred.
    HostRect ContentRect(const HostImage& image, const HostRect& rect, HostContentMode mode)
    {
        if (mode == kHostContentScaleToFill)
            return rect;
        // The caller has already rejected pictures without width or height, so these divisions are
        // sound. A 100x50 picture in a 200x200 rectangle gives sx 2 and sy 4: fitting takes 2 and
        // yields 200x100, filling takes 4 and yields 400x200.
        const float sx = rect.width / float(image.width);
        const float sy = rect.height / float(image.height);
        const float s = mode == kHostContentScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        HostRect placed;
        placed.width = float(image.width) * s;
        placed.height = float(image.height) * s;
        // Half the leftover goes on each side. When filling, the leftover is negative and the
        // picture starts outside rect: in the 400x200 case above x moves by -100, and
        // DrawHostImage clips the overhang.
        placed.x = rect.x + (rect.width - placed.width) * 0.5f;
        placed.y = rect.y + (rect.height - placed.height) * 0.5f;
        return placed;
    }

    inline uint8_t Blend(uint32_t source, uint32_t target, uint32_t alpha)
    {
        // Adding 127 before the division rounds to the nearest value instead of down. Source 200
        // over target 100 at alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
        return uint8_t((source * alpha + target * (255u - alpha) + 127u) / 255u);
    }

    // One pixel over another at the given alpha; opaque where it is 255.
    inline void Over(uint8_t* d, const uint8_t* s, uint32_t alpha)
    {
        if (alpha == 255u)
        {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255u;
        }
        else if (alpha != 0u)
        {
            // The source colour is multiplied by alpha here, so pictures carry straight colour,
            // not colour already multiplied by their alpha.
            d[0] = Blend(s[0], d[0], alpha);
            d[1] = Blend(s[1], d[1], alpha);
            d[2] = Blend(s[2], d[2], alpha);
            // Coverage adds up: the source's alpha plus what it lets through of the target's. Over
            // a target alpha of 255 the sum is 255 again, so an opaque picture stays opaque
            // however many views are blended onto it.
            d[3] = uint8_t(alpha + (uint32_t(d[3]) * (255u - alpha) + 127u) / 255u);
        }
    }

    // Walks the tree depth first, parent before children and siblings in list order, so later
    // views cover earlier ones. The origin is the superview's corner in points. Only frames place
    // a view: transform and bounds play no part, and subviews are not clipped to their superview.
    void DrawViews(const std::vector<HostView*>& views, float originX, float originY, const HostComposition& composition, HostImage& out)
    {
        for (const HostView* view : views)
        {
            const float x = originX + view->frame.x;
            const float y = originY + view->frame.y;
            if (view->HasContent())
            {
                // Scaling comes after the origins are summed, so the recursion stays in points. A
                // view at x 10 inside one at x 20 lands on pixel 60 at scale 2.
                HostRect rect;
                rect.x = x * composition.scale;
                rect.y = y * composition.scale;
                rect.width = view->frame.width * composition.scale;
                rect.height = view->frame.height * composition.scale;
                DrawHostImage(out, view->GetContent(), rect, view->GetContentMode(), false);
            }
            // Runs for a view without content too, since such a view still offsets the subviews it
            // holds.
            DrawViews(view->GetSubviews(), x, y, composition, out);
        }
    }

    bool AnyContent(const std::vector<HostView*>& views)
    {
        // Stops at the first view found with content. Frames are not looked at, so a view of zero
        // size or outside the picture counts as well.
        for (const HostView* view : views)
        {
            if (view->HasContent() || AnyContent(view->GetSubviews()))
                return true;
        }
        return false;
    }
}

void DrawHostImage(HostImage& target, const HostImage& image, const HostRect& rect, HostContentMode mode, bool opaque)
{
    // Also keeps the later steps sound: the sizes are divisors, and the buffer check covers every
    // source read below. The target's buffer is not checked, so it must already hold width *
    // height * 4 bytes.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4u || rect.width <= 0.0f ||
        rect.height <= 0.0f)
        return;
    const HostRect placed = ContentRect(image, rect, mode);
    // The pixels whose centres lie inside both the placed picture and the view's rectangle.
    const float left = std::max(placed.x, rect.x);
    const float top = std::max(placed.y, rect.y);
    const float right = std::min(placed.x + placed.width, rect.x + rect.width);
    const float bottom = std::min(placed.y + placed.height, rect.y + rect.height);
    // Pixel x has its centre at x + 0.5, so the first one inside is ceil(left - 0.5), and the same
    // formula on the right edge gives an exclusive end. Edges at 10.5 and 20.5 yield pixels 10 to
    // 19; a rectangle starting at 20.5 goes on from 20, so neighbours neither overlap nor leave a
    // gap.
    const int32_t x0 = std::max(0, int32_t(std::ceil(left - 0.5f)));
    const int32_t y0 = std::max(0, int32_t(std::ceil(top - 0.5f)));
    const int32_t x1 = std::min(target.width, int32_t(std::ceil(right - 0.5f)));
    const int32_t y1 = std::min(target.height, int32_t(std::ceil(bottom - 0.5f)));
    if (x0 >= x1 || y0 >= y1)
        return;

    // Source pixels advanced per target pixel, taken from the placed size before clipping so that
    // clipping does not change the scale.
    const float stepX = float(image.width) / placed.width;
    const float stepY = float(image.height) / placed.height;
    const size_t targetRow = size_t(target.width) * 4u;
    const size_t imageRow = size_t(image.width) * 4u;
    // A picture shown at its own size and on whole pixels is copied row by row.
    const bool sameSize = placed.width == float(image.width) && placed.height == float(image.height) && placed.x == std::floor(placed.x) &&
        placed.y == std::floor(placed.y);
    if (sameSize)
    {
        // Skips the source columns clipped off on the left: a picture placed at x -3 starts at
        // target column 0 and source column 3.
        const int32_t sx = x0 - int32_t(placed.x);
        const size_t bytes = size_t(x1 - x0) * 4u;
        for (int32_t y = y0; y < y1; ++y)
        {
            const int32_t sy = y - int32_t(placed.y);
            uint8_t* row = &target.rgba[size_t(y) * targetRow + size_t(x0) * 4u];
            const uint8_t* source = &image.rgba[size_t(sy) * imageRow + size_t(sx) * 4u];
            bool rowOpaque = true;
            // Looks for a translucent pixel and stops at the first one. With opaque set the alpha
            // does not matter, so the scan is skipped and the row is copied.
            for (size_t i = 3; i < bytes && rowOpaque && !opaque; i += 4)
                rowOpaque = source[i] == 255u;
            if (!rowOpaque)
            {
                for (size_t i = 0; i < bytes; i += 4)
                    Over(row + i, source + i, source[i + 3]);
                continue;
            }
            std::memcpy(row, source, bytes);
            if (opaque)
            {
                // The copy brought the picture's own alpha along, so it is overwritten to keep the
                // target opaque.
                for (size_t i = 3; i < bytes; i += 4)
                    row[i] = 255u;
            }
        }
        return;
    }

    // The source column for each target column is the same in every row, so it is worked out once.
    // Sampling is at pixel centres: 2 source pixels over 4 target pixels give 0.25, 0.75, 1.25 and
    // 1.75, hence columns 0, 0, 1, 1. The clamp catches rounding at the edges.
    std::vector<int32_t> columns(size_t(x1 - x0));
    for (int32_t x = x0; x < x1; ++x)
        columns[size_t(x - x0)] = std::min(image.width - 1, std::max(0, int32_t((float(x) + 0.5f - placed.x) * stepX)));
    for (int32_t y = y0; y < y1; ++y)
    {
        const int32_t sy = std::min(image.height - 1, std::max(0, int32_t((float(y) + 0.5f - placed.y) * stepY)));
        const uint8_t* source = &image.rgba[size_t(sy) * imageRow];
        uint8_t* row = &target.rgba[size_t(y) * targetRow];
        for (int32_t x = x0; x < x1; ++x)
        {
            const uint8_t* s = source + size_t(columns[size_t(x - x0)]) * 4u;
            // An alpha of 255 makes Over take the colour as it is and write 255 as the target's
            // alpha.
            Over(row + size_t(x) * 4u, s, opaque ? 255u : s[3]);
        }
    }
}

void ComposeHostViews(const std::vector<HostView*>& views, const HostComposition& composition, HostImage& out)
{
    out.width = std::max(0, composition.width);
    out.height = std::max(0, composition.height);
    // A buffer that already has this size keeps its old pixels, so a reused out shows the previous
    // picture wherever nothing is written below.
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4u);
    if (out.rgba.empty())
        return;
    const HostImage* frame = composition.engineFrame;
    HostRect rect = composition.engineRect;
    const bool wholePicture = rect.width <= 0.0f || rect.height <= 0.0f;
    if (wholePicture)
    {
        // Built from the output size, which is already in pixels, so it is not multiplied by scale
        // as the engine view's rectangle in points is.
        rect = HostRect();
        rect.width = float(out.width);
        rect.height = float(out.height);
    }
    else
    {
        rect.x *= composition.scale;
        rect.y *= composition.scale;
        rect.width *= composition.scale;
        rect.height *= composition.scale;
    }
    // Black where nothing is drawn; a frame over the whole picture leaves nothing uncovered.
    if (frame == nullptr || !wholePicture || frame->width <= 0 || frame->height <= 0)
    {
        for (size_t i = 0; i < out.rgba.size(); i += 4)
        {
            out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 0;
            out.rgba[i + 3] = 255;
        }
    }
    // Drawn before the views and without its alpha, so that they blend onto an opaque ground. It
    // is stretched to the rectangle without regard to its aspect.
    if (frame != nullptr)
        DrawHostImage(out, *frame, rect, kHostContentScaleToFill, true);
    DrawViews(views, 0.0f, 0.0f, composition, out);
}

void ComposeKeyWindow(const HostComposition& composition, HostImage& out)
{
    ComposeHostViews(GetHostKeyWindowViews(), composition, out);
}

bool KeyWindowHasContent()
{
    return AnyContent(GetHostKeyWindowViews());
}
