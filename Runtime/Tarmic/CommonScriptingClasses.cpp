// The table of common script classes and methods, as one list of names with their rules.
#include "Runtime/Tarmic/CommonScriptingClasses.h"

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Tarmic/ScriptingArrays.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingManager.h"
#include "Runtime/Tarmic/ScriptingMethods.h"

namespace
{
    // Fills a CommonScriptingClasses record with script class and method pointers, driven by two
    // constant tables. Each row pairs a field of the record with the names to search for, and
    // FillCommonScriptingClasses stores the result through that field. It resets the record, looks
    // up the table's classes, adds the array class and two attribute classes that have no row, and
    // then looks up the methods. The requirement decides only whether a miss is logged; a missing
    // entry is null in every case and the fill goes on.
    enum Requirement
    {
        // The fill treats this the same as kSilent, because only kRequired is ever compared: a
        // miss is not logged and the field stays null. Code that uses such a field, vector2 for
        // example, has to expect null.
        kOptional,
        // A miss is logged as an error but does not stop the fill or get reported to the caller.
        // The field is null afterwards, just as for the other two values, so marking a row as
        // required does not guarantee a usable pointer.
        kRequired,
        // Needed by engine features whose script classes the script layer may leave out: looked up
        // silently, and the features that use the entry do nothing while it is null.
        kSilent,
    };

    // One class to look up: where the result goes, what to search for and how to treat a miss.
    // Rows are initialised by position, so the member order here must match the rows of kClasses.
    // The three name members have the same type, so swapping two of them in a row still compiles
    // and shows only as a failed lookup.
    struct ClassEntry
    {
        // A pointer to member picks a field without being tied to one record, so the same constant
        // table can fill whichever CommonScriptingClasses the caller passes. The compiler accepts
        // only fields of type ScriptingClassPtr here. Two rows naming the same field would also
        // compile, and the later row would win.
        ScriptingClassPtr CommonScriptingClasses::*field;
        // The file name with its extension, as in "OrvixEngine.dll". It is also printed in square
        // brackets in the error for a missing class.
        const char* assembly;
        // The full dotted namespace, such as "OrvixEngine.Rendering" for CommandBuffer. It is
        // needed to tell classes of the same name apart: engineObject and systemObject both search
        // for "Object", one in OrvixEngine and the other in System.
        const char* nameSpace;
        // The name as the script side declares it, which need not match the field: rpc searches
        // for "RPC", systemDouble for "Double". Renaming the field is therefore harmless to the
        // lookup, while changing this text is not.
        const char* name;
        // Read only when the lookup came back null; a class that is found is stored in the same
        // way whatever stands here.
        Requirement requirement;
    };

    // One method to look up. It has one name more than ClassEntry because the search takes two
    // steps, first the class and then the method in it. A row names its class by text and does not
    // refer to kClasses, so a method can be listed although its class has no field in the record,
    // as with AttributeHelperEngine and StackTraceUtility.
    struct MethodEntry
    {
        // Takes only fields of type ScriptingMethodPtr, so a method row cannot be pointed at a
        // class field by mistake.
        ScriptingMethodPtr CommonScriptingClasses::*field;
        const char* assembly;
        const char* nameSpace;
        // Searched again for each row, even where neighbouring rows name the same class, as the
        // three Camera rows do. That keeps rows independent, so they can be added, removed or
        // reordered freely.
        const char* className;
        // The plain method name without parameters. A property is reached through its getter, so
        // the Current property of IEnumerator is listed as "get_Current".
        const char* name;
        // For a method the miss can have two causes, an absent class or an absent method in a
        // class that exists; the rule is applied alike to both.
        Requirement requirement;
    };

