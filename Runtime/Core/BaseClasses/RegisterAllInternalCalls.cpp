// The installed internal-call list and the per-type counts of a complete build.
#include "Runtime/Core/BaseClasses/RegisterAllInternalCalls.h"

namespace
{
    // Holds one registration function and a flag that lets it run once per installation, and apart
    // from them a constant table of call counts. The function has to be installed before
    // RegisterAllInternalCalls can do anything; calling too early does no harm, because the flag
    // then stays clear. Registration never reads the count table, which is only handed out for
    // comparison. The two statics are neither atomic nor locked, so installing and running must
    // not overlap on different threads.
    InternalCallRegistrationFunction s_Registration = nullptr;
    bool s_Registered = false;

    // Each row belongs to the exact type name. The row for OrvixEngine.GUI counts names that start
    // with "OrvixEngine.GUI::"; matching without the "::" would also take in those of
    // OrvixEngine.GUIStyle. The rows are not strictly alphabetical (TarmicBehaviour stands between
    // Mesh and Object), so a lookup must not use a binary search. Adding or removing a script call
    // means changing its type's number here too.
    const InternalCallTypeCount kInternalCallTypeCounts[] = {
        { "OrvixEngine.Advertisements.OrvixAdsInternal", 6 },
        { "OrvixEngine.AnimationCurve", 2 },
        { "OrvixEngine.Animator", 6 },
        { "OrvixEngine.Application", 12 },
        { "OrvixEngine.AssetBundle", 2 },
        { "OrvixEngine.AssetBundleCreateRequest", 2 },
        { "OrvixEngine.AsyncOperation", 1 },
        { "OrvixEngine.AudioClip", 1 },
        { "OrvixEngine.AudioSource", 13 },
        { "OrvixEngine.Behaviour", 3 },
        { "OrvixEngine.Bounds", 4 },
        { "OrvixEngine.Camera", 21 },
        { "OrvixEngine.Canvas", 17 },
        { "OrvixEngine.CanvasGroup", 5 },
        { "OrvixEngine.CanvasRenderer", 20 },
        { "OrvixEngine.Collider", 2 },
        { "OrvixEngine.Collider2D", 1 },
        { "OrvixEngine.Component", 4 },
        { "OrvixEngine.Coroutine", 1 },
        { "OrvixEngine.CullingGroup", 2 },
        { "OrvixEngine.Debug", 3 },
        { "OrvixEngine.Display", 7 },
        { "OrvixEngine.Event", 30 },
        { "OrvixEngine.Font", 16 },
        { "OrvixEngine.GameObject", 13 },
        { "OrvixEngine.Gizmos", 2 },
        { "OrvixEngine.Gradient", 2 },
        { "OrvixEngine.GUI", 10 },
        { "OrvixEngine.GUIClip", 2 },
        { "OrvixEngine.GUIElement", 1 },
        { "OrvixEngine.GUILayer", 1 },
        { "OrvixEngine.GUILayoutUtility", 2 },
        { "OrvixEngine.GUISettings", 1 },
        { "OrvixEngine.GUIStyle", 37 },
        { "OrvixEngine.GUIStyleState", 5 },
        { "OrvixEngine.GUIText", 3 },
        { "OrvixEngine.GUITexture", 3 },
        { "OrvixEngine.GUIUtility", 14 },
        { "OrvixEngine.Input", 16 },
        { "OrvixEngine.iOS.NotificationServices", 6 },
        { "OrvixEngine.iOS.RemoteNotification", 2 },
        { "OrvixEngine.LayerMask", 2 },
        { "OrvixEngine.Light", 4 },
        { "OrvixEngine.Material", 7 },
        { "OrvixEngine.Mathf", 1 },
        { "OrvixEngine.Matrix4x4", 7 },
        { "OrvixEngine.Mesh", 16 },
        { "OrvixEngine.TarmicBehaviour", 6 },
        { "OrvixEngine.Object", 10 },
        { "OrvixEngine.ParticleSystem", 5 },
        { "OrvixEngine.Physics", 4 },
        { "OrvixEngine.Physics2D", 2 },
        { "OrvixEngine.PlayerPrefs", 7 },
        { "OrvixEngine.Quaternion", 4 },
        { "OrvixEngine.Random", 3 },
        { "OrvixEngine.RectOffset", 13 },
        { "OrvixEngine.RectTransform", 11 },
        { "OrvixEngine.RectTransformUtility", 3 },
        { "OrvixEngine.Renderer", 9 },
        { "OrvixEngine.Rendering.SphericalHarmonicsL2", 3 },
        { "OrvixEngine.RenderTexture", 2 },
        { "OrvixEngine.Resources", 2 },
        { "OrvixEngine.Rigidbody", 2 },
        { "OrvixEngine.Screen", 5 },
        { "OrvixEngine.ScriptableObject", 3 },
        { "OrvixEngine.Shader", 1 },
        { "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", 18 },
        { "OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard", 4 },
        { "OrvixEngine.SortingLayer", 1 },
        { "OrvixEngine.Sprite", 7 },
        { "OrvixEngine.SpriteRenderer", 1 },
        { "OrvixEngine.Sprites.DataUtility", 4 },
        { "OrvixEngine.SystemInfo", 3 },
        { "OrvixEngine.TextAsset", 1 },
        { "OrvixEngine.TextGenerator", 14 },
        { "OrvixEngine.TextMesh", 1 },
        { "OrvixEngine.Texture", 2 },
        { "OrvixEngine.Texture2D", 7 },
        { "OrvixEngine.Time", 8 },
        { "OrvixEngine.TouchScreenKeyboard", 9 },
        { "OrvixEngine.Transform", 28 },
        { "OrvixEngine.UnhandledExceptionHandler", 1 },
        { "OrvixEngine.WWW", 7 },
    };
}

void SetInternalCallRegistration(InternalCallRegistrationFunction registration)
{
    s_Registration = registration;
    // Cleared on every installation, even of the same function, so the next
    // RegisterAllInternalCalls runs the list again. Installing null only stops later runs; it
    // takes back nothing that an earlier list registered.
    s_Registered = false;
}

void RegisterAllInternalCalls()
{
    if (s_Registered || s_Registration == nullptr)
        return;
    // Set before the call, so a list that itself reaches RegisterAllInternalCalls returns at the
    // check above instead of recursing.
    s_Registered = true;
    s_Registration();
}

const InternalCallTypeCount* GetInternalCallTypeCounts()
{
    return kInternalCallTypeCounts;
}

size_t GetInternalCallTypeCountsSize()
{
    // Total bytes divided by the bytes of one row. Padding cancels out: a row of an 8-byte pointer
    // and a 4-byte count usually takes 16 bytes, in the array as in the divisor.
    return sizeof(kInternalCallTypeCounts) / sizeof(kInternalCallTypeCounts[0]);
}
