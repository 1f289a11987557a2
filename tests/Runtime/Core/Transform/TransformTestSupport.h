// Loose transforms for the transform tests: made through the class factory, freed at teardown.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

class TransformFixture : public testing::Test
{
protected:
    void SetUp() override { EnsureGameObjectTestEnvironment(); }
    void TearDown() override
    {
        // Children first, so no freed transform is left in a parent's list.
        for (size_t i = m_Made.size(); i-- > 0;)
            DestroySingleObject(m_Made[i]);
    }

    Transform& Make(Transform* parent = nullptr)
    {
        Transform* t = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateNormal));
        m_Made.push_back(t);
        if (parent != nullptr)
            t->SetParent(parent, kLocalPositionStays);
        return *t;
    }

    std::vector<Transform*> m_Made;
};

// The plain row-by-column product, independent of the engine's kernels.
inline Matrix4x4f NaiveProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(a.Get(r, k)) * b.Get(k, c);
            out.Get(r, c) = static_cast<float>(sum);
        }
    return out;
}

inline Matrix4x4f LocalTRS(const Transform& t)
{
    Matrix4x4f m;
    m.SetTRS(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
    return m;
}
