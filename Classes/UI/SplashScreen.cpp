// The launch picture and the spinner.
#include "Classes/UI/SplashScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Classes/UI/OrientationSupport.h"
#include "Platform/Host/HostFileRead.h"
#include "Platform/Host/HostSettings.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/PathName.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // The launch's shared state: the view and its controller both read the info, flags and bundle
    // path here, so Create has to set them before a picture is chosen or a mask is asked for.
    SplashScreenInfo s_Info;
    SplashFlags s_Flags;
    std::string s_BundlePath;
    // The controller is handed a plain pointer to this view, so DismissSplashScreen frees the
    // controller first and the view after it.
    std::unique_ptr<SplashScreen> s_Splash;
    std::unique_ptr<SplashScreenController> s_Controller;
    std::unique_ptr<ActivityIndicator> s_Indicator;

    bool IsPortrait(int32_t o)
    {
        return o == 1 || o == 2;
    }

    bool IsLandscape(int32_t o)
    {
        return o == 3 || o == 4;
    }
}

SplashFlags ComputeSplashFlags(const HostSettings& settings, const SplashScreenInfo& info)
{
    SplashFlags flags;
    auto found = settings.values.find("UISupportedInterfaceOrientations");
    if (found != settings.values.end())
    {
        std::string list = found->second;
        std::replace(list.begin(), list.end(), ',', ' ');
        std::istringstream names(list);
        std::string name;
        while (names >> name)
        {
            flags.supportsPortrait |= name == "UIInterfaceOrientationPortrait";
            flags.supportsPortraitUpsideDown |= name == "UIInterfaceOrientationPortraitUpsideDown";
            flags.supportsLandscapeRight |= name == "UIInterfaceOrientationLandscapeRight";
            flags.supportsLandscapeLeft |= name == "UIInterfaceOrientationLandscapeLeft";
        }
    }
    // Only pads and the 736-point phones turn their launch picture.
    flags.orientable = true;
    // Either side may be the 736 one, depending on how the phone is held: 414 by 736 and 736 by
    // 414 both turn, 375 by 667 does not.
    if (info.idiom == kHostIdiomPhone && info.height != 736.0f)
        flags.orientable = info.width == 736.0f;
    if (!info.launchStoryboardName.empty() && info.systemAtLeast80)
        flags.usesNib = info.launchStoryboardName == (info.idiom == kHostIdiomPhone ? "LaunchScreen-iPhone" : "LaunchScreen-iPad");
    flags.landscapeOnly = flags.usesNib && !flags.supportsPortrait && !flags.supportsPortraitUpsideDown;
    // A picture that cannot turn gets one family of orientations: with portrait and landscape left
    // listed, a 375 by 667 phone keeps portrait alone. With a storyboard, landscape right wins
    // over landscape left, which agrees with the orientation 3 that Create turns a landscape-only
    // view to.
    if (!flags.orientable)
    {
        if (flags.supportsPortrait || flags.supportsPortraitUpsideDown)
            flags.supportsLandscapeRight = flags.supportsLandscapeLeft = false;
        if (flags.supportsLandscapeRight && flags.usesNib)
            flags.supportsLandscapeLeft = false;
    }
    return flags;
}

std::string LaunchImageCatalogName(const SplashScreenInfo& info)
{
    if (info.idiom == kHostIdiomPad)
        return "LaunchImage~iPad";
    for (float side : {568.0f, 667.0f, 736.0f})
    {
        if (info.width == side || info.height == side)
            return "LaunchImage~" + std::to_string(int(side)) + "h";
    }
    return "LaunchImage";
}

