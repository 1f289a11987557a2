// The clip stack's arithmetic and its repaint load into the device.
#include "Runtime/IMGUIModule/GUIClipStack.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/IMGUIModule/GUIDrawList.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    // Points nearer the projective plane than this have no place on the screen.
    constexpr float kMinimumW = 1e-7f;
    // The base entry reaches far past any screen, so local coordinates equal absolute ones.
    constexpr float kBaseOrigin = -10000.0f;
    // With the origin at -10000 the base covers -10000 to 30000 on both axes.
    constexpr float kBaseSize = 40000.0f;

    Vector2f ProjectPoint(const Matrix4x4f& m, float x, float y)
    {
        // The point lies at z 0, so the matrix's third column has no part in the sums.
        const float px = m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3);
        const float py = m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3);
        const float pw = m.Get(3, 0) * x + m.Get(3, 1) * y + m.Get(3, 3);
        if (std::fabs(pw) <= kMinimumW)
            return Vector2f(0.0f, 0.0f);
        return Vector2f(px / pw, py / pw);
    }

    // The rect last passed to SetGUIClipRect. Apply passes one only when it records a repaint, so
    // on other events this can differ from m_VisibleRect.
    Rectf s_CurrentGUIClipRect;
}

// The scale is kept as a pointer and read at each recorded repaint, so a changed value takes
// effect without a call here. The pointed-to float must outlive the stack.
GUIClipStack::GUIClipStack(const float* pixelsPerPoint)
    : m_MouseInside(0)
    , m_PixelsPerPoint(pixelsPerPoint)
{
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
}

void GUIClipStack::Begin(InputEvent& event)
{
    // The absolute position is saved before Apply overwrites the event with local values; later
    // mapping starts from this copy.
    m_AbsoluteMousePosition = event.mousePosition;
    m_AbsoluteLastMousePosition = Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Entries.clear();
    GUIClipEntry base;
    base.physicalRect = Rectf(kBaseOrigin, kBaseOrigin, kBaseSize, kBaseSize);
    base.rect = base.physicalRect;
    // The scroll offset cancels the origin: a pointer at 50 becomes 50 + 10000 - 10000 = 50.
    base.scrollOffset = Vector2f(-kBaseOrigin, -kBaseOrigin);
    base.globalScrollOffset = Vector2f(0.0f, 0.0f);
    base.renderOffset = Vector2f(0.0f, 0.0f);
    m_Entries.push_back(base);
    Apply(event, m_Entries.back());
}

