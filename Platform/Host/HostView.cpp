// The host's view tree: the key window's views and every view's subviews, and the views' content.
#include "Platform/Host/HostView.h"

#include <algorithm>
#include <utility>

namespace
{
    // Never destroyed: views held by other statics leave the window during the process's exit, in
    // whatever order the statics go.
    std::vector<HostView*>& KeyWindowList()
    {
        static std::vector<HostView*>* const s_Views = new std::vector<HostView*>();
        return *s_Views;
    }

    void Erase(std::vector<HostView*>& views, const HostView* view)
    {
        views.erase(std::remove(views.begin(), views.end(), view), views.end());
    }
}

HostView::~HostView()
{
    RemoveFromSuperview();
    // Subviews outlive their superview as views of no one.
    for (HostView* subview : m_Subviews)
        subview->m_Superview = nullptr;
}

void HostView::AddToKeyWindow()
{
    if (IsInKeyWindow())
        return;
    RemoveFromSuperview();
    KeyWindowList().push_back(this);
}

void HostView::RemoveFromSuperview()
{
    Erase(KeyWindowList(), this);
    if (m_Superview != nullptr)
        Erase(m_Superview->m_Subviews, this);
    m_Superview = nullptr;
}

bool HostView::IsInKeyWindow() const
{
    const std::vector<HostView*>& views = KeyWindowList();
    return std::find(views.begin(), views.end(), this) != views.end();
}

const std::vector<HostView*>& GetHostKeyWindowViews()
{
    return KeyWindowList();
}

void HostView::AddSubview(HostView* view)
{
    if (view == nullptr || view == this)
        return;
    // A view that holds this one cannot become its subview: the tree would close on itself.
    for (const HostView* above = m_Superview; above != nullptr; above = above->m_Superview)
    {
        if (above == view)
            return;
    }
    view->RemoveFromSuperview();
    m_Subviews.push_back(view);
    view->m_Superview = this;
}

void HostView::BringSubviewToFront(HostView* view)
{
    if (view == nullptr || view->m_Superview != this)
        return;
    Erase(m_Subviews, view);
    m_Subviews.push_back(view);
}

void HostView::SetContent(HostImage content, HostContentMode mode)
{
    const size_t needed = size_t(content.width > 0 ? content.width : 0) * size_t(content.height > 0 ? content.height : 0) * 4u;
    if (needed == 0 || content.rgba.size() < needed)
    {
        ClearContent();
        return;
    }
    m_Content = std::move(content);
    m_ContentMode = mode;
}

void HostView::ClearContent()
{
    m_Content = HostImage();
}
