#pragma once

// Test scenes go through the scene file and the scene reader, as in a real run.

#include "scene/MaterialLibrary.h"
#include "scene/SceneFileWriter.h"
#include "scene/SceneParse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Writes the scene file at scenePath with an empty material file beside it and loads it.
inline std::unique_ptr<SceneParse> loadScene(const SceneFileWriter& writer, const std::string& scenePath)
{
    EXPECT_TRUE(writer.write(scenePath));
    EXPECT_TRUE(MaterialFileWriter().write(materialFileName(scenePath)));
    auto reader = std::make_unique<SceneParse>();
    EXPECT_EQ(reader->parseFile(scenePath), 0);
    return reader;
}
