// The host's web view and the few views around it: a key window that holds views, a button with a
// touch-up-inside action, and the status bar's visibility. This host has no browser engine: a web
// view shows the HTML it is given, and every URL load fails with an error text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Host/HostView.h"

class HostWebViewDelegate
{
public:
    virtual void WebViewDidStartLoad() = 0;
    virtual void WebViewDidFinishLoad() = 0;
    virtual void WebViewDidFailLoad(const std::string& localizedDescription) = 0;

protected:
    ~HostWebViewDelegate() = default;
};

class HostWebView : public HostView
{
public:
    bool whiteBackground = false;
    bool scalesPageToFit = false;
    HostWebViewDelegate* delegate = nullptr;

    // Starts and fails at once: this host loads no pages.
    void LoadRequest(const std::string& url);
    // Shows the text as the page, without a base URL.
    void LoadHTMLString(const std::string& html);
    const std::string& GetShownHTML() const { return m_HTML; }

private:
    std::string m_HTML;
};

class HostButton : public HostView
{
public:
    static constexpr int kControlEventTouchUpInside = 64;

    int buttonType = 0;
    std::string normalTitle;
    bool clearBackground = false;
    void SetAction(int events, std::function<void()> action);
    // What a tap that ends inside the button sends.
    void SendTouchUpInside();

private:
    std::function<void()> m_TouchUpInside;
};

void SetHostStatusBarHidden(bool hidden);
bool IsHostStatusBarHidden();
