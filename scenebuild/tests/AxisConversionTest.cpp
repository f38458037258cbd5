/*
 * Checks AxisConversion for Y-up and Z-up sources at scale 10: points, normals and the up axis;
 * that a converted transform maps converted points as the source transform maps source points; and
 * that a key keeps translation and rotation but not scale.
 */
#include "scenebuild/AxisConversion.h"

#include <gtest/gtest.h>

#include <assimp/types.h>

#include <cmath>

namespace
{
bool near(const Vector3& a, const Vector3& b)
{
    // Absolute tolerance per component.
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// A source transform: rotate 90 degrees about the source's up axis, scale by 2, then move.
aiMatrix4x4 turnAndMove(const aiVector3D& up, const aiVector3D& move)
{
    aiMatrix4x4 rotation, scaling, translation;
    aiMatrix4x4::Rotation(1.5707963f, up, rotation);
    aiMatrix4x4::Scaling(aiVector3D(2, 2, 2), scaling);
    aiMatrix4x4::Translation(move, translation);
    // Applied to column vectors, the scale comes first, then the turn, then the move.
    return translation * rotation * scaling;
}
} // namespace

TEST(AxisConversion, PointsNormalsTransformsAndKeysAgree)
{
    struct Case
    {
        char up;
        aiVector3D sourceUp;
        aiVector3D sourcePoint;
        Vector3 point; // sourcePoint in the scene's frame, scale 10
    };
    // Y-up keeps x and y and negates z, (1,2,3) giving (10,20,-30); Z-up swaps y and z, giving
    // (10,30,20).
    const Case cases[] = {
        {'y', {0, 1, 0}, {1, 2, 3}, {10, 20, -30}},
        {'z', {0, 0, 1}, {1, 2, 3}, {10, 30, 20}},
    };
    for (const Case& c : cases)
    {
        const AxisConversion axes(c.up, 10);
        EXPECT_TRUE(near(axes.point(c.sourcePoint), c.point)) << c.up;
        // Scaling the input by 5 must not change the normal, which equals the expected point made
        // unit length.
        EXPECT_TRUE(near(axes.normal(c.sourcePoint * 5.0f), c.point * (1 / c.point.length()))) << c.up;
        EXPECT_TRUE(near(axes.point(c.sourceUp), Vector3(0, 10, 0))) << c.up;

        // The converted transform maps converted points as the source maps source points.
        const aiMatrix4x4 local = turnAndMove(c.sourceUp, aiVector3D(0.5f, -1, 4));
        const Matrix matrix = axes.transform(local);
        for (const aiVector3D& p : {aiVector3D(1, 0, 0), aiVector3D(0, 1, 0), aiVector3D(0, 0, 1), c.sourcePoint})
        {
            const Vector3 converted = axes.point(p);
            const Vector3 expected = axes.point(local * p);
            // Direction plus translation applies the whole affine map to a point.
            const Vector3 got = matrix.transformDirection(converted) + matrix.getTranslation();
            EXPECT_TRUE(near(got, expected)) << c.up;
        }
        // A key keeps rotation and translation and drops the scale.
        const SceneNodeKey key = axes.key(local);
        // The translation column does not include the scale, so the key's translation is just the
        // converted move.
        EXPECT_TRUE(near(key.translation, axes.point(aiVector3D(0.5f, -1, 4)))) << c.up;
        Matrix rotation;
        rotation.rot = key.rotation.toMatrix3();
        const Vector3 turned = rotation.transformDirection(axes.normal(aiVector3D(1, 0, 0)));
        aiMatrix4x4 turn;
        aiMatrix4x4::Rotation(1.5707963f, c.sourceUp, turn);
        // The turn is built without scale, so a match shows the key's rotation carries none.
        EXPECT_TRUE(near(turned, axes.normal(turn * aiVector3D(1, 0, 0)))) << c.up;
    }
}