void GUIClipStack::End(InputEvent& event)
{
    // An ignored or used event may end with an unbalanced stack, so it raises no error.
    const bool ignored = event.type == kGUIEventIgnore || event.type == kGUIEventUsed;
    if (!ignored)
    {
        if (m_Entries.size() > 1)
            ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
        else if (m_Entries.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
    }
    if (m_Entries.empty())
        return;
    // A single entry is removed even when more are left; Begin clears the rest.
    m_Entries.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    // The last position was the position less the delta, so this gives back the delta the event
    // came with, for a scroll wheel too.
    event.delta = Vector2f(m_AbsoluteMousePosition.x - m_AbsoluteLastMousePosition.x, m_AbsoluteMousePosition.y - m_AbsoluteLastMousePosition.y);
}

void GUIClipStack::Push(InputEvent& event, const Rectf& screenRect, Vector2f scrollOffset, Vector2f renderOffset, bool resetOffset)
{
    if (m_Entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = m_Entries.back();
    // The rect comes in the parent's local coordinates; adding the parent's origin and scroll
    // makes it absolute.
    float xMin = screenRect.x + parent.physicalRect.x + parent.scrollOffset.x;
    float yMin = screenRect.y + parent.physicalRect.y + parent.scrollOffset.y;
    float xMax = xMin + screenRect.width;
    float yMax = yMin + screenRect.height;
    // What is cut at the left or top moves into the scroll offset, so the content does not shift.
    if (xMin < parent.physicalRect.x)
    {
        // With a left edge at 10 and a parent starting at 30, the scroll changes by -20 and the
        // edge moves to 30. The pixel at 30 then has local x 30 - 30 + 20 = 20, just as it had
        // before the cut.
        scrollOffset.x += xMin - parent.physicalRect.x;
        xMin = parent.physicalRect.x;
    }
    if (yMin < parent.physicalRect.y)
    {
        scrollOffset.y += yMin - parent.physicalRect.y;
        yMin = parent.physicalRect.y;
    }
    // A cut at the right or bottom only shrinks the size, since local coordinates count from the
    // other corner.
    xMax = std::min(xMax, parent.physicalRect.x + parent.physicalRect.width);
    yMax = std::min(yMax, parent.physicalRect.y + parent.physicalRect.height);
    // A child wholly outside its parent gets size 0, never a negative one: for a parent ending at
    // 100 and a child starting at 150, xMax goes to 100 and back to 150.
    xMax = std::max(xMax, xMin);
    yMax = std::max(yMax, yMin);

    GUIClipEntry entry;
    entry.physicalRect = Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
    entry.rect = screenRect;
    entry.scrollOffset = scrollOffset;
    // The base starts this sum at 0, so its own 10000 does not show up in it.
    entry.globalScrollOffset = Vector2f(scrollOffset.x + parent.globalScrollOffset.x, scrollOffset.y + parent.globalScrollOffset.y);
    // A reset starts the render offset afresh from this clip's own origin and scroll; otherwise it
    // adds to what the parent gathered.
    if (resetOffset)
        entry.renderOffset = Vector2f(xMin + scrollOffset.x + renderOffset.x, yMin + scrollOffset.y + renderOffset.y);
    else
        entry.renderOffset = Vector2f(parent.renderOffset.x + renderOffset.x, parent.renderOffset.y + renderOffset.y);
    m_Entries.push_back(entry);
    Apply(event, m_Entries.back());
}

void GUIClipStack::Pop(InputEvent& event)
{
    // The base entry may not be popped here, only End takes it off.
    if (m_Entries.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Entries.pop_back();
    // Applying the parent again brings the mouse, the visible rect and, on a repaint, the recorded
    // projection back to its coordinates.
    Apply(event, m_Entries.back());
}

void GUIClipStack::Clear()
{
    m_Entries.clear();
}

void GUIClipStack::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // The inverse goes into a local first, so a matrix that cannot be inverted leaves the current
    // pair untouched and still matching.
    if (!InvertMatrix4x4Full(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    // The event's mouse values depend on the matrix, so they are worked out anew for the top
    // entry.
    if (!m_Entries.empty())
        Apply(event, m_Entries.back());
}

void GUIClipStack::Apply(InputEvent& event, const GUIClipEntry& entry)
{
    if (!m_Entries.empty())
    {
        // The mapping starts from the saved absolute position, so repeated calls do not pile one
        // offset on another.
        event.mousePosition = AbsoluteToLocal(m_AbsoluteMousePosition);
        // Physical rects are in the space before the GUI matrix, so the pointer goes through the
        // inverse before the test. The result is held as -1 or 0.
        const Vector2f pointer = ProjectPoint(m_InverseMatrix, m_AbsoluteMousePosition.x, m_AbsoluteMousePosition.y);
        m_MouseInside = m_Entries.back().physicalRect.Contains(pointer.x, pointer.y) ? -1 : 0;
        // A scroll wheel's delta is the scroll amount, not a pointer movement.
        if (event.type != kGUIEventScrollWheel)
        {
            // Mapping both ends lets the matrix scale the movement: under a scale of 2, a pointer
            // move of 10 becomes a delta of 5.
            const Vector2f previous = AbsoluteToLocal(m_AbsoluteLastMousePosition);
            event.delta = Vector2f(event.mousePosition.x - previous.x, event.mousePosition.y - previous.y);
        }
    }
    // In local coordinates the clip's corner lies at minus the scroll, so a scroll of -20 makes
    // the visible part start at 20.
    m_VisibleRect = Rectf(-entry.scrollOffset.x, -entry.scrollOffset.y, entry.physicalRect.width, entry.physicalRect.height);

    GUIDrawList* draws = GetRecordingGUIDrawList();
    // Other events need only the mouse and visible rect set above.
    if (event.type != kGUIEventRepaint || draws == nullptr)
        return;
    float width = 0.0f;
    float height = 0.0f;
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = float(active->GetDataWidth());
        height = float(active->GetDataHeight());
    }
    else if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = float(screen->GetWidth());
        height = float(screen->GetHeight());
    }
    // The projection divides by both sizes.
    if (width <= 0.0f || height <= 0.0f)
        return;
    const float pixelsPerPoint = m_PixelsPerPoint != nullptr ? *m_PixelsPerPoint : 1.0f;
    draws->AddRegion(RectInt{ 0, 0, int32_t(width), int32_t(height) },
        CalculateGUIClipProjection(entry, m_Matrix, pixelsPerPoint, width, height));
    SetGUIClipRect(m_VisibleRect);
}

Vector2f GUIClipStack::AbsoluteToLocal(Vector2f point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    // The steps of drawing are undone in turn: first the matrix, then the clip's origin and
    // scroll.
    const Vector2f q = ProjectPoint(m_InverseMatrix, point.x, point.y);
    const GUIClipEntry& top = m_Entries.back();
    return Vector2f(q.x - top.physicalRect.x - top.scrollOffset.x, q.y - top.physicalRect.y - top.scrollOffset.y);
}

Matrix4x4f CalculateGUIClipProjection(const GUIClipEntry& entry, const Matrix4x4f& guiMatrix, float pixelsPerPoint, float targetWidth,
    float targetHeight)
{
    // The region recorded is the whole target, so each axis is scaled by the clip's share of it.
    const float sx = std::max(0.0f, entry.physicalRect.width) / targetWidth;
    const float sy = std::max(0.0f, entry.physicalRect.height) / targetHeight;
    const Vector2f p = ProjectPoint(guiMatrix, entry.physicalRect.x - entry.renderOffset.x, entry.physicalRect.y - entry.renderOffset.y);
    const Vector2f q = ProjectPoint(guiMatrix, -entry.scrollOffset.x, -entry.scrollOffset.y);
    Matrix4x4f translateScale;
    translateScale.SetTranslate(Vector3f(p.x * sx, p.y * sy, 0.0f));
    translateScale.Scale(Vector3f(sx, sy, 1.0f));
    const float x0 = q.x * sx;
    const float y0 = q.y * sy;
    // The clip's size cancels against sx. With an identity matrix, no scroll or render offset, a
    // clip at 100 of width 200 and a target of 800, local 0 goes to 100 * 0.25 = 25, which is 25 /
    // 200 = 0.125 of the target, or pixel 100. At 2 pixels per point the span is 100 and the same
    // point lands on pixel 200.
    const float x1 = x0 + entry.physicalRect.width / pixelsPerPoint;
    const float y1 = y0 + entry.physicalRect.height / pixelsPerPoint;
    Matrix4x4f projection;
    // The larger y is passed as the bottom, so y grows downward as in GUI coordinates.
    projection.SetOrtho(x0, x1, y1, y0, -1.0f, 100.0f);
    projection.MultiplyInto(translateScale);
    projection.MultiplyInto(guiMatrix);
    return projection;
}

const Rectf& GetGUIClipRect()
{
    return s_CurrentGUIClipRect;
}

Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect)
{
    // The rect covers texels 1 to 14 of the 16-texel mask: 1/16 in from each edge, 14/16 across.
    constexpr float kInnerStart = 0.0625f;
    constexpr float kInnerSpan = 0.875f;
    Matrix4x4f m;
    m.SetZero();
    if (rect.width > 0.0f && rect.height > 0.0f)
    {
        // For a rect at 100 with width 200, x 100 maps to 0.0625 and x 300 to 0.9375, the two
        // edges of the mask's inner area.
        m.Get(0, 0) = kInnerSpan / rect.width;
        m.Get(0, 3) = kInnerStart - rect.x * kInnerSpan / rect.width;
        m.Get(1, 1) = kInnerSpan / rect.height;
        m.Get(1, 3) = kInnerStart - rect.y * kInnerSpan / rect.height;
    }
    else
    {
        // An empty region would need an infinite scale: every point goes to the mask's border
        // texel instead, which reads 0.
        m.Get(0, 3) = 0.0f;
        m.Get(1, 3) = 0.0f;
    }
    m.Get(2, 3) = 1.0f;
    // A constant w of 1 leaves the mask coordinates unchanged by a projective divide.
    m.Get(3, 3) = 1.0f;
    return m;
}

int32_t GetGUIClipTextureMatrixSlot()
{
    // The device's built-in matrix that shaders name "_GUIClipTextureMatrix".
    static const int32_t slot = FindBuiltinMatrixParam("_GUIClipTextureMatrix");
    // The name is looked up on the first call only.
    return slot;
}

void SetGUIClipRect(const Rectf& rect)
{
    // The rect is stored even while no draw list records, so GetGUIClipRect returns it either way.
    s_CurrentGUIClipRect = rect;
    if (GUIDrawList* draws = GetRecordingGUIDrawList())
        draws->AddClipRect(rect);
}