    // The core library answers for "mscorlib.dll"; the manager searches it first.
    const ClassEntry kClasses[] = {
        { &CommonScriptingClasses::tarmicBehaviour, "OrvixEngine.dll", "OrvixEngine", "TarmicBehaviour", kRequired },
        { &CommonScriptingClasses::component, "OrvixEngine.dll", "OrvixEngine", "Component", kRequired },
        { &CommonScriptingClasses::scriptableObject, "OrvixEngine.dll", "OrvixEngine", "ScriptableObject", kRequired },
        { &CommonScriptingClasses::vector3, "OrvixEngine.dll", "OrvixEngine", "Vector3", kRequired },
        { &CommonScriptingClasses::vector4, "OrvixEngine.dll", "OrvixEngine", "Vector4", kRequired },
        { &CommonScriptingClasses::rect, "OrvixEngine.dll", "OrvixEngine", "Rect", kRequired },
        { &CommonScriptingClasses::quaternion, "OrvixEngine.dll", "OrvixEngine", "Quaternion", kRequired },
        { &CommonScriptingClasses::matrix4x4, "OrvixEngine.dll", "OrvixEngine", "Matrix4x4", kRequired },
        { &CommonScriptingClasses::bounds, "OrvixEngine.dll", "OrvixEngine", "Bounds", kRequired },
        { &CommonScriptingClasses::resolution, "OrvixEngine.dll", "OrvixEngine", "Resolution", kSilent },
        { &CommonScriptingClasses::particle, "OrvixEngine.dll", "OrvixEngine", "Particle", kSilent },
        { &CommonScriptingClasses::color, "OrvixEngine.dll", "OrvixEngine", "Color", kRequired },
        { &CommonScriptingClasses::camera, "OrvixEngine.dll", "OrvixEngine", "Camera", kSilent },
        { &CommonScriptingClasses::renderTexture, "OrvixEngine.dll", "OrvixEngine", "RenderTexture", kSilent },
        { &CommonScriptingClasses::layerMask, "OrvixEngine.dll", "OrvixEngine", "LayerMask", kRequired },
        { &CommonScriptingClasses::waitForSeconds, "OrvixEngine.dll", "OrvixEngine", "WaitForSeconds", kSilent },
        { &CommonScriptingClasses::waitForFixedUpdate, "OrvixEngine.dll", "OrvixEngine", "WaitForFixedUpdate", kSilent },
        { &CommonScriptingClasses::waitForEndOfFrame, "OrvixEngine.dll", "OrvixEngine", "WaitForEndOfFrame", kSilent },
        { &CommonScriptingClasses::coroutine, "OrvixEngine.dll", "OrvixEngine", "Coroutine", kSilent },
        { &CommonScriptingClasses::engineObject, "OrvixEngine.dll", "OrvixEngine", "Object", kRequired },
        { &CommonScriptingClasses::serializeFieldAttribute, "OrvixEngine.dll", "OrvixEngine", "SerializeField", kRequired },
        { &CommonScriptingClasses::serializationCallbackReceiver, "OrvixEngine.dll", "OrvixEngine", "ISerializationCallbackReceiver", kRequired },
        { &CommonScriptingClasses::animationCurve, "OrvixEngine.dll", "OrvixEngine", "AnimationCurve", kRequired },
        { &CommonScriptingClasses::boneWeight, "OrvixEngine.dll", "OrvixEngine", "BoneWeight", kSilent },
        { &CommonScriptingClasses::assetBundleRequest, "OrvixEngine.dll", "OrvixEngine", "AssetBundleRequest", kSilent },
        { &CommonScriptingClasses::asyncOperation, "OrvixEngine.dll", "OrvixEngine", "AsyncOperation", kSilent },
        { &CommonScriptingClasses::resourceRequest, "OrvixEngine.dll", "OrvixEngine", "ResourceRequest", kSilent },
        { &CommonScriptingClasses::assetBundleCreateRequest, "OrvixEngine.dll", "OrvixEngine", "AssetBundleCreateRequest", kSilent },
        { &CommonScriptingClasses::cacheIndex, "OrvixEngine.dll", "OrvixEngine", "CacheIndex", kSilent },
        { &CommonScriptingClasses::keyframe, "OrvixEngine.dll", "OrvixEngine", "Keyframe", kSilent },
        { &CommonScriptingClasses::assemblyIsEditorAssembly, "OrvixEngine.dll", "OrvixEngine", "AssemblyIsEditorAssembly", kSilent },
        { &CommonScriptingClasses::gradient, "OrvixEngine.dll", "OrvixEngine", "Gradient", kRequired },
        { &CommonScriptingClasses::gradientColorKey, "OrvixEngine.dll", "OrvixEngine", "GradientColorKey", kSilent },
        { &CommonScriptingClasses::gradientAlphaKey, "OrvixEngine.dll", "OrvixEngine", "GradientAlphaKey", kSilent },
        { &CommonScriptingClasses::sharedBetweenAnimatorsAttribute, "OrvixEngine.dll", "OrvixEngine", "SharedBetweenAnimatorsAttribute", kSilent },
        { &CommonScriptingClasses::stateMachineBehaviour, "OrvixEngine.dll", "OrvixEngine", "StateMachineBehaviour", kSilent },
        { &CommonScriptingClasses::display, "OrvixEngine.dll", "OrvixEngine", "Display", kSilent },
        { &CommonScriptingClasses::sphericalHarmonicsL2, "OrvixEngine.dll", "OrvixEngine.Rendering", "SphericalHarmonicsL2", kSilent },
        { &CommonScriptingClasses::reflectionProbeBlendInfo, "OrvixEngine.dll", "OrvixEngine.Rendering", "ReflectionProbeBlendInfo", kSilent },
        { &CommonScriptingClasses::gameCenterPlatform, "OrvixEngine.dll", "OrvixEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", kSilent },
        { &CommonScriptingClasses::gcAchievementData, "OrvixEngine.dll", "OrvixEngine.SocialPlatforms.GameCenter", "GcAchievementData", kSilent },
        { &CommonScriptingClasses::gcAchievementDescriptionData, "OrvixEngine.dll", "OrvixEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData", kSilent },
        { &CommonScriptingClasses::gcScoreData, "OrvixEngine.dll", "OrvixEngine.SocialPlatforms.GameCenter", "GcScoreData", kSilent },
        { &CommonScriptingClasses::gcUserProfileData, "OrvixEngine.dll", "OrvixEngine.SocialPlatforms.GameCenter", "GcUserProfileData", kSilent },
        { &CommonScriptingClasses::vector2, "OrvixEngine.dll", "OrvixEngine", "Vector2", kOptional },
        { &CommonScriptingClasses::rectOffset, "OrvixEngine.dll", "OrvixEngine", "RectOffset", kOptional },
        { &CommonScriptingClasses::color32, "OrvixEngine.dll", "OrvixEngine", "Color32", kOptional },
        { &CommonScriptingClasses::raycastHit, "OrvixEngine.dll", "OrvixEngine", "RaycastHit", kOptional },
        { &CommonScriptingClasses::raycastHit2D, "OrvixEngine.dll", "OrvixEngine", "RaycastHit2D", kOptional },
        { &CommonScriptingClasses::animationState, "OrvixEngine.dll", "OrvixEngine", "AnimationState", kOptional },
        { &CommonScriptingClasses::collider, "OrvixEngine.dll", "OrvixEngine", "Collider", kOptional },
        { &CommonScriptingClasses::characterInfo, "OrvixEngine.dll", "OrvixEngine", "CharacterInfo", kOptional },
        { &CommonScriptingClasses::www, "OrvixEngine.dll", "OrvixEngine", "WWW", kOptional },
        { &CommonScriptingClasses::mesh, "OrvixEngine.dll", "OrvixEngine", "Mesh", kOptional },
        { &CommonScriptingClasses::lod, "OrvixEngine.dll", "OrvixEngine", "LOD", kOptional },
        { &CommonScriptingClasses::collision, "OrvixEngine.dll", "OrvixEngine", "Collision", kOptional },
        { &CommonScriptingClasses::contactPoint, "OrvixEngine.dll", "OrvixEngine", "ContactPoint", kOptional },
        { &CommonScriptingClasses::controllerColliderHit, "OrvixEngine.dll", "OrvixEngine", "ControllerColliderHit", kOptional },
        { &CommonScriptingClasses::collision2D, "OrvixEngine.dll", "OrvixEngine", "Collision2D", kOptional },
        { &CommonScriptingClasses::contactPoint2D, "OrvixEngine.dll", "OrvixEngine", "ContactPoint2D", kOptional },
        { &CommonScriptingClasses::clothSphereColliderPair, "OrvixEngine.dll", "OrvixEngine", "ClothSphereColliderPair", kOptional },
        { &CommonScriptingClasses::event, "OrvixEngine.dll", "OrvixEngine", "Event", kOptional },
        { &CommonScriptingClasses::rpc, "OrvixEngine.dll", "OrvixEngine", "RPC", kOptional },
        { &CommonScriptingClasses::hostData, "OrvixEngine.dll", "OrvixEngine", "HostData", kOptional },
        { &CommonScriptingClasses::bitStream, "OrvixEngine.dll", "OrvixEngine", "BitStream", kOptional },
        { &CommonScriptingClasses::networkPlayer, "OrvixEngine.dll", "OrvixEngine", "NetworkPlayer", kOptional },
        { &CommonScriptingClasses::networkViewID, "OrvixEngine.dll", "OrvixEngine", "NetworkViewID", kOptional },
        { &CommonScriptingClasses::networkMessageInfo, "OrvixEngine.dll", "OrvixEngine", "NetworkMessageInfo", kOptional },
        { &CommonScriptingClasses::guiStyle, "OrvixEngine.dll", "OrvixEngine", "GUIStyle", kOptional },
        { &CommonScriptingClasses::textGenerator, "OrvixEngine.dll", "OrvixEngine", "TextGenerator", kOptional },
        { &CommonScriptingClasses::terrain, "OrvixEngine.dll", "OrvixEngine", "Terrain", kOptional },
        { &CommonScriptingClasses::detailPrototype, "OrvixEngine.dll", "OrvixEngine", "DetailPrototype", kOptional },
        { &CommonScriptingClasses::treePrototype, "OrvixEngine.dll", "OrvixEngine", "TreePrototype", kOptional },
        { &CommonScriptingClasses::treeInstance, "OrvixEngine.dll", "OrvixEngine", "TreeInstance", kOptional },
        { &CommonScriptingClasses::splatPrototype, "OrvixEngine.dll", "OrvixEngine", "SplatPrototype", kOptional },
        { &CommonScriptingClasses::animationEvent, "OrvixEngine.dll", "OrvixEngine", "AnimationEvent", kOptional },
        { &CommonScriptingClasses::cachedFile, "OrvixEngine.dll", "OrvixEngine", "CachedFile", kOptional },
        { &CommonScriptingClasses::imageEffectOpaque, "OrvixEngine.dll", "OrvixEngine", "ImageEffectOpaque", kOptional },
        { &CommonScriptingClasses::imageEffectTransformsToLDR, "OrvixEngine.dll", "OrvixEngine", "ImageEffectTransformsToLDR", kOptional },
        { &CommonScriptingClasses::proceduralPropertyDescription, "OrvixEngine.dll", "OrvixEngine", "ProceduralPropertyDescription", kOptional },
        { &CommonScriptingClasses::animator, "OrvixEngine.dll", "OrvixEngine", "Animator", kOptional },
        { &CommonScriptingClasses::animatorStateInfo, "OrvixEngine.dll", "OrvixEngine", "AnimatorStateInfo", kOptional },
        { &CommonScriptingClasses::animatorTransitionInfo, "OrvixEngine.dll", "OrvixEngine", "AnimatorTransitionInfo", kOptional },
        { &CommonScriptingClasses::animatorClipInfo, "OrvixEngine.dll", "OrvixEngine", "AnimatorClipInfo", kOptional },
        { &CommonScriptingClasses::skeletonBone, "OrvixEngine.dll", "OrvixEngine", "SkeletonBone", kOptional },
        { &CommonScriptingClasses::humanBone, "OrvixEngine.dll", "OrvixEngine", "HumanBone", kOptional },
        { &CommonScriptingClasses::uiVertex, "OrvixEngine.dll", "OrvixEngine", "UIVertex", kOptional },
        { &CommonScriptingClasses::uiCharInfo, "OrvixEngine.dll", "OrvixEngine", "UICharInfo", kOptional },
        { &CommonScriptingClasses::uiLineInfo, "OrvixEngine.dll", "OrvixEngine", "UILineInfo", kOptional },
        { &CommonScriptingClasses::webCamDevice, "OrvixEngine.dll", "OrvixEngine", "WebCamDevice", kOptional },
        { &CommonScriptingClasses::navMeshTriangulation, "OrvixEngine.dll", "OrvixEngine", "NavMeshTriangulation", kOptional },
        { &CommonScriptingClasses::commandBuffer, "OrvixEngine.dll", "OrvixEngine.Rendering", "CommandBuffer", kOptional },
        { &CommonScriptingClasses::graphicsDeviceType, "OrvixEngine.dll", "OrvixEngine.Rendering", "GraphicsDeviceType", kOptional },
        { &CommonScriptingClasses::playable, "OrvixEngine.dll", "OrvixEngine.Experimental.Director", "Playable", kOptional },
        { &CommonScriptingClasses::animatorControllerPlayable, "OrvixEngine.dll", "OrvixEngine.Experimental.Director", "AnimatorControllerPlayable", kOptional },
        { &CommonScriptingClasses::frameData, "OrvixEngine.dll", "OrvixEngine.Experimental.Director", "FrameData", kOptional },
        { &CommonScriptingClasses::adBannerView, "OrvixEngine.dll", "OrvixEngine.iOS", "ADBannerView", kOptional },
        { &CommonScriptingClasses::adInterstitialAd, "OrvixEngine.dll", "OrvixEngine.iOS", "ADInterstitialAd", kOptional },
        { &CommonScriptingClasses::localNotification, "OrvixEngine.dll", "OrvixEngine.iOS", "LocalNotification", kOptional },
        { &CommonScriptingClasses::remoteNotification, "OrvixEngine.dll", "OrvixEngine.iOS", "RemoteNotification", kOptional },
        { &CommonScriptingClasses::onDemandResourcesRequest, "OrvixEngine.dll", "OrvixEngine.iOS", "OnDemandResourcesRequest", kOptional },
        { &CommonScriptingClasses::iEnumerator, "mscorlib.dll", "System.Collections", "IEnumerator", kRequired },
        { &CommonScriptingClasses::systemObject, "mscorlib.dll", "System", "Object", kRequired },
        { &CommonScriptingClasses::systemString, "mscorlib.dll", "System", "String", kRequired },
        { &CommonScriptingClasses::int32, "mscorlib.dll", "System", "Int32", kRequired },
        { &CommonScriptingClasses::single, "mscorlib.dll", "System", "Single", kRequired },
        { &CommonScriptingClasses::systemDouble, "mscorlib.dll", "System", "Double", kRequired },
        { &CommonScriptingClasses::systemByte, "mscorlib.dll", "System", "Byte", kRequired },
        { &CommonScriptingClasses::systemChar, "mscorlib.dll", "System", "Char", kRequired },
        { &CommonScriptingClasses::intPtr, "mscorlib.dll", "System", "IntPtr", kRequired },
        { &CommonScriptingClasses::uint16, "mscorlib.dll", "System", "UInt16", kRequired },
        { &CommonScriptingClasses::uint32, "mscorlib.dll", "System", "UInt32", kRequired },
        { &CommonScriptingClasses::int16, "mscorlib.dll", "System", "Int16", kRequired },
        { &CommonScriptingClasses::int64, "mscorlib.dll", "System", "Int64", kRequired },
        { &CommonScriptingClasses::boolean, "mscorlib.dll", "System", "Boolean", kRequired },
        { &CommonScriptingClasses::multicastDelegate, "mscorlib.dll", "System", "MulticastDelegate", kRequired },
        { &CommonScriptingClasses::hashtable, "mscorlib.dll", "System.Collections", "Hashtable", kRequired },
        { &CommonScriptingClasses::arrayList, "mscorlib.dll", "System.Collections", "ArrayList", kRequired },
        { &CommonScriptingClasses::iList, "mscorlib.dll", "System.Collections", "IList", kRequired },
        { &CommonScriptingClasses::iDictionary, "mscorlib.dll", "System.Collections", "IDictionary", kRequired },
        { &CommonScriptingClasses::dateTime, "mscorlib.dll", "System", "DateTime", kRequired },
        { &CommonScriptingClasses::systemEnum, "mscorlib.dll", "System", "Enum", kRequired },
    };

