// The launch picture shown between launch and the first scene, and the optional spinner over it.
// The picture is chosen by device idiom, screen size, scale, system version and orientation, from
// PNG files in the bundle folder; this host has no nib loader and no asset catalog, so a storyboard
// launch screen shows nothing, as a missing picture does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/UI/OrvixViewController.h"
#include "Platform/Host/HostViewController.h"

struct HostSettings;

// What the choice of picture depends on.
struct SplashScreenInfo
{
    HostDeviceIdiom idiom = kHostIdiomPhone;
    float width = 0.0f;
    float height = 0.0f;
    float scale = 1.0f;
    bool systemAtLeast70 = false;
    bool systemAtLeast80 = false;
    // The "UILaunchStoryboardName" value; empty when absent.
    std::string launchStoryboardName;
};

struct SplashFlags
{
    bool supportsPortrait = false;
    bool supportsPortraitUpsideDown = false;
    bool supportsLandscapeRight = false;
    bool supportsLandscapeLeft = false;
    // The splash follows the device's rotation (pads and 736-point phones).
    bool orientable = false;
    bool usesNib = false;
    // A fixed splash shown in landscape right instead of portrait.
    bool landscapeOnly = false;
};

// The flags from the settings' "UISupportedInterfaceOrientations" (names separated by commas or
// blanks) and the screen, with a fixed splash's landscape flags narrowed as it shows them.
SplashFlags ComputeSplashFlags(const HostSettings& settings, const SplashScreenInfo& info);
// The asset-catalog name tried first from system 7.0 on (this host has no catalog).
std::string LaunchImageCatalogName(const SplashScreenInfo& info);
// The bundle's PNG file name (without ".png") for orientation o.
std::string LaunchImageFileName(const SplashScreenInfo& info, const SplashFlags& flags, int32_t orientation);

using SplashImage = HostImage;
// A missing file is no picture (false, nothing logged); a file that does not decode is logged.
bool LoadSplashImage(const std::string& path, SplashImage& out);

// The splash view's content is its picture, scaled to fill the view.
class SplashScreen : public HostView
{
public:
    // The picture for orientation o, from the bundle folder; none leaves the view empty.
    void UpdateOrientation(int32_t orientation);
    const SplashImage* Image() const { return HasContent() ? &GetContent() : nullptr; }
    // The name of the picture last looked for; empty with a nib.
    const std::string& ImageName() const { return m_ImageName; }
    void FreeSubviews();
    static SplashScreen* Instance();

private:
    std::string m_ImageName;
};

class SplashScreenController : public OrvixViewControllerBase
{
public:
    uint32_t SupportedInterfaceOrientations() const override;
    bool ShouldAutorotate() const override { return true; }
    // The flags, the splash view at the screen's size in the window as its root, and its picture.
    void Create(const SplashScreenInfo& info, const std::string& bundlePath);
    const SplashFlags& Flags() const;
    static SplashScreenController* Instance();

    // The splash's own rotation handlers: an orientable splash takes the turned picture, a fixed
    // one is turned back upright.
    void WillRotateToInterfaceOrientation(int32_t orientation, double duration) override;
    void DidRotateFromInterfaceOrientation(int32_t previousOrientation) override;
    void ViewWillTransitionToSize(float width, float height, HostTransitionCoordinator* coordinator) override;
};

// The spinner: a small turning picture of ours, a ring of spokes fading behind the leading one; 37
// points wide for style 0 (large), 20 for the others, gray for style 2, white otherwise.
class ActivityIndicator : public HostView
{
public:
    explicit ActivityIndicator(int32_t style, float contentScaleFactor = 1.0f);
    // A subview of the parent, on top, showing the picture of the first step.
    void Show(HostView* parent);
    // Centred on the parent's bounds (0, 0 without one).
    void LayoutSubviews() override;
    // The picture turns by one spoke.
    void Turn();
    int32_t Style() const { return m_Style; }
    HostView* Parent() const { return m_Parent; }
    float CenterX() const { return m_CenterX; }
    float CenterY() const { return m_CenterY; }
    static ActivityIndicator* Instance();

    static const int32_t kSpokes = 12;
    // The spinner's side in points for a style.
    static float SideForStyle(int32_t style);

private:
    int32_t m_Style;
    float m_ContentScaleFactor;
    int32_t m_Step = 0;
    HostView* m_Parent = nullptr;
    float m_CenterX = 0.0f;
    float m_CenterY = 0.0f;
};

// The screen as the shell sees it (size in points, scale), the bundle folder the pictures come from.
void PresentSplashScreen(const SplashScreenInfo& info, const std::string& bundlePath);
void DismissSplashScreen();
// "Orvix_LoadingActivityIndicatorStyle" read as a number (the leading digits; 0 for text without
// any); -1 when absent: no spinner.
int32_t ActivityIndicatorStyleFromSettings(const HostSettings& settings);
// Only without a spinner and for a style of 0 or more; its pixels are the screen's scale per point.
void StartActivityIndicator(HostView* parent, int32_t style, float contentScaleFactor = 1.0f);
// The spinner's picture at a step (which spoke leads), side x side pixels.
HostImage MakeActivityIndicatorPicture(int32_t style, int32_t side, int32_t step);
void StopActivityIndicator();
