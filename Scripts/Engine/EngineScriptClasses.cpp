// The classes of the compiled-in "OrvixEngine.dll" image.
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Scripts/Engine/AnimationEvent.h"
#include "Scripts/Engine/AnimatorStateInfo.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AssetBundle.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GUILayer.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/GUILayoutItems.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUISliderDriver.h"
#include "Scripts/Engine/IMGUI/ScrollViewState.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/IMGUI/TextFieldEditor.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Director/FrameData.h"
#include "Scripts/Engine/Director/Playable.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/GUIControlStateCache.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/NativeRef.h"
#include "Scripts/Engine/NativeValueClasses.h"
#include "Scripts/Engine/Network.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Scripts/Engine/OrvixAdsInternal.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/RaycastFilter.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/OrvixException.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Resolution.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/SetupCoroutine.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/StackTraceUtility.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/TouchScreenKeyboard.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UnhandledExceptionHandler.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Engine/WWWPostForm.h"
#include "Scripts/Engine/YieldInstructions.h"

namespace OrvixEngine
{
    // Enters each script class in the engine image, one registration per type, all under
    // Tarmic::kEngineImageName. A class needs a registration here and one table definition
    // elsewhere or at the end of this source: Canvas is registered here but has its table in
    // Canvas.cpp, while FrameData has both here. When a class gains a source file of its own, move
    // its TARMIC_DEFINE_TABLE line there and do not copy it, or the table is defined twice.
    // Registrations name types relative to OrvixEngine; the definitions stand outside the
    // namespace and so use full names.
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Object)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Component)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Behaviour)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TarmicBehaviour)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScriptableObject)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TextAsset)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Resources)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Vector2)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Vector3)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Vector4)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Quaternion)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Rect)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Matrix4x4)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Bounds)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Ray)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Plane)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Color)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Color32)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, LayerMask)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, MathfInternal)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Mathf)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Time)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Random)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, PlayerPrefs)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, WWW)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::ScoreRange)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::UserProfile)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::LocalUser)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::Achievement)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::AchievementDescription)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::Score)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::Leaderboard)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::GameCenter::GcUserProfileData)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::GameCenter::GcAchievementDescriptionData)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::GameCenter::GcAchievementData)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::GameCenter::GcScoreData)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::GameCenter::GcLeaderboard)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SocialPlatforms::GameCenter::GameCenterPlatform)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, WWWPostForm)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, WWWCodec)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, iOS::NotificationServices)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, iOS::RemoteNotification)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Advertisements::OrvixAdsInternal)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, PlayerPrefsException)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Gizmos)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AnimationCurve)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Gradient)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, NetworkPlayer)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, NetworkViewID)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, NetworkMessageInfo)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, BitStream)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SerializeField)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AddComponentMenu)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TooltipAttribute)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SerializePrivateVariables)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Serialization::FormerlySerializedAsAttribute)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ISerializationCallbackReceiver)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, OrvixException)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, NativeRef)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, StackTraceUtility)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, UnhandledExceptionHandler)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, MouseHit)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SendMouseEvents)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Experimental::Director::Playable)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Experimental::Director::FrameData)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AnimatorStateInfo)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AnimatorClipInfo)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AnimationEvent)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RuntimeAnimatorController)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Animator)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Keyframe)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AnimatorTransitionInfo)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, HumanLimit)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, HumanBone)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SkeletonBone)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Touch)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Input)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TouchScreenKeyboard_InternalConstructorHelperArguments)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TouchScreenKeyboard)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Application)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, LogCallback)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SystemInfo)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, YieldInstruction)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, WaitForSeconds)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, WaitForFixedUpdate)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, WaitForEndOfFrame)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Coroutine)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AsyncOperation)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AssetBundle)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AssetBundleRequest)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AssetBundleCreateRequest)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Debug)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIContent)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GameObject)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Transform)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TransformEnumerator)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RectTransform)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ReapplyDrivenProperties)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, DrivenPropertyTracker)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RequiredComponentAttribute)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SingleInstanceAttribute)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, EditModeAttribute)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AttributeHelperEngine)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SetupCoroutine)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Resolution)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIStyle)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Internal_DrawArguments)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIWindowFunction)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUISkin)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUISkinChangedCallback)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUISkinStyleEnumerator)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIUtility)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIClip)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ExitGUIException)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Internal_DrawWithTextSelectionArguments)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Event)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIStyleState)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RectOffset)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUISettings)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIControlStateCache)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUI)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TextFieldEditor)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUILayoutConstraint)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUILayoutItem)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUILayoutStack)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIScrollStack)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIWrappedTextItem)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUILayoutState)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUILayoutWindowLayoutAdapter)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUILayoutUtility)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUILayout)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SliderState)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUISliderDragState)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ScrollViewState)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RaycastHit)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RaycastHit2D)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Collider)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Rigidbody)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ContactPoint)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Collision)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Physics)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Rigidbody2D)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Collider2D)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ContactPoint2D)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Collision2D)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Physics2D)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AudioConfigurationHandler)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AudioPcmReaderHandler)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AudioPcmSetPositionHandler)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AudioSettings)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AudioClip)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, AudioSource)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CameraEventHandler)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Camera)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Light)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, ParticleSystem)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RenderBuffer)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, DisplaysUpdatedHandler)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Display)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Mesh)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, BoneWeight)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Renderer)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, MeshRenderer)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SpriteRenderer)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Screen)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Texture)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Texture2D)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RenderTexture)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Shader)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Material)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Sprite)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Sprites::DataUtility)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, SortingLayer)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CharacterInfo)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, FontTextureRebuiltHandler)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Font)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIElement)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUILayer)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUITexture)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, GUIText)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TextMesh)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, UIVertex)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, UICharInfo)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, UILineInfo)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TextLayoutSettings)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, TextGenerator)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CanvasWillRenderHandler)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, Canvas)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RaycastFilter)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CanvasGroup)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, CanvasRenderer)
    TARMIC_REGISTER_CLASS(Tarmic::kEngineImageName, RectTransformUtility)
}

