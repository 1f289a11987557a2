// The host's view: a frame in its window, bounds with a transform (what rotations turn), a layout
// step, and membership of the key window; the process-wide view-animation switch. Main thread only.
#pragma once

#include <cstdint>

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

class HostView
{
public:
    virtual ~HostView();
    HostRect frame;
    // Added to the key window; removing a view that is not there does nothing.
    void AddToKeyWindow();
    void RemoveFromSuperview();
    bool IsInKeyWindow() const;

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
    HostAffineTransform m_Transform;
    HostRect m_Bounds;
    uint32_t m_AutoresizingMask = 0;
};
