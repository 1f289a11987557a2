// The in-app web view controller.
#include "Classes/UI/WebViewController.h"

#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Player/Loop/PlayerPauseSteps.h"

namespace
{
    // Makes one pass over the input, so the ampersands it writes are never escaped again; bytes of
    // multi-byte UTF-8 characters match no case and pass through unchanged.
    std::string EscapeHTML(const std::string& text)
    {
        std::string out;
        out.reserve(text.size());
        for (char c : text)
        {
            switch (c)
            {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&#39;"; break;
                default: out += c; break;
            }
        }
        return out;
    }
}

WebViewController::WebViewController()
{
    // The page covers y 16 to 448 (16 + 432), exactly where the button starts; the button's 32
    // points end at 480.
    m_WebView.frame = HostRect { 0.0f, 16.0f, 320.0f, 432.0f };
    m_WebView.whiteBackground = true;
    m_WebView.scalesPageToFit = true;
    m_WebView.delegate = this;
    m_CloseButton.buttonType = 1;
    m_CloseButton.frame = HostRect { 0.0f, 448.0f, 320.0f, 32.0f };
    m_CloseButton.normalTitle = "Close";
    m_CloseButton.clearBackground = true;
    // The action captures a bare pointer to this controller, which must therefore stay at one
    // address; the deleted copy operations ensure that.
    m_CloseButton.SetAction(HostButton::kControlEventTouchUpInside, [this]() { Close(); });
}

WebViewController::~WebViewController()
{
    // Cleared before the views are removed, so no load callback reaches a half-destroyed
    // controller. Unlike Close, destruction leaves the status bar and pause state alone.
    m_WebView.delegate = nullptr;
    m_WebView.RemoveFromSuperview();
    m_CloseButton.RemoveFromSuperview();
}

void WebViewController::Load(const std::string& url)
{
    m_WebView.AddToKeyWindow();
    m_CloseButton.AddToKeyWindow();
    SetHostStatusBarHidden(false);
    m_WebView.LoadRequest(url);
}

void WebViewController::Close()
{
    m_WebView.RemoveFromSuperview();
    m_CloseButton.RemoveFromSuperview();
    SetHostStatusBarHidden(true);
    // Set whatever the state was before: Load itself does not pause the player.
    SetPlayerPauseState(kPlayerRunning);
}

std::string WebViewController::ErrorPage(const std::string& localizedDescription)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTML(localizedDescription) + "</font></center></html>";
}

void WebViewController::WebViewDidStartLoad()
{
}

void WebViewController::WebViewDidFinishLoad()
{
}

void WebViewController::WebViewDidFailLoad(const std::string& localizedDescription)
{
    // The error text replaces the page inside the same web view, so the Close button stays usable
    // after a failed load.
    m_WebView.LoadHTMLString(ErrorPage(localizedDescription));
}