std::string LaunchImageFileName(const SplashScreenInfo& info, const SplashFlags& flags, int32_t orientation)
{
    std::string orientationPiece;
    if (flags.orientable)
    {
        const bool portraitFlag = flags.supportsPortrait || flags.supportsPortraitUpsideDown;
        const bool landscapeFlag = flags.supportsLandscapeRight || flags.supportsLandscapeLeft;
        // An orientation whose kind is not supported falls back to a supported kind, portrait
        // first: orientation 3 with just the portrait flag set gives "-Portrait". With no flag set
        // at all the piece is "-Landscape".
        if (IsPortrait(orientation) && portraitFlag)
            orientationPiece = "-Portrait";
        else if (IsLandscape(orientation) && landscapeFlag)
            orientationPiece = "-Landscape";
        else
            orientationPiece = portraitFlag ? "-Portrait" : "-Landscape";
    }
    std::string systemPiece = info.systemAtLeast70 ? "-700" : "";
    if (info.idiom == kHostIdiomPad)
    {
        const std::string scalePiece = std::min(info.scale, 2.0f) > 1.0f ? "@2x" : "";
        return "LaunchImage" + systemPiece + orientationPiece + scalePiece + "~ipad";
    }
    const float scale = std::min(info.scale, 3.0f);
    std::string scalePiece = scale > 2.0f ? "@3x" : (scale > 1.0f ? "@2x" : "");
    std::string sizePiece;
    auto isSide = [&info](float side) { return info.width == side || info.height == side; };
    if (isSide(568.0f))
        sizePiece = "-568h";
    else if (isSide(667.0f))
    {
        sizePiece = "-667h";
        systemPiece = "-800";
        // A 667-point screen at scale 3 is a zoomed larger phone, which takes the @2x picture.
        if (info.scale > 2.0f)
            scalePiece = "@2x";
    }
    else if (isSide(736.0f))
    {
        sizePiece = "-736h";
        systemPiece = "-800";
    }
    // The order of the pieces matters, as the result has to equal a file name in the bundle: 375
    // by 667 at scale 2 gives LaunchImage-800-667h@2x, and 414 by 736 at scale 3 in a supported
    // portrait gives LaunchImage-800-Portrait-736h@3x.
    return "LaunchImage" + systemPiece + orientationPiece + sizePiece + scalePiece;
}

namespace
{
    // A launch image is a screen's worth of PNG; far more is not one.
    const size_t kMaxSplashImageBytes = 64u * 1024u * 1024u;
}

bool LoadSplashImage(const std::string& path, SplashImage& out)
{
    // Cleared first and filled at the very end, so a false answer leaves out empty and not half
    // decoded.
    out = SplashImage();
    std::string text;
    std::string problem;
    switch (ReadHostFile(path, kMaxSplashImageBytes, text, problem))
    {
        case HostFileReadResult::kMissing:
            return false;
        case HostFileReadResult::kFailed:
            ErrorString(("The launch image " + path + " cannot be read: " + problem + ".").c_str());
            return false;
        case HostFileReadResult::kRead:
            break;
    }
    const std::vector<uint8_t> bytes(text.begin(), text.end());

    PngDecoder decoder;
    // Setting the source reads the header.
    decoder.SetMemorySource(bytes.data(), bytes.size());
    // The size is checked before the buffer is made from it: a negative width cast to size_t would
    // become a huge number.
    if (decoder.HasError() || decoder.GetWidth() <= 0 || decoder.GetHeight() <= 0)
    {
        ErrorString(("The launch image " + path + " is not a PNG file that can be read.").c_str());
        return false;
    }
    std::vector<uint8_t> pixels(size_t(decoder.GetWidth()) * size_t(decoder.GetHeight()) * 4u);
    decoder.Decode(pixels.data(), decoder.GetWidth() * 4, false, kTexFormatRGBA32);
    if (decoder.HasError())
    {
        ErrorString(("The launch image " + path + " could not be decoded.").c_str());
        return false;
    }
    out.width = decoder.GetWidth();
    out.height = decoder.GetHeight();
    out.rgba.swap(pixels);
    return true;
}

void SplashScreen::UpdateOrientation(int32_t orientation)
{
    // No nib loader here: a storyboard launch screen shows nothing.
    if (s_Flags.usesNib)
    {
        m_ImageName.clear();
        return;
    }
    // No asset catalog here either: the bundle's file is the only picture.
    m_ImageName = LaunchImageFileName(s_Info, s_Flags, orientation);
    SplashImage image;
    // A picture that cannot be loaded clears the view, so that the one for the former orientation
    // is not left stretched over the new shape.
    if (LoadSplashImage(AppendPathName(s_BundlePath, m_ImageName + ".png"), image))
        SetContent(std::move(image), kHostContentScaleToFill);
    else
        ClearContent();
}

void SplashScreen::FreeSubviews()
{
    ClearContent();
}

SplashScreen* SplashScreen::Instance()
{
    return s_Splash.get();
}

uint32_t SplashScreenController::SupportedInterfaceOrientations() const
{
    return (s_Flags.supportsPortrait ? 0x2u : 0u) | (s_Flags.supportsPortraitUpsideDown ? 0x4u : 0u) | (s_Flags.supportsLandscapeRight ? 0x8u : 0u) |
        (s_Flags.supportsLandscapeLeft ? 0x10u : 0u);
}

