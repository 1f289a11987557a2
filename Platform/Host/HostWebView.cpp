// The host's web view, button, key window and status bar.
#include "Platform/Host/HostWebView.h"

#include <algorithm>

namespace
{
    std::vector<HostView*>& KeyWindowViews()
    {
        static std::vector<HostView*> s_Views;
        return s_Views;
    }

    bool s_StatusBarHidden = true;
}

HostView::~HostView()
{
    RemoveFromSuperview();
}

void HostView::AddToKeyWindow()
{
    if (!IsInKeyWindow())
        KeyWindowViews().push_back(this);
}

void HostView::RemoveFromSuperview()
{
    std::vector<HostView*>& views = KeyWindowViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

bool HostView::IsInKeyWindow() const
{
    const std::vector<HostView*>& views = KeyWindowViews();
    return std::find(views.begin(), views.end(), this) != views.end();
}

void HostWebView::LoadRequest(const std::string& url)
{
    if (delegate == nullptr)
        return;
    delegate->WebViewDidStartLoad();
    delegate->WebViewDidFailLoad("The page " + url + " cannot be shown: this device has no web browser.");
}

void HostWebView::LoadHTMLString(const std::string& html)
{
    m_HTML = html;
    if (delegate != nullptr)
    {
        delegate->WebViewDidStartLoad();
        delegate->WebViewDidFinishLoad();
    }
}

void HostButton::SetAction(int events, std::function<void()> action)
{
    if ((events & kControlEventTouchUpInside) != 0)
        m_TouchUpInside = std::move(action);
}

void HostButton::SendTouchUpInside()
{
    if (m_TouchUpInside)
        m_TouchUpInside();
}

const std::vector<HostView*>& GetHostKeyWindowViews()
{
    return KeyWindowViews();
}

void SetHostStatusBarHidden(bool hidden)
{
    s_StatusBarHidden = hidden;
}

bool IsHostStatusBarHidden()
{
    return s_StatusBarHidden;
}
