// The image blitter: copies one bitmap into another, converting or scaling where the texture module
// provides it. Without that module only same-format copies are possible.
#pragma once

struct Bitmap;

enum BitmapBlitMode
{
    kBitmapBlitCopy = 0, // no scaling: the overlapping top-left region is copied or converted
    kBitmapBlitPoint = 1, // nearest-sample scaling when the sizes differ
    kBitmapBlitBilinear = 2, // bilinear scaling when the sizes differ
};

// The full converting and scaling blitter, installed once at start-up by the texture module; it is
// called only for work a plain row copy cannot do.
typedef void (*BitmapConvertFunction)(Bitmap& destination, const Bitmap& source, int mode);
void SetBitmapConverter(BitmapConvertFunction converter);
BitmapConvertFunction GetBitmapConverter();

// Nothing happens when either bitmap has width 0, height 0 or no pixels. Equal formats without scaling
// copy min(heights) rows of min(widths) pixels; anything else goes to the installed converter, and
// without one is refused with a logged error, leaving the destination unchanged.
void BlitBitmap(Bitmap& destination, const Bitmap& source, int mode);
