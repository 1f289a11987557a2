// The host's web view, button and status bar.
#include "Platform/Host/HostWebView.h"

namespace
{
    // Answers web-view loads by calling the delegate back before the load call returns, and keeps
    // a button's tap action and one process-wide status-bar flag.
    bool s_StatusBarHidden = true;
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
    // Stored before the delegate is told, so GetShownHTML already gives the new text inside its
    // callbacks.
    m_HTML = html;
    if (delegate != nullptr)
    {
        delegate->WebViewDidStartLoad();
        delegate->WebViewDidFinishLoad();
    }
}

void HostButton::SetAction(int events, std::function<void()> action)
{
    // Other event bits leave the stored action unchanged.
    if ((events & kControlEventTouchUpInside) != 0)
        m_TouchUpInside = std::move(action);
}

void HostButton::SendTouchUpInside()
{
    if (m_TouchUpInside)
        m_TouchUpInside();
}

void SetHostStatusBarHidden(bool hidden)
{
    s_StatusBarHidden = hidden;
}

bool IsHostStatusBarHidden()
{
    return s_StatusBarHidden;
}
