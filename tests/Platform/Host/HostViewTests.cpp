// The host's view tree and the window's picture composed from it: subview order as views move
// between superviews, and the engine frame with views' content over it by frame, scale, fill mode
// and alpha.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Host/HostView.h"
#include "Platform/Host/HostViewComposition.h"

namespace
{
    HostImage Solid(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
    {
        HostImage image;
        image.width = width;
        image.height = height;
        for (int32_t i = 0; i < width * height; ++i)
            image.rgba.insert(image.rgba.end(), { r, g, b, a });
        return image;
    }

    // The red channel of pixel (x, y).
    int Red(const HostImage& image, int32_t x, int32_t y)
    {
        return image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4u];
    }

    // The picture's red channels as rows of digits, for readable expectations.
    std::string RedRows(const HostImage& image)
    {
        std::string rows;
        for (int32_t y = 0; y < image.height; ++y)
        {
            for (int32_t x = 0; x < image.width; ++x)
                rows += char('0' + Red(image, x, y) / 25);
            rows += '\n';
        }
        return rows;
    }

    HostRect Rect(float x, float y, float width, float height)
    {
        HostRect rect;
        rect.x = x;
        rect.y = y;
        rect.width = width;
        rect.height = height;
        return rect;
    }

    TEST(HostViewTreeTest, SubviewsKeepTheirOrderAsViewsMoveBetweenSuperviews)
    {
        HostView root, other, a, b, c;
        root.AddSubview(&a);
        root.AddSubview(&b);
        root.AddSubview(&c);
        EXPECT_EQ(root.GetSubviews(), (std::vector<HostView*>{ &a, &b, &c }));
        root.BringSubviewToFront(&a);
        EXPECT_EQ(root.GetSubviews(), (std::vector<HostView*>{ &b, &c, &a }));
        // Not a subview of root: nothing moves.
        root.BringSubviewToFront(&other);
        EXPECT_EQ(root.GetSubviews().size(), 3u);

        // A view added elsewhere leaves its old superview.
        other.AddSubview(&c);
        EXPECT_EQ(root.GetSubviews(), (std::vector<HostView*>{ &b, &a }));
        EXPECT_EQ(c.GetSuperview(), &other);
        b.RemoveFromSuperview();
        EXPECT_EQ(root.GetSubviews(), (std::vector<HostView*>{ &a }));
        EXPECT_EQ(b.GetSuperview(), nullptr);

        // No view becomes its own subview or its ancestor's superview.
        a.AddSubview(&a);
        a.AddSubview(&root);
        EXPECT_TRUE(a.GetSubviews().empty());
        EXPECT_EQ(root.GetSuperview(), nullptr);
    }

    TEST(HostViewTreeTest, ViewsGoneLeaveNoDanglingLinks)
    {
        HostView child;
        {
            HostView parent;
            parent.AddSubview(&child);
            parent.AddToKeyWindow();
            EXPECT_EQ(GetHostKeyWindowViews().back(), &parent);
        }
        EXPECT_EQ(child.GetSuperview(), nullptr);
        EXPECT_TRUE(GetHostKeyWindowViews().empty());
        {
            HostView parent;
            auto sub = std::make_unique<HostView>();
            parent.AddSubview(sub.get());
            sub.reset();
            EXPECT_TRUE(parent.GetSubviews().empty());
        }
        // A key-window view taken into another view is no longer in the window, and back.
        HostView holder;
        child.AddToKeyWindow();
        holder.AddSubview(&child);
        EXPECT_FALSE(child.IsInKeyWindow());
        child.AddToKeyWindow();
        EXPECT_TRUE(child.IsInKeyWindow());
        EXPECT_TRUE(holder.GetSubviews().empty());
        child.RemoveFromSuperview();
    }

    TEST(HostViewTreeTest, ContentTooShortForItsSizeIsNone)
    {
        HostView view;
        HostImage image = Solid(2, 2, 9, 9, 9);
        image.rgba.resize(12);
        view.SetContent(image, kHostContentScaleToFill);
        EXPECT_FALSE(view.HasContent());
        view.SetContent(Solid(2, 2, 9, 9, 9), kHostContentScaleAspectFit);
        EXPECT_TRUE(view.HasContent());
        EXPECT_EQ(view.GetContentMode(), kHostContentScaleAspectFit);
        view.ClearContent();
        EXPECT_FALSE(view.HasContent());
    }