    // Unlike the table in CommonScriptMethods.cpp, these rows carry no parameter count, so a
    // method is picked by class and name alone. Some methods stand in both tables,
    // DoSendMouseEvents and VarlinkStaticUpdate among them. The two keep separate results, so a
    // method renamed in the scripts has to be changed in both places.
    const MethodEntry kMethods[] = {
        { &CommonScriptingClasses::getRequiredComponents, "OrvixEngine.dll", "OrvixEngine", "AttributeHelperEngine", "GetRequiredComponents", kSilent },
        { &CommonScriptingClasses::getParentTypeDisallowingMultipleInclusion, "OrvixEngine.dll", "OrvixEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", kSilent },
        { &CommonScriptingClasses::checkIsEditorScript, "OrvixEngine.dll", "OrvixEngine", "AttributeHelperEngine", "CheckIsEditorScript", kSilent },
        { &CommonScriptingClasses::setupCoroutineInvokeMember, "OrvixEngine.dll", "OrvixEngine", "SetupCoroutine", "InvokeMember", kSilent },
        { &CommonScriptingClasses::setupCoroutineInvokeStatic, "OrvixEngine.dll", "OrvixEngine", "SetupCoroutine", "InvokeStatic", kSilent },
        { &CommonScriptingClasses::extractStackTrace, "OrvixEngine.dll", "OrvixEngine", "StackTraceUtility", "ExtractStackTrace", kRequired },
        { &CommonScriptingClasses::extractStringFromExceptionInternal, "OrvixEngine.dll", "OrvixEngine", "StackTraceUtility", "ExtractStringFromExceptionInternal", kRequired },
        { &CommonScriptingClasses::postprocessStacktrace, "OrvixEngine.dll", "OrvixEngine", "StackTraceUtility", "PostprocessStacktrace", kRequired },
        { &CommonScriptingClasses::setProjectFolder, "OrvixEngine.dll", "OrvixEngine", "StackTraceUtility", "SetProjectFolder", kRequired },
        { &CommonScriptingClasses::callLogCallback, "OrvixEngine.dll", "OrvixEngine", "Application", "CallLogCallback", kSilent },
        { &CommonScriptingClasses::doSendMouseEvents, "OrvixEngine.dll", "OrvixEngine", "SendMouseEvents", "DoSendMouseEvents", kRequired },
        { &CommonScriptingClasses::onBeforeSerialize, "OrvixEngine.dll", "OrvixEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", kRequired },
        { &CommonScriptingClasses::onAfterDeserialize, "OrvixEngine.dll", "OrvixEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", kRequired },
        { &CommonScriptingClasses::recreateDisplayList, "OrvixEngine.dll", "OrvixEngine", "Display", "RecreateDisplayList", kSilent },
        { &CommonScriptingClasses::fireDisplaysUpdated, "OrvixEngine.dll", "OrvixEngine", "Display", "FireDisplaysUpdated", kSilent },
        { &CommonScriptingClasses::fireOnPreCull, "OrvixEngine.dll", "OrvixEngine", "Camera", "FireOnPreCull", kSilent },
        { &CommonScriptingClasses::fireOnPreRender, "OrvixEngine.dll", "OrvixEngine", "Camera", "FireOnPreRender", kSilent },
        { &CommonScriptingClasses::fireOnPostRender, "OrvixEngine.dll", "OrvixEngine", "Camera", "FireOnPostRender", kSilent },
        { &CommonScriptingClasses::cullingGroupSendEvents, "OrvixEngine.dll", "OrvixEngine", "CullingGroup", "SendEvents", kSilent },
        { &CommonScriptingClasses::enumeratorMoveNext, "mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext", kRequired },
        { &CommonScriptingClasses::enumeratorGetCurrent, "mscorlib.dll", "System.Collections", "IEnumerator", "get_Current", kRequired },
        { &CommonScriptingClasses::disposableDispose, "mscorlib.dll", "System", "IDisposable", "Dispose", kRequired },
        { &CommonScriptingClasses::fontInvokeTextureRebuilt, "OrvixEngine.dll", "OrvixEngine", "Font", "InvokeTextureRebuilt_Internal", kOptional },
        { &CommonScriptingClasses::guiUtilityBeginGUI, "OrvixEngine.dll", "OrvixEngine", "GUIUtility", "BeginGUI", kOptional },
        { &CommonScriptingClasses::guiUtilityEndGUI, "OrvixEngine.dll", "OrvixEngine", "GUIUtility", "EndGUI", kOptional },
        { &CommonScriptingClasses::guiCallWindowDelegate, "OrvixEngine.dll", "OrvixEngine", "GUI", "CallWindowDelegate", kOptional },
        { &CommonScriptingClasses::eventMakeMasterEventCurrent, "OrvixEngine.dll", "OrvixEngine", "Event", "Internal_MakeMasterEventCurrent", kOptional },
        { &CommonScriptingClasses::setMouseMoved, "OrvixEngine.dll", "OrvixEngine", "SendMouseEvents", "SetMouseMoved", kOptional },
        { &CommonScriptingClasses::bannerWasClicked, "OrvixEngine.dll", "OrvixEngine", "ADBannerView", "FireBannerWasClicked", kOptional },
        { &CommonScriptingClasses::bannerWasLoaded, "OrvixEngine.dll", "OrvixEngine", "ADBannerView", "FireBannerWasLoaded", kOptional },
        { &CommonScriptingClasses::bannerFailedToLoad, "OrvixEngine.dll", "OrvixEngine", "ADBannerView", "FireBannerFailedToLoad", kOptional },
        { &CommonScriptingClasses::interstitialWasLoaded, "OrvixEngine.dll", "OrvixEngine", "ADInterstitialAd", "FireInterstitialWasLoaded", kOptional },
        { &CommonScriptingClasses::varlinkStaticUpdate, "OrvixEngine.Networking.dll", "OrvixEngine.Networking", "NetworkIdentity", "VarlinkStaticUpdate", kOptional },
    };
}