void SplashScreenController::Create(const SplashScreenInfo& info, const std::string& bundlePath)
{
    s_Info = info;
    s_BundlePath = bundlePath;
    s_Flags = ComputeSplashFlags(GetCurrentHostSettings(), info);
    s_Splash = std::make_unique<SplashScreen>();
    HostRect bounds;
    bounds.width = info.width;
    bounds.height = info.height;
    s_Splash->SetBounds(bounds);
    s_Splash->frame = bounds;
    if (s_Flags.orientable)
        s_Splash->SetAutoresizingMask(kHostViewFlexibleWidthAndHeight);
    SetView(s_Splash.get());
    SetWantsFullScreenLayout(true);
    // In the window, on top of its views.
    s_Splash->AddToKeyWindow();
    SetHostRootViewController(this);
    s_Splash->UpdateOrientation(InterfaceToEngineOrientation(InterfaceOrientation()));
    // A picture that cannot turn has its view rotated instead, so that it keeps to portrait or,
    // for a landscape-only storyboard, to orientation 3 however the interface is turned.
    if (!s_Flags.orientable)
        RotateViewToOrientation(*this, s_Splash.get(), s_Flags.landscapeOnly ? 3 : 1);
}

void SplashScreenController::WillRotateToInterfaceOrientation(int32_t orientation, double duration)
{
    // On the will/did path the new picture goes in before the turn; on the other path
    // ViewWillTransitionToSize does this, and the test keeps it from being loaded twice. The call
    // below goes straight to the host class, past RotationWillBegin with its delegate and keyboard
    // steps.
    if (!UsesSizeTransition() && s_Flags.orientable && s_Splash)
        s_Splash->UpdateOrientation(InterfaceToEngineOrientation(orientation));
    HostViewController::WillRotateToInterfaceOrientation(orientation, duration);
}

void SplashScreenController::DidRotateFromInterfaceOrientation(int32_t previousOrientation)
{
    if (!UsesSizeTransition() && !s_Flags.orientable)
        RotateViewToOrientation(*this, s_Splash.get(), s_Flags.landscapeOnly ? 3 : 1);
    HostViewController::DidRotateFromInterfaceOrientation(previousOrientation);
}

void SplashScreenController::ViewWillTransitionToSize(float width, float height, HostTransitionCoordinator* coordinator)
{
    if (UsesSizeTransition())
    {
        HostAffineTransform none;
        none.a = none.d = 0.0f;
        // The new picture has to be chosen before the interface reports its new orientation, so
        // the target is worked out from the angle: from 1, a turn of +90 degrees gives 3, a
        // landscape picture.
        const int32_t target = OrientationAfterTransform(InterfaceToEngineOrientation(InterfaceOrientation()), coordinator != nullptr ? coordinator->TargetTransform() : none);
        if (s_Flags.orientable && s_Splash)
            s_Splash->UpdateOrientation(target);
        if (coordinator != nullptr)
        {
            coordinator->AnimateAlongsideTransition([]() {}, [this]() {
                if (!s_Flags.orientable)
                    RotateViewToOrientation(*this, s_Splash.get(), 1);
            });
        }
    }
    HostViewController::ViewWillTransitionToSize(width, height, coordinator);
}

const SplashFlags& SplashScreenController::Flags() const
{
    return s_Flags;
}

SplashScreenController* SplashScreenController::Instance()
{
    return s_Controller.get();
}

// A scale that is zero, negative or not a number becomes 1, since the side of the picture is
// multiplied by it.
ActivityIndicator::ActivityIndicator(int32_t style, float contentScaleFactor)
    : m_Style(style)
    , m_ContentScaleFactor(contentScaleFactor > 0.0f ? contentScaleFactor : 1.0f)
{
}

float ActivityIndicator::SideForStyle(int32_t style)
{
    return style == 0 ? 37.0f : 20.0f;
}

void ActivityIndicator::Show(HostView* parent)
{
    m_Parent = parent;
    if (parent != nullptr)
        parent->AddSubview(this);
    m_Step = 0;
    // The picture is made in pixels, the frame in points: style 0 at scale 2 draws 74 by 74 pixels
    // into 37 by 37 points. The max keeps a tiny scale from rounding to an empty picture.
    const int32_t side = std::max(1, int32_t(std::lround(SideForStyle(m_Style) * m_ContentScaleFactor)));
    SetContent(MakeActivityIndicatorPicture(m_Style, side, m_Step), kHostContentScaleToFill);
    LayoutSubviews();
}

void ActivityIndicator::Turn()
{
    // Wraps to 0 after the last spoke. The width of the present picture is used again, so Show has
    // to have made one first.
    m_Step = (m_Step + 1) % kSpokes;
    SetContent(MakeActivityIndicatorPicture(m_Style, GetContent().width, m_Step), kHostContentScaleToFill);
}

