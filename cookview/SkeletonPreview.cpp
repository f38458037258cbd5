/*
 * Turns a skeleton into one preview panel: a point at each joint's posed position and a line from
 * each parent joint to its child, captioned with the bone count.
 */
#include "cookview/Previews.h"

#include "cookview/SkeletonPose.h"

PreviewScene skeletonPreview(std::span<const SkeletonFileBone> bones)
{
    const std::vector<Matrix4> world = skeletonWorldMatrices(bones);
    PreviewPanel panel;
    for (size_t i = 0; i < bones.size(); ++i)
    {
        panel.points.push_back(matrixPosition(world[i]));
        // This is the same test skeletonWorldMatrices uses. A bone whose parent index is not below
        // its own is a root and gets a point but no line.
        if (bones[i].parent < i)
            panel.lines.push_back({matrixPosition(world[bones[i].parent]), matrixPosition(world[i]), 0x7FD4FF});
    }
    panel.caption = std::to_string(bones.size()) + " BONES";
    PreviewScene scene;
    scene.panels.push_back(std::move(panel));
    return scene;
}
