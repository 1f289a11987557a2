// The clip regions of one GUI pass: each group, scroll view and window pushes a rectangle inside its
// parent with its own origin and scroll offset. The stack turns the event's pointer into the top
// region's coordinates and, on repaint, adds the top region to the repaint's draw list: drawn, it
// becomes the device's viewport and projection, and the GUI clip shaders cut drawing at its edges
// through a small mask texture.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"

struct InputEvent;

struct GUIClipEntry
{
    // The visible area in absolute GUI coordinates, already cut to the parent.
    Rectf physicalRect;
    // The rectangle as the caller gave it, in the parent's coordinates.
    Rectf rect;
    // The caller's offset, corrected by what was cut away at the left and top.
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

class GUIClipStack
{
public:
    // The stack reads the pixels per point of the state that owns it.
    explicit GUIClipStack(const float* pixelsPerPoint);

    void Begin(InputEvent& event);
    void End(InputEvent& event);
    void Push(InputEvent& event, const Rectf& screenRect, Vector2f scrollOffset, Vector2f renderOffset, bool resetOffset);
    void Pop(InputEvent& event);
    // After an exception in OnGUI: every entry goes, nothing is checked.
    void Clear();
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    void Apply(InputEvent& event, const GUIClipEntry& entry);
    Vector2f AbsoluteToLocal(Vector2f point) const;

    int32_t GetCount() const { return int32_t(m_Entries.size()); }
    // Null when empty.
    const GUIClipEntry* GetTop() const { return m_Entries.empty() ? nullptr : &m_Entries.back(); }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Matrix4x4f& GetInverseMatrix() const { return m_InverseMatrix; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInside() const { return m_MouseInside != 0; }
    Vector2f GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

private:
    std::vector<GUIClipEntry, LabelAllocator<GUIClipEntry, kMemUtility>> m_Entries;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteLastMousePosition;
    Rectf m_VisibleRect;
    // All bits set when the pointer lies in the top entry's physical rect.
    int32_t m_MouseInside;
    const float* m_PixelsPerPoint;
};

// The rectangle the last repaint load set: text and texture drawing read it.
const Rectf& GetGUIClipRect();
// Stores the rect and, on a repaint, adds it to the draw list, whose drawing loads its mask mapping
// into the device's GUI clip texture matrix. A rect of no width or height maps every point outside
// the mask's inner texels, so it draws nothing.
void SetGUIClipRect(const Rectf& rect);
// The device's built-in matrix slot a clip rect is loaded into.
int32_t GetGUIClipTextureMatrixSlot();
// The mapping a clip rect loads: rect edges onto the mask's texels 1 to 14.
Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect);
// The projection that draws the entry's local points at their clipped place on the target; the
// device's projection convention is not applied.
Matrix4x4f CalculateGUIClipProjection(const GUIClipEntry& entry, const Matrix4x4f& guiMatrix, float pixelsPerPoint, float targetWidth,
    float targetHeight);
