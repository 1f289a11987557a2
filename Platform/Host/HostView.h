// The host's view: a frame in its superview (or in the window for a view of the key window), bounds
// with a transform (what rotations turn), a layout step, membership of the key window, an ordered
// list of subviews (the last one drawn on top) and optional pixel content of its own; the
// process-wide view-animation switch. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

struct HostRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// A 2-D affine transform in the platform's layout: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct HostAffineTransform
{
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
};

// An RGBA8 picture, rows top first.
struct HostImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;
};

// How a view's content fills its frame.
enum HostContentMode
{
    kHostContentScaleToFill = 0,
    kHostContentScaleAspectFit = 1,
    kHostContentScaleAspectFill = 2,
};

// The autoresizing mask of a view that keeps its superview's width and height.
constexpr uint32_t kHostViewFlexibleWidthAndHeight = 0x12;

class HostView
{
public:
    HostView() = default;
    virtual ~HostView();
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;
    HostRect frame;
    // Added to the key window (on top of its views); removing a view that is not there does nothing.
    void AddToKeyWindow();
    // Out of the key window or of its superview, whichever holds it.
    void RemoveFromSuperview();
    bool IsInKeyWindow() const;

    // Added on top of the subviews, out of wherever it was before; a view is not its own subview.
    void AddSubview(HostView* view);
    // A subview of this view moves on top of its siblings; any other view is left alone.
    void BringSubviewToFront(HostView* view);
    HostView* GetSuperview() const { return m_Superview; }
    const std::vector<HostView*>& GetSubviews() const { return m_Subviews; }

    // The view's own pixels, drawn over its superview at its frame; an empty picture is none.
    void SetContent(HostImage content, HostContentMode mode);
    void ClearContent();
    bool HasContent() const { return m_Content.width > 0 && m_Content.height > 0; }
    const HostImage& GetContent() const { return m_Content; }
    HostContentMode GetContentMode() const { return m_ContentMode; }

    const HostAffineTransform& GetTransform() const { return m_Transform; }
    void SetTransform(const HostAffineTransform& transform) { m_Transform = transform; }
    const HostRect& GetBounds() const { return m_Bounds; }
    virtual void SetBounds(const HostRect& bounds) { m_Bounds = bounds; }
    virtual void LayoutSubviews() {}
    void SetAutoresizingMask(uint32_t mask) { m_AutoresizingMask = mask; }
    uint32_t GetAutoresizingMask() const { return m_AutoresizingMask; }

    // The process-wide view-animation switch (on at launch).
    static void SetAnimationsEnabled(bool enabled);
    static bool AreAnimationsEnabled();

private:
    HostView* m_Superview = nullptr;
    std::vector<HostView*> m_Subviews;
    HostImage m_Content;
    HostContentMode m_ContentMode = kHostContentScaleToFill;
    HostAffineTransform m_Transform;
    HostRect m_Bounds;
    uint32_t m_AutoresizingMask = 0;
};

// The key window's views, the last one on top.
const std::vector<HostView*>& GetHostKeyWindowViews();