// Runs every row of both tables once against the manager. Nothing is returned: a miss shows only
// as a null field and, for required rows, as an error in the log. There is no later retry as in
// GetCommonScriptMethod, so the manager must be able to find the classes by the time this is
// called; otherwise the fields stay null until the next fill.
void FillCommonScriptingClasses(const ScriptingManager& manager, CommonScriptingClasses& classes)
{
    // Drops whatever an earlier fill left. The table fields are all overwritten below anyway, but
    // singleArray is assigned only when the Single class was found, and without this reset it
    // could keep a pointer from the earlier fill.
    classes = CommonScriptingClasses();
    // A miss does not end the loop, so one fill reports all missing required classes and not just
    // the first.
    for (const ClassEntry& entry : kClasses)
    {
        ScriptingClassPtr klass = manager.FindScriptClass(entry.assembly, entry.nameSpace, entry.name);
        // A missing Vector3 row gives "Unable to find type [OrvixEngine.dll]OrvixEngine.Vector3",
        // since it is required. A missing Camera (kSilent) or Vector2 (kOptional) gives no
        // message.
        if (klass == nullptr && entry.requirement == kRequired)
            ErrorString(Format("Unable to find type [%s]%s.%s", entry.assembly, entry.nameSpace, entry.name));
        // Stored without a condition, so a miss writes null. The member access binds tighter than
        // the pointer-to-member operator, so this reads as classes.*(entry.field): the row chooses
        // the field and the caller's record receives the pointer.
        classes.*entry.field = klass;
    }
    // Must follow the class loop, which fills in single. The array class is derived from its
    // element class and not searched for by name, so it has no row in the table. If System.Single
    // was missing, the loop has already logged it; the call is then skipped and singleArray keeps
    // its reset value.
    if (classes.single != nullptr)
        classes.singleArray = ScriptingArrayClassGet(classes.single, 1);
    // This lookup and the next stand outside the table and have no requirement, so a missing
    // attribute class leaves a null field without a message, the same outcome as a kSilent row.
    classes.serializePrivateVariablesAttribute = manager.FindScriptClass("OrvixEngine.dll", "OrvixEngine", "SerializePrivateVariables");
    // This one is in the OrvixEngine.Serialization namespace, not in OrvixEngine like the
    // attribute above, and its script name carries the Attribute suffix that
    // "SerializePrivateVariables" lacks.
    classes.formerlySerializedAsAttribute = manager.FindScriptClass("OrvixEngine.dll", "OrvixEngine.Serialization", "FormerlySerializedAsAttribute");
    // This loop uses none of the class fields filled above, so a method can still be found when
    // the record has no field for its class.
    for (const MethodEntry& entry : kMethods)
    {
        // Declared inside the loop so that each row starts with a fresh reference. Declared
        // outside, it could still hold the previous row's method when a class is not found, and
        // that method would be stored in the wrong field. The check below relies on a fresh
        // reference having a null method.
        ScriptingMethodRef method;
        // The method search runs only when the class was found. A missing class is not reported
        // here; it falls through to the null check below, which covers both causes. Whether the
        // search succeeded is read from method.method alone.
        if (ScriptingClassPtr klass = manager.FindScriptClass(entry.assembly, entry.nameSpace, entry.className))
            ScriptingFindMethodByName(method, klass, entry.name, -1);
        // The text is the same whether the class or the method is missing, for example "Unable to
        // find method MoveNext in [mscorlib.dll]System.Collections.IEnumerator". One absent class
        // can therefore cause several errors: without ISerializationCallbackReceiver there is one
        // from the class loop and two from here, for OnBeforeSerialize and OnAfterDeserialize.
        if (method.method == nullptr && entry.requirement == kRequired)
            ErrorString(Format("Unable to find method %s in [%s]%s.%s", entry.name, entry.assembly, entry.nameSpace, entry.className));
        // Only the method pointer is kept, and null is stored on a miss. Code that calls through
        // one of these fields has to test it first, even for a required row, because the error
        // above does not stop the fill.
        classes.*entry.field = method.method;
    }
}