    TEST(HostViewCompositionTest, FillModesPlaceAWidePictureInASquare)
    {
        // A 2 x 1 picture (left 225, right 100) in a 4 x 4 view over a black 4 x 4 window.
        HostImage wide = Solid(2, 1, 225, 0, 0);
        wide.rgba[4] = 100;
        struct Case
        {
            HostContentMode mode;
            const char* rows;
        };
        const Case cases[] = {
            { kHostContentScaleToFill, "9944\n9944\n9944\n9944\n" },
            // Fitted: 4 x 2, centred; black above and below.
            { kHostContentScaleAspectFit, "0000\n9944\n9944\n0000\n" },
            // Filling: 8 x 4 centred, cut to the view: the middle of the picture.
            { kHostContentScaleAspectFill, "9944\n9944\n9944\n9944\n" },
        };
        for (const Case& c : cases)
        {
            HostView view;
            view.frame = Rect(0, 0, 4, 4);
            view.SetContent(wide, c.mode);
            HostComposition composition;
            composition.width = composition.height = 4;
            HostImage out;
            ComposeHostViews({ &view }, composition, out);
            EXPECT_EQ(RedRows(out), c.rows) << "mode " << c.mode;
        }
        // Filling cuts: a 4 x 1 picture (0, 1, 2, 3 tenths) filling a 2 x 2 view shows its middle.
        HostImage ramp = Solid(4, 1, 0, 0, 0);
        for (int i = 0; i < 4; ++i)
            ramp.rgba[size_t(i) * 4] = uint8_t(25 * (i + 1));
        HostView view;
        view.frame = Rect(0, 0, 2, 2);
        view.SetContent(ramp, kHostContentScaleAspectFill);
        HostComposition composition;
        composition.width = composition.height = 2;
        HostImage out;
        ComposeHostViews({ &view }, composition, out);
        EXPECT_EQ(RedRows(out), "23\n23\n");
    }

    TEST(HostViewCompositionTest, ViewsDrawOverTheEngineFrameInOrderAtTheirFramesTimesTheScale)
    {
        const HostImage frame = Solid(8, 4, 50, 60, 70);
        HostView back, front, nested;
        back.frame = Rect(0, 0, 2, 1);
        back.SetContent(Solid(1, 1, 200, 0, 0), kHostContentScaleToFill);
        front.frame = Rect(1, 0, 2, 2);
        front.SetContent(Solid(1, 1, 100, 0, 0), kHostContentScaleToFill);
        // Placed in its superview's frame; without content of its own the superview draws nothing.
        HostView holder;
        holder.frame = Rect(3, 1, 1, 1);
        nested.frame = Rect(0, 0, 1, 1);
        nested.SetContent(Solid(1, 1, 225, 0, 0), kHostContentScaleToFill);
        holder.AddSubview(&nested);

        HostComposition composition;
        composition.width = 8;
        composition.height = 4;
        composition.scale = 2.0f;
        composition.engineFrame = &frame;
        HostImage out;
        ComposeHostViews({ &back, &front, &holder }, composition, out);
        EXPECT_EQ(RedRows(out),
            "88444422\n"
            "88444422\n"
            "22444499\n"
            "22444499\n");
        // The engine frame's pixels stand where no view is, alpha made opaque.
        EXPECT_EQ(out.rgba[(3 * 8 + 0) * 4 + 2], 70);
        EXPECT_EQ(out.rgba[(3 * 8 + 0) * 4 + 3], 255);
    }

    TEST(HostViewCompositionTest, TranslucentContentBlendsAndNothingIsDrawnOutsideThePicture)
    {
        HostImage frame = Solid(2, 1, 0, 0, 200);
        frame.rgba[3] = 0;
        HostView half, clear, outside;
        half.frame = Rect(0, 0, 1, 1);
        half.SetContent(Solid(1, 1, 200, 0, 0, 128), kHostContentScaleToFill);
        clear.frame = Rect(1, 0, 1, 1);
        clear.SetContent(Solid(1, 1, 255, 255, 255, 0), kHostContentScaleToFill);
        outside.frame = Rect(-5, -5, 3, 3);
        outside.SetContent(Solid(1, 1, 255, 255, 255), kHostContentScaleToFill);
        HostComposition composition;
        composition.width = 2;
        composition.height = 1;
        composition.engineFrame = &frame;
        HostImage out;
        ComposeHostViews({ &half, &clear, &outside }, composition, out);
        EXPECT_EQ(Red(out, 0, 0), (200 * 128 + 127) / 255);
        EXPECT_EQ(out.rgba[2], (200 * 127 + 127) / 255);
        EXPECT_EQ(out.rgba[3], 255);
        EXPECT_EQ((std::vector<uint8_t>(out.rgba.begin() + 4, out.rgba.end())), (std::vector<uint8_t>{ 0, 0, 200, 255 }));
    }

    TEST(HostViewCompositionTest, TheKeyWindowTellsWhetherAnyViewHasContent)
    {
        HostView top, inner;
        top.AddToKeyWindow();
        top.AddSubview(&inner);
        EXPECT_FALSE(KeyWindowHasContent());
        inner.SetContent(Solid(1, 1, 1, 2, 3), kHostContentScaleToFill);
        EXPECT_TRUE(KeyWindowHasContent());
        top.RemoveFromSuperview();
        EXPECT_FALSE(KeyWindowHasContent());
    }
}
