// A processor driven the way the editor drives it: command records pushed into the inbound ring,
// one exchange, replies read from the outbound ring.
#pragma once

#include "plugin/VexoAudioProcessor.h"

#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"
#include "plugin/engine/NodeViewState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace commandtest
{

// Replies a block posts on its own, whatever the editor sent.
inline bool periodic(int32_t id)
{
    switch (id)
    {
    case ReplyId::inputMeter:
    case ReplyId::outputMeter:
    case ReplyId::valueReport:
    case ReplyId::generatorDisplay:
    case ReplyId::spectrum:
    case ReplyId::tick:
    case ReplyId::parameterText:
        return true;
    default:
        return false;
    }
}

struct Reply
{
    int32_t id;
    GeneratorAddress address;
    int32_t int0;
    int32_t int1;
    float value0;
    std::string text;
    int shapes = 0; // library size of a carried generator copy
    int mark = -1;  // mark of a carried library shape
};

class CommandFixture : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    VexoAudioProcessor processor;

    CommandFixture()
    {
        processor.commandExchange().editorOpened();
        exchange(); // what construction left queued
        drain();
    }
    ~CommandFixture() override
    {
        drain();
        processor.commandExchange().editorClosed();
    }

    EngineNode& root() { return *processor.root; }

    static GeneratorAddress addressOf(const ShapeGenerator& g)
    {
        return {g.data.ID_RK, g.data.ID_LV, g.data.ID_FX, g.data.ID_SG};
    }

    // A structure generator of the built-in tree, its library made of `shapes` shapes whose
    // first segment ends at k / 16 for shape k, so that their order can be read back.
    ShapeGenerator& generatorWithLibrary(int shapes, int which = 0)
    {
        ShapeGenerator& g = *(*root().structureGenerators)[size_t(which)];
        g.clearLibrary();
        for (int k = 0; k < shapes; ++k)
            g.appendShape(marked(k));
        g.rebuildMorphTables();
        g.data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 0.0f;
        return g;
    }

    static std::unique_ptr<Shape> marked(int k)
    {
        auto s = std::make_unique<Shape>(Shape::makeDefault());
        s->segments.front().y1 = float(k) / 16.0f;
        return s;
    }

    static int markOf(const Shape& s) { return int(s.segments.front().y1 * 16.0f + 0.5f); }

    static std::vector<int> marks(const ShapeGenerator& g)
    {
        std::vector<int> out;
        for (const auto& s : g.library)
            out.push_back(markOf(*s));
        return out;
    }

    static void* shapePayload(std::unique_ptr<Shape> s)
    {
        return payloadObject(new ShapePayload(std::move(s)));
    }

    // A generator copy as 1026 carries it, with `shapes` library shapes marked 4, 5, ...
    static void* generatorCopy(int shapes)
    {
        auto g = std::make_unique<ShapeGenerator>();
        g->reset();
        g->clearLibrary();
        for (int k = 0; k < shapes; ++k)
            g->appendShape(marked(k + 4));
        return payloadObject(new GeneratorPayload(std::move(g)));
    }

    PostedCommand* send(int32_t id, GeneratorAddress a = GeneratorAddress::zero(), int32_t int0 = 0,
                        int32_t int1 = 0, float value0 = 0.0f, void* object = nullptr,
                        const char* text = nullptr)
    {
        auto* r = new PostedCommand();
        r->kind = 1;
        r->id = id;
        r->address = a;
        r->ints[0] = int0;
        r->ints[1] = int1;
        r->values[0] = value0;
        r->object = object;
        r->block = text != nullptr ? makeTextBlock(text) : nullptr;
        EXPECT_TRUE(processor.fromEditor().push(r));
        return r;
    }

    // One exchange as a block runs it (with no audio running the message thread may run it),
    // then the message thread's part of what was handed to it.
    void exchange()
    {
        {
            MessageScope scope(processor.commandExchange().gate());
            processor.commandExchange().exchangeCommands(false);
        }
        processor.serviceEditorCommands();
        processor.finishEngineWork();
    }

    // The replies in the outbound ring, the periodic ones left out; all are freed.
    std::vector<Reply> drain()
    {
        std::vector<Reply> out;
        PostedCommand* r = nullptr;
        while (processor.toEditor().pop(r))
        {
            if (r == nullptr)
                continue;
            if (!periodic(r->id))
            {
                Reply reply{r->id, r->address, r->ints[0], r->ints[1], r->values[0], {}};
                if (r->block != nullptr)
                    reply.text = r->block;
                if (auto* g = dynamic_cast<GeneratorPayload*>(recordPayloadOf(
                        r->id == ReplyId::generatorState || r->id == ReplyId::generatorCopy
                            ? r->object
                            : nullptr)))
                    reply.shapes = g->generator->getLibrarySize();
                if (r->id == ReplyId::libraryShape)
                    if (auto* s = dynamic_cast<ShapePayload*>(recordPayloadOf(r->object)))
                        reply.mark = markOf(*s->shape);
                out.push_back(reply);
            }
            discardUnseenCommand(r);
        }
        return out;
    }

    static std::vector<int32_t> idsOf(const std::vector<Reply>& replies)
    {
        std::vector<int32_t> ids;
        for (const Reply& r : replies)
            ids.push_back(r.id);
        return ids;
    }

    std::vector<int32_t> replyIds() { return idsOf(drain()); }
};

} // namespace commandtest