void ActivityIndicator::LayoutSubviews()
{
    // Centres in the parent's bounds: with a parent of 320 by 480, style 0 puts the frame's corner
    // at 141.5, 221.5. Without a parent the centre is 0, 0.
    m_CenterX = m_Parent != nullptr ? m_Parent->GetBounds().width * 0.5f : 0.0f;
    m_CenterY = m_Parent != nullptr ? m_Parent->GetBounds().height * 0.5f : 0.0f;
    const float side = SideForStyle(m_Style);
    frame.x = m_CenterX - side * 0.5f;
    frame.y = m_CenterY - side * 0.5f;
    frame.width = side;
    frame.height = side;
}

HostImage MakeActivityIndicatorPicture(int32_t style, int32_t side, int32_t step)
{
    const int32_t spokes = ActivityIndicator::kSpokes;
    HostImage picture;
    picture.width = picture.height = std::max(1, side);
    picture.rgba.assign(size_t(picture.width) * size_t(picture.height) * 4u, 0);
    const uint8_t shade = style == 2 ? 0x80 : 0xFF;
    const float radius = float(picture.width) * 0.5f;
    const float kTwoPi = 6.28318530718f;
    for (int32_t y = 0; y < picture.height; ++y)
    {
        for (int32_t x = 0; x < picture.width; ++x)
        {
            const float dx = float(x) + 0.5f - radius;
            const float dy = float(y) + 0.5f - radius;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < radius * 0.45f || r > radius * 0.95f)
                continue;
            // Angle clockwise from twelve o'clock, in spokes.
            float turn = std::atan2(dx, -dy) / kTwoPi;
            // Swapping the arguments and negating dy, as rows count downwards, gives 0 at the top
            // and 0.25 at the right. The left half comes out negative, -0.25 at nine o'clock, and
            // is brought to 0.75 here.
            if (turn < 0.0f)
                turn += 1.0f;
            // Whole numbers lie on a spoke's line. The distance to the nearest one, turned back
            // into radians and multiplied by r, is the arc length that is compared with the
            // spoke's half width below.
            const float position = turn * float(spokes);
            // Just short of a full turn the position rounds up to spokes, which the remainder
            // takes back to spoke 0.
            const int32_t spoke = int32_t(std::lround(position)) % spokes;
            // Spokes are a tenth of the radius wide either side of their line.
            if (std::fabs(position - std::round(position)) * kTwoPi / float(spokes) * r > radius * 0.1f)
                continue;
            // The leading spoke is opaque; those behind it fade to a fifth.
            const int32_t behind = ((step - spoke) % spokes + spokes) % spokes;
            uint8_t* pixel = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4u];
            pixel[0] = pixel[1] = pixel[2] = shade;
            // The spoke at step has behind 0 and alpha 255; its clockwise neighbour has behind
            // spokes - 1 and alpha 255 - 204 = 51. A larger step therefore moves the bright spoke
            // clockwise. The division needs more than one spoke.
            pixel[3] = uint8_t(255 - behind * 204 / (spokes - 1));
        }
    }
    return picture;
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return s_Indicator.get();
}

void PresentSplashScreen(const SplashScreenInfo& info, const std::string& bundlePath)
{
    // A splash still up (a launch that never started) leaves the window before its replacement.
    StopActivityIndicator();
    // The indicator keeps a plain pointer to its parent, which may be the splash view, so it is
    // stopped before that view is freed.
    DismissSplashScreen();
    s_Controller = std::make_unique<SplashScreenController>();
    s_Controller->Create(info, bundlePath);
}

void DismissSplashScreen()
{
    if (s_Splash)
        s_Splash->FreeSubviews();
    // Another controller may have become the root by now; that one is left in place.
    if (s_Controller && GetHostRootViewController() == s_Controller.get())
        SetHostRootViewController(nullptr);
    s_Controller.reset();
    s_Splash.reset();
}

int32_t ActivityIndicatorStyleFromSettings(const HostSettings& settings)
{
    auto found = settings.values.find("Orvix_LoadingActivityIndicatorStyle");
    if (found == settings.values.end())
        return -1;
    const long value = std::strtol(found->second.c_str(), nullptr, 10);
    // A long may be wider than 32 bits, so the value is clamped before the cast. Text without a
    // number reads as 0, the large style, while a missing key gives -1, which
    // StartActivityIndicator takes as no indicator.
    return value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : int32_t(value));
}

void StartActivityIndicator(HostView* parent, int32_t style, float contentScaleFactor)
{
    // One indicator at a time: a second start leaves the first with its parent and style until
    // StopActivityIndicator.
    if (s_Indicator || style < 0)
        return;
    s_Indicator = std::make_unique<ActivityIndicator>(style, contentScaleFactor);
    s_Indicator->Show(parent);
}

void StopActivityIndicator()
{
    s_Indicator.reset();
}
