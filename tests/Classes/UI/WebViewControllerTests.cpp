// The in-app web view: its layout, the red page of a failed load with the error escaped, and the
// close button that resumes the player, twice without harm.
#include <gtest/gtest.h>

#include "Classes/UI/WebViewController.h"
#include "Runtime/Core/Time/PlayerPause.h"
#include "Runtime/Player/Loop/PlayerPauseSteps.h"

TEST(WebViewControllerTests, LayoutOfThePageAndTheButton)
{
    WebViewController controller;
    const HostRect page = controller.GetWebView().frame;
    const HostRect button = controller.GetCloseButton().frame;
    EXPECT_EQ(page.y, 16.0f);
    EXPECT_EQ(page.width, 320.0f);
    EXPECT_EQ(page.height, 432.0f);
    EXPECT_EQ(button.y, 448.0f);
    EXPECT_EQ(button.height, 32.0f);
    EXPECT_EQ(controller.GetCloseButton().normalTitle, "Close");
    EXPECT_TRUE(controller.GetWebView().scalesPageToFit);
    EXPECT_FALSE(controller.GetWebView().IsInKeyWindow());
}

TEST(WebViewControllerTests, AFailedLoadShowsTheEscapedErrorInRed)
{
    const size_t viewsBefore = GetHostKeyWindowViews().size();
    SetPlayerPauseState(kPlayerPaused);
    {
        WebViewController controller;
        controller.Load("http://rink.example/<script>alert('x')</script>&q=\"1\"");
        EXPECT_TRUE(controller.GetWebView().IsInKeyWindow());
        EXPECT_TRUE(controller.GetCloseButton().IsInKeyWindow());
        EXPECT_FALSE(IsHostStatusBarHidden());
        const std::string html = controller.GetWebView().GetShownHTML();
        EXPECT_EQ(html.rfind("<html><center><font size=+5 color='red'>An error occurred:<br>", 0), 0u) << html;
        EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;q=&quot;1&quot;"), std::string::npos) << html;
        EXPECT_EQ(html.find("<script>"), std::string::npos);

        controller.GetCloseButton().SendTouchUpInside();
        EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
        EXPECT_FALSE(controller.GetWebView().IsInKeyWindow());
        EXPECT_TRUE(IsHostStatusBarHidden());
        // A second tap before the views are gone: the player is resumed again, nothing else.
        SetPlayerPauseState(kPlayerPaused);
        controller.GetCloseButton().SendTouchUpInside();
        EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
        controller.Load("about:blank");
    }
    // Destroyed while shown: its views leave the key window with it (the shared engine session's
    // root view may be there all along).
    EXPECT_EQ(GetHostKeyWindowViews().size(), viewsBefore);
}

TEST(WebViewControllerTests, ErrorPageEscapesEveryMarkupCharacter)
{
    EXPECT_EQ(WebViewController::ErrorPage("a<b>&\"'"),
        "<html><center><font size=+5 color='red'>An error occurred:<br>a&lt;b&gt;&amp;&quot;&#39;</font></center></html>");
    EXPECT_EQ(WebViewController::ErrorPage(""), "<html><center><font size=+5 color='red'>An error occurred:<br></font></center></html>");
}
