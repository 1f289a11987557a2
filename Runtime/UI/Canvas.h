// The canvas: the component that makes a subtree one UI surface, with its render mode, the
// settings nested canvases inherit, sorting, the driving of its rect transform, placement in front
// of a camera, bounds, and the render and batch data its elements are drawn from.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/UI/CanvasRenderData.h"

class Camera;
class ClassRegistry;
class Transform;

namespace UI
{
class RectTransform;

enum RenderMode : int32_t
{
    kScreenSpaceOverlay = 0,
    kScreenSpaceCamera = 1,
    kWorldSpace = 2,
};

class Canvas : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int32_t kClassID = 223;
    static constexpr const char* kClassName = "Canvas";
    static constexpr bool kIsAbstract = false;
    static constexpr int32_t kVersion = 2;

    explicit Canvas(MemLabelId label);
    ~Canvas() override;

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    int32_t GetClassIDVirtual() const override { return kClassID; }
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AddToManager() override;
    void RemoveFromManager() override;

    // Registration, the message handlers and the manager's creation, and clean-up.
    static void RegisterClass(ClassRegistry& registry);
    static void InitializeClass();
    static void CleanupClass();

    // Effective settings (a nested canvas inherits them from its root or sorting root).
    RenderMode GetRenderMode() const;
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    Canvas& GetSortingRoot();
    const Canvas& GetSortingRoot() const;
    Camera* GetWorldCamera() const;
    Rectf GetPixelRect() const;
    float GetScaleFactor() const { return GetRootCanvas().m_ScaleFactor; }
    void SetScaleFactor(float value);
    float GetReferencePixelsPerUnit() const { return GetRootCanvas().m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value);
    bool GetPixelPerfect() const;
    int32_t GetRenderOrder() const;
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool value);
    int32_t GetSortingOrder() const { return GetSortingRoot().m_SortingOrder; }
    void SetSortingOrder(int32_t value);
    int32_t GetSortingLayerID() const { return GetSortingRoot().m_SortingLayerID; }
    void SetSortingLayerID(int32_t id);
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }
    float GetInheritedAlpha() const;
    void GetCanvasBounds(Vector3f& outMin, Vector3f& outMax);
    Matrix4x4f GetRootCanvasTransformMatrix() const;

    // The stored settings as they are (a nested canvas's own values).
    RenderMode GetStoredRenderMode() const { return RenderMode(m_RenderMode); }
    void SetRenderMode(RenderMode mode) { m_RenderMode = mode; }
    void SetCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    void SetPixelPerfect(bool value) { m_PixelPerfect = value; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    int32_t GetStoredSortingOrder() const { return m_SortingOrder; }
    // The stored sorting fields as data writers set them, with no list or layer updates.
    void SetStoredSorting(int32_t sortingLayerID, int16_t sortingOrder, bool overrideSorting)
    {
        m_SortingLayerID = sortingLayerID;
        m_SortingOrder = sortingOrder;
        m_OverrideSorting = overrideSorting;
    }

    // Frame work.
    void UpdateCanvasRectTransform(bool placeInFrontOfCamera);
    void PlaceInFrontOfCamera();
    void UpdateBatches();
    // Waits for this canvas's batch jobs and reports what the build had to skip.
    void WaitForBatchJobs();

    // Graphics-device reset: the buffers are gone; the next frame rebuilds.
    void OnDeviceReset();

    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    float GetOrderInParent() const { return m_OrderInParent; }
    CanvasRenderData& GetRenderData() { return m_RenderData; }
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    void RefreshRenderDataMatrix();
    void MarkBoundsDirtyUpwards();
    void UpdateParentCanvas();
    void OnTransformChanged(uint32_t mask);
    void OnCanvasHierarchyChanged();

    // A strict order of nested canvases under one parent.
    static bool NestedCanvasLess(const Canvas* a, const Canvas* b);

private:
    void RebuildEntries();
    void CollectElements(Transform& transform, int32_t& counter);
    void AssignAbsoluteDepths();
    void AssignDepths(int32_t& counter);
    void MarkLiveMaterials();
    void ReportSkippedEntries();

    void PlaceInFrontOfCamera(uint32_t& mask);
    void RemoveFromPlace();
    void RecomputeSortingLayerValue();
    void BroadcastHierarchyChanged();
    void BroadcastDimensionsChanged();
    RectTransform* GetRectTransform() const;
    void SetRenderDataFlags(uint16_t flags) { m_RenderData.flags |= flags; }

    int32_t m_RenderMode;
    PPtr<Camera> m_Camera;
    CanvasRenderData m_RenderData;
    CanvasBatchData m_BatchData;
    Canvas* m_ParentCanvas;
    float m_OrderInParent;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    bool m_OverrideSorting;
    Vector3f m_BoundsMin;
    Vector3f m_BoundsMax;
    bool m_BoundsDirty;
    int16_t m_SortingLayerValue;
    std::vector<Canvas*> m_NestedCanvases;
};

} // namespace UI
