// A web page over the game in a fixed 320 x 480-point layout with a "Close" button under it;
// closing it sets the player running again. Nothing in the engine creates it: it is a utility of the
// shell for whoever needs one.
#pragma once

#include <string>

#include "Platform/Host/HostWebView.h"

class WebViewController : public HostWebViewDelegate
{
public:
    WebViewController();
    ~WebViewController();
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Puts the page and the button into the key window, shows the status bar and loads the URL.
    void Load(const std::string& url);
    // The button's action: takes the views away, hides the status bar and resumes the player. A
    // second tap before the views are gone resumes again, which is harmless.
    void Close();

    HostWebView& GetWebView() { return m_WebView; }
    HostButton& GetCloseButton() { return m_CloseButton; }

    // The page shown for a failed load; the description is HTML-escaped.
    static std::string ErrorPage(const std::string& localizedDescription);

private:
    void WebViewDidStartLoad() override;
    void WebViewDidFinishLoad() override;
    void WebViewDidFailLoad(const std::string& localizedDescription) override;

    HostWebView m_WebView;
    HostButton m_CloseButton;
};
