// A root node at 44.1 kHz with no spare engines, for the tests of the tree, its reports, its
// host parameters and its content; torn down as the processor does, which frees the host
// parameters the tree listed but never registered.
#pragma once

#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGeneratorEngine.h"
#include "plugin/engine/EngineNode.h"
#include "plugin/params/HostParameters.h"
#include "plugin/params/ParamMapEntry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class RootNodeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::make_unique<EngineNode>(0, 0, -1, &table, &shared, nullptr);
        root->prepare(44100.0, 0);
    }

    void TearDown() override
    {
        std::vector<ParamMapEntry*>* list = root->hostParameters;
        root.reset();
        deleteUnregisteredHostParameters(list);
    }

    CurveTable table;
    std::vector<ShapeGeneratorEngine*> shared;
    std::unique_ptr<EngineNode> root;
};
