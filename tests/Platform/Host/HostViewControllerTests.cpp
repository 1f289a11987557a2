// The host's view-controller kit: transforms, the transaction and the status-bar orientation.
#include <gtest/gtest.h>

#include "Platform/Host/HostViewController.h"

// Checks the arithmetic of the affine transforms, then how status-bar changes wait for a
// transaction and how a view controller reports its orientation. The transforms are plain values
// without shared state. The orientation and the transaction are process-wide, so the tests that
// touch them call ResetHostViewKit first and last.
TEST(HostViewKit, TransformsConcatenateAndInvertAsThePlatformDoes)
{
    HostAffineTransform scale;
    scale.a = 2.0f;
    scale.d = 4.0f;
    HostAffineTransform move;
    move.tx = 3.0f;
    move.ty = -1.0f;
    // Scale first, then move: the translation is not scaled.
    const HostAffineTransform both = HostAffineTransformConcat(scale, move);
    EXPECT_FLOAT_EQ(both.a, 2.0f);
    EXPECT_FLOAT_EQ(both.d, 4.0f);
    EXPECT_FLOAT_EQ(both.tx, 3.0f);
    EXPECT_FLOAT_EQ(both.ty, -1.0f);
    // Move first, then scale: it is.
    const HostAffineTransform other = HostAffineTransformConcat(move, scale);
    EXPECT_FLOAT_EQ(other.tx, 6.0f);
    EXPECT_FLOAT_EQ(other.ty, -4.0f);

    // The inverse of this one has scales 0.5 and 0.25 and translation (-1.5, 0.25), so x comes out
    // as 3 * 0.5 - 1.5 = 0.
    const HostAffineTransform back = HostAffineTransformConcat(both, HostAffineTransformInvert(both));
    EXPECT_NEAR(back.a, 1.0f, 1e-6f);
    EXPECT_NEAR(back.b, 0.0f, 1e-6f);
    EXPECT_NEAR(back.c, 0.0f, 1e-6f);
    EXPECT_NEAR(back.d, 1.0f, 1e-6f);
    EXPECT_NEAR(back.tx, 0.0f, 1e-6f);
    EXPECT_NEAR(back.ty, 0.0f, 1e-6f);

    // A quarter turn maps x onto y.
    const HostAffineTransform quarter = HostAffineTransformMakeRotation(1.57079637f);
    EXPECT_NEAR(quarter.b, 1.0f, 1e-6f);
    EXPECT_NEAR(quarter.c, -1.0f, 1e-6f);

    // A singular transform has no inverse and is answered unchanged.
    HostAffineTransform flat;
    // The default is the identity, so a is still 1 and the determinant a * d - b * c becomes 0.
    flat.d = 0.0f;
    flat.tx = 5.0f;
    const HostAffineTransform same = HostAffineTransformInvert(flat);
    EXPECT_EQ(same.d, 0.0f);
    EXPECT_EQ(same.tx, 5.0f);
}

TEST(HostViewKit, ChangesInsideATransactionTakeEffectAtTheOutermostCommit)
{
    ResetHostViewKit();
    EXPECT_EQ(GetHostStatusBarOrientation(), 1);
    // With no transaction open the change takes effect at once.
    SetHostStatusBarOrientation(2);
    EXPECT_EQ(GetHostStatusBarOrientation(), 2);

    HostTransaction::Begin();
    // Nested, so the first Commit below closes the inner level and applies nothing.
    HostTransaction::Begin();
    SetHostStatusBarOrientation(3);
    int applied = 0;
    // The function is held until the outermost commit and writes to a local by reference, so that
    // commit must come before this test returns.
    HostTransaction::Apply([&applied]() { ++applied; });
    HostTransaction::Commit();
    EXPECT_EQ(GetHostStatusBarOrientation(), 2);
    EXPECT_EQ(applied, 0);
    EXPECT_TRUE(HostTransaction::IsOpen());
    HostTransaction::Commit();
    EXPECT_EQ(GetHostStatusBarOrientation(), 3);
    EXPECT_EQ(applied, 1);
    // Two commits were made and one is counted: the inner one does not add to it.
    EXPECT_EQ(HostTransaction::CommitCount(), 1);
    EXPECT_FALSE(HostTransaction::IsOpen());

    // A commit without a begin is ignored.
    HostTransaction::Commit();
    EXPECT_EQ(HostTransaction::CommitCount(), 1);
    ResetHostViewKit();
}

TEST(HostViewKit, ControllerShowsTheStatusBarOrientationUntilTold)
{
    ResetHostViewKit();
    HostViewController controller;
    // Set after the controller was built, so the controller must look the value up when asked and
    // not copy it at construction.
    SetHostStatusBarOrientation(4);
    EXPECT_EQ(controller.InterfaceOrientation(), 4);
    // From here its own value wins, although the status bar is still at 4.
    controller.SetInterfaceOrientation(2);
    EXPECT_EQ(controller.InterfaceOrientation(), 2);
    ResetHostViewKit();
}
