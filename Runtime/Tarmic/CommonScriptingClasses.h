// The script classes and methods the engine resolves once by name when the scripting manager wakes,
// with the rule for each: required ones log when missing, optional ones stay null silently.
#pragma once

#include "Runtime/Tarmic/ScriptingTypes.h"

// Keeps one pointer for each script class and method that native code needs by identity, so that
// callers read a field instead of repeating a lookup by name. Every field starts null, which means
// a table that has not been filled looks the same as one whose lookups failed.
// FillCommonScriptingClasses must therefore run before the fields are used. Native callers such as
// the component searches then reach the table through the manager's GetCommonClasses. The fields
// do not record which entries are required, so a caller that can live without an entry has to test
// it for null.
struct CommonScriptingClasses
{
    // Classes.
    ScriptingClassPtr tarmicBehaviour = nullptr;
    // FindComponents makes its result arrays with this element class when the request does not set
    // typeAsElementClass. It passes the pointer on without a null test, so the entry must be
    // resolved before such a search.
    ScriptingClassPtr component = nullptr;
    ScriptingClassPtr scriptableObject = nullptr;
    // A class pointer does not show in its C++ type whether the script class is a value type or a
    // reference type. Code that makes arrays has to supply the element size itself, as NewArray
    // does with sizeof(void*) for object references.
    ScriptingClassPtr vector3 = nullptr;
    ScriptingClassPtr vector4 = nullptr;
    ScriptingClassPtr rect = nullptr;
    ScriptingClassPtr quaternion = nullptr;
    ScriptingClassPtr matrix4x4 = nullptr;
    ScriptingClassPtr bounds = nullptr;
    ScriptingClassPtr resolution = nullptr;
    ScriptingClassPtr particle = nullptr;
    ScriptingClassPtr color = nullptr;
    ScriptingClassPtr camera = nullptr;
    ScriptingClassPtr renderTexture = nullptr;
    ScriptingClassPtr layerMask = nullptr;
    ScriptingClassPtr waitForSeconds = nullptr;
    ScriptingClassPtr waitForFixedUpdate = nullptr;
    ScriptingClassPtr waitForEndOfFrame = nullptr;
    ScriptingClassPtr coroutine = nullptr;
    ScriptingClassPtr engineObject = nullptr;
    ScriptingClassPtr serializeFieldAttribute = nullptr;
    // Goes with the onBeforeSerialize and onAfterDeserialize method entries further down.
    ScriptingClassPtr serializationCallbackReceiver = nullptr;
    ScriptingClassPtr animationCurve = nullptr;
    ScriptingClassPtr boneWeight = nullptr;
    ScriptingClassPtr assetBundleRequest = nullptr;
    ScriptingClassPtr asyncOperation = nullptr;
    ScriptingClassPtr resourceRequest = nullptr;
    ScriptingClassPtr assetBundleCreateRequest = nullptr;
    ScriptingClassPtr cacheIndex = nullptr;
    ScriptingClassPtr keyframe = nullptr;
    ScriptingClassPtr assemblyIsEditorAssembly = nullptr;
    ScriptingClassPtr gradient = nullptr;
    ScriptingClassPtr gradientColorKey = nullptr;
    ScriptingClassPtr gradientAlphaKey = nullptr;
    ScriptingClassPtr sharedBetweenAnimatorsAttribute = nullptr;
    ScriptingClassPtr stateMachineBehaviour = nullptr;
    ScriptingClassPtr display = nullptr;
    ScriptingClassPtr sphericalHarmonicsL2 = nullptr;
    ScriptingClassPtr reflectionProbeBlendInfo = nullptr;
    ScriptingClassPtr gameCenterPlatform = nullptr;
    ScriptingClassPtr gcAchievementData = nullptr;
    ScriptingClassPtr gcAchievementDescriptionData = nullptr;
    ScriptingClassPtr gcScoreData = nullptr;
    ScriptingClassPtr gcUserProfileData = nullptr;
    ScriptingClassPtr vector2 = nullptr;
    ScriptingClassPtr rectOffset = nullptr;
    ScriptingClassPtr color32 = nullptr;
    ScriptingClassPtr raycastHit = nullptr;
    ScriptingClassPtr raycastHit2D = nullptr;
    ScriptingClassPtr animationState = nullptr;
    ScriptingClassPtr collider = nullptr;
    ScriptingClassPtr characterInfo = nullptr;
    ScriptingClassPtr www = nullptr;
    ScriptingClassPtr mesh = nullptr;
    ScriptingClassPtr lod = nullptr;
    ScriptingClassPtr collision = nullptr;
    ScriptingClassPtr contactPoint = nullptr;
    ScriptingClassPtr controllerColliderHit = nullptr;
    ScriptingClassPtr collision2D = nullptr;
    ScriptingClassPtr contactPoint2D = nullptr;
    ScriptingClassPtr clothSphereColliderPair = nullptr;
    ScriptingClassPtr event = nullptr;
    ScriptingClassPtr rpc = nullptr;
    ScriptingClassPtr hostData = nullptr;
    ScriptingClassPtr bitStream = nullptr;
    ScriptingClassPtr networkPlayer = nullptr;
    ScriptingClassPtr networkViewID = nullptr;
    ScriptingClassPtr networkMessageInfo = nullptr;
    ScriptingClassPtr guiStyle = nullptr;
    ScriptingClassPtr textGenerator = nullptr;
    ScriptingClassPtr terrain = nullptr;
    ScriptingClassPtr detailPrototype = nullptr;
    ScriptingClassPtr treePrototype = nullptr;
    ScriptingClassPtr treeInstance = nullptr;
    ScriptingClassPtr splatPrototype = nullptr;
    ScriptingClassPtr animationEvent = nullptr;
    ScriptingClassPtr cachedFile = nullptr;
    ScriptingClassPtr imageEffectOpaque = nullptr;
    ScriptingClassPtr imageEffectTransformsToLDR = nullptr;
    ScriptingClassPtr proceduralPropertyDescription = nullptr;
    ScriptingClassPtr animator = nullptr;
    ScriptingClassPtr animatorStateInfo = nullptr;
    ScriptingClassPtr animatorTransitionInfo = nullptr;
    ScriptingClassPtr animatorClipInfo = nullptr;
    ScriptingClassPtr skeletonBone = nullptr;
    ScriptingClassPtr humanBone = nullptr;
    ScriptingClassPtr uiVertex = nullptr;
    ScriptingClassPtr uiCharInfo = nullptr;
    ScriptingClassPtr uiLineInfo = nullptr;
    ScriptingClassPtr webCamDevice = nullptr;
    ScriptingClassPtr navMeshTriangulation = nullptr;
    ScriptingClassPtr commandBuffer = nullptr;
    ScriptingClassPtr graphicsDeviceType = nullptr;
    ScriptingClassPtr playable = nullptr;
    ScriptingClassPtr animatorControllerPlayable = nullptr;
    ScriptingClassPtr frameData = nullptr;
    ScriptingClassPtr adBannerView = nullptr;
    ScriptingClassPtr adInterstitialAd = nullptr;
    ScriptingClassPtr localNotification = nullptr;
    ScriptingClassPtr remoteNotification = nullptr;
    ScriptingClassPtr onDemandResourcesRequest = nullptr;
    // A non-generic IEnumerator does not include IDisposable, so an object of this type may have
    // no Dispose method. That is why disposableDispose is a separate entry from the two enumerator
    // methods.
    ScriptingClassPtr iEnumerator = nullptr;
    // System.Object is the root of the script class hierarchy, so a subclass test against it tells
    // nothing about whether an object belongs to the engine. engineObject is the separate entry
    // for that.
    ScriptingClassPtr systemObject = nullptr;
    ScriptingClassPtr systemString = nullptr;
    ScriptingClassPtr int32 = nullptr;
    // System.Single is the 32-bit float. In .NET an array of it is a class of its own, so this
    // entry and singleArray cannot stand in for each other.
    ScriptingClassPtr single = nullptr;
    ScriptingClassPtr systemDouble = nullptr;
    ScriptingClassPtr systemByte = nullptr;
    // A .NET Char is a two-byte UTF-16 unit, so its arrays must not be read as C++ char data.
    ScriptingClassPtr systemChar = nullptr;
    // IntPtr has the size of a native pointer: 4 bytes in a 32-bit process and 8 in a 64-bit one.
    // Element sizes for it must not be fixed at either value.
    ScriptingClassPtr intPtr = nullptr;
    ScriptingClassPtr uint16 = nullptr;
    ScriptingClassPtr uint32 = nullptr;
    ScriptingClassPtr int16 = nullptr;
    ScriptingClassPtr int64 = nullptr;
    ScriptingClassPtr boolean = nullptr;
    // Each delegate type is its own class derived from this one. Comparing an object's class with
    // this pointer for equality will not recognise a concrete delegate; that takes a test of its
    // parents.
    ScriptingClassPtr multicastDelegate = nullptr;
    ScriptingClassPtr hashtable = nullptr;
    ScriptingClassPtr arrayList = nullptr;
    // IList and IDictionary are interfaces, so they do not appear in a class's chain of parents. A
    // test for them has to look at implemented interfaces.
    ScriptingClassPtr iList = nullptr;
    ScriptingClassPtr iDictionary = nullptr;
    ScriptingClassPtr dateTime = nullptr;
    // System.Enum is the base of the enum types and is itself a reference type, although the enums
    // derived from it are value types. A concrete enum has a different class pointer.
    ScriptingClassPtr systemEnum = nullptr;
    // The one-dimensional array class of System.Single.
    ScriptingClassPtr singleArray = nullptr;
    // Found by the attribute lookup by name; they serve the serialization of script fields.
    ScriptingClassPtr serializePrivateVariablesAttribute = nullptr;
    ScriptingClassPtr formerlySerializedAsAttribute = nullptr;
    // Methods.
    ScriptingMethodPtr getRequiredComponents = nullptr;
    // Method pointers give the C++ compiler no parameter list to check. The caller must add
    // arguments in the order and of the kind the script method expects, as GetRequiredComponents
    // does with its single type object.
    ScriptingMethodPtr getParentTypeDisallowingMultipleInclusion = nullptr;
    ScriptingMethodPtr checkIsEditorScript = nullptr;
    ScriptingMethodPtr setupCoroutineInvokeMember = nullptr;
    ScriptingMethodPtr setupCoroutineInvokeStatic = nullptr;
    ScriptingMethodPtr extractStackTrace = nullptr;
    ScriptingMethodPtr extractStringFromExceptionInternal = nullptr;
    ScriptingMethodPtr postprocessStacktrace = nullptr;
    ScriptingMethodPtr setProjectFolder = nullptr;
    ScriptingMethodPtr callLogCallback = nullptr;
    ScriptingMethodPtr doSendMouseEvents = nullptr;
    ScriptingMethodPtr onBeforeSerialize = nullptr;
    ScriptingMethodPtr onAfterDeserialize = nullptr;
    ScriptingMethodPtr recreateDisplayList = nullptr;
    ScriptingMethodPtr fireDisplaysUpdated = nullptr;
    ScriptingMethodPtr fireOnPreCull = nullptr;
    ScriptingMethodPtr fireOnPreRender = nullptr;
    ScriptingMethodPtr fireOnPostRender = nullptr;
    ScriptingMethodPtr cullingGroupSendEvents = nullptr;
    // A new enumerator stands before its first element, so MoveNext has to be called, and return
    // true, before the current value is read.
    ScriptingMethodPtr enumeratorMoveNext = nullptr;
    // Current is a property, and its getter is an ordinary method in .NET, so it can be held and
    // invoked like the other entries.
    ScriptingMethodPtr enumeratorGetCurrent = nullptr;
    ScriptingMethodPtr disposableDispose = nullptr;
    ScriptingMethodPtr fontInvokeTextureRebuilt = nullptr;
    ScriptingMethodPtr guiUtilityBeginGUI = nullptr;
    ScriptingMethodPtr guiUtilityEndGUI = nullptr;
    ScriptingMethodPtr guiCallWindowDelegate = nullptr;
    ScriptingMethodPtr eventMakeMasterEventCurrent = nullptr;
    ScriptingMethodPtr setMouseMoved = nullptr;
    ScriptingMethodPtr bannerWasClicked = nullptr;
    ScriptingMethodPtr bannerWasLoaded = nullptr;
    ScriptingMethodPtr bannerFailedToLoad = nullptr;
    ScriptingMethodPtr interstitialWasLoaded = nullptr;
    ScriptingMethodPtr varlinkStaticUpdate = nullptr;
};

// A forward declaration is enough because the function below takes the manager by reference. It
// spares this header from including the manager's own.
class ScriptingManager;

// Fills the table through the manager's class lookup; each missing required entry logs "Unable to
// find type [%s]%s.%s" or "Unable to find method %s in [%s]%s.%s" once. Entries of features whose
// script classes the script layer may leave out are looked up silently.
void FillCommonScriptingClasses(const ScriptingManager& manager, CommonScriptingClasses& classes);