// The tables of the classes whose headers have no source of their own.
TARMIC_DEFINE_TABLE(OrvixEngine::AnimationEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::AnimatorStateInfo)
TARMIC_DEFINE_TABLE(OrvixEngine::AnimatorClipInfo)
TARMIC_DEFINE_TABLE(OrvixEngine::AnimationCurve)
TARMIC_DEFINE_TABLE(OrvixEngine::Gradient)
TARMIC_DEFINE_TABLE(OrvixEngine::NetworkPlayer)
TARMIC_DEFINE_TABLE(OrvixEngine::NetworkViewID)
TARMIC_DEFINE_TABLE(OrvixEngine::NetworkMessageInfo)
TARMIC_DEFINE_TABLE(OrvixEngine::BitStream)
TARMIC_DEFINE_TABLE(OrvixEngine::RaycastFilter)
TARMIC_DEFINE_TABLE(OrvixEngine::SerializeField)
TARMIC_DEFINE_TABLE(OrvixEngine::AddComponentMenu)
TARMIC_DEFINE_TABLE(OrvixEngine::TooltipAttribute)
TARMIC_DEFINE_TABLE(OrvixEngine::SerializePrivateVariables)
TARMIC_DEFINE_TABLE(OrvixEngine::Serialization::FormerlySerializedAsAttribute)
TARMIC_DEFINE_TABLE(OrvixEngine::ISerializationCallbackReceiver)
TARMIC_DEFINE_TABLE(OrvixEngine::GUIContent)
TARMIC_DEFINE_TABLE(OrvixEngine::GUIStyleState)
TARMIC_DEFINE_TABLE(OrvixEngine::RectOffset)
TARMIC_DEFINE_TABLE(OrvixEngine::GUISettings)
TARMIC_DEFINE_TABLE(OrvixEngine::ScrollViewState)
TARMIC_DEFINE_TABLE(OrvixEngine::Experimental::Director::FrameData)
TARMIC_DEFINE_TABLE(OrvixEngine::Experimental::Director::Playable)
