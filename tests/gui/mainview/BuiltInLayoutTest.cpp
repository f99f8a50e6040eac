// The built-in chain as the main view lays it out, at the editor's own aspect: a press at the
// centre of every control reaches that control (a knob's drag moves the host parameter of its
// name, the FREEZE switch its own, a panel selects its generator), no two controls' hit areas
// overlap, and every control has display parameters and colours of its own.

#include "tests/gui/mainview/MainViewTestRig.h"

#include "engine/shapes/ShapeGenerator.h"
#include "plugin/commands/CommandIds.h"
#include "plugin/engine/EngineNode.h"

#include <cmath>
#include <set>

namespace
{
using namespace mainviewtest;

// The editor's main view is six and a half times as wide as high.
constexpr int layoutW = 1300;
constexpr int layoutH = 200;
// A knob takes presses inside the disc of 0.3 of its width around its centre; the other
// controls inside their rectangles.
constexpr float knobHitRadius = 0.3f;

bool isControl(const NodeViewState& e)
{
    const int k = e.viewKind;
    return e.level >= 0 && e.displayFlag != 0 &&
           !juce::String(e.finalLabel).containsIgnoreCase(":NOEDIT:") &&
           (k == DisplayElements::kindKnob || k == DisplayElements::kindSwitch ||
            k == DisplayElements::kindShape || k == DisplayElements::kindMorphShape ||
            k == DisplayElements::kindOtherShape);
}

// "+FREEZE MIX::..." is FREEZE MIX.
juce::String hostNameOf(const NodeViewState& e)
{
    return juce::String(e.finalLabel)
        .upToFirstOccurrenceOf(":", false, false)
        .trimCharactersAtStart("+");
}

// A hit area in view pixels: a disc (knobs) or a rectangle.
struct HitArea
{
    bool disc;
    juce::Rectangle<float> box; // the rectangle, or the disc's bounding square
    juce::Point<float> centre() const { return box.getCentre(); }
    float radius() const { return box.getWidth() * 0.5f; }
};

HitArea hitAreaOf(const NodeViewState& e)
{
    const juce::Rectangle<float> r(e.x * layoutW, e.y * layoutH, e.w * layoutW, e.h * layoutH);
    if (e.viewKind != DisplayElements::kindKnob)
        return {false, r};
    const float radius = knobHitRadius * e.w * layoutW;
    return {true, juce::Rectangle<float>(2 * radius, 2 * radius).withCentre(r.getCentre())};
}

bool overlap(const HitArea& a, const HitArea& b)
{
    if (a.disc && b.disc)
        return a.centre().getDistanceFrom(b.centre()) < a.radius() + b.radius();
    if (!a.disc && !b.disc)
        return a.box.intersects(b.box);
    const HitArea& d = a.disc ? a : b;
    const HitArea& r = a.disc ? b : a;
    const juce::Point<float> c = d.centre();
    const juce::Point<float> nearest(juce::jlimit(r.box.getX(), r.box.getRight(), c.x),
                                     juce::jlimit(r.box.getY(), r.box.getBottom(), c.y));
    return nearest.getDistanceFrom(c) < d.radius();
}

class BuiltInLayout : public Rig
{
protected:
    BuiltInLayout()
    {
        view->setBounds(0, 0, layoutW, layoutH);
        for (ShapeGenerator* g : *processor.root->listedGenerators)
        {
            auto* v = new NodeViewState();
            v->fill(g, processor.root->lockProportion);
            add(v);
            generators.push_back(g);
        }
        install();
    }

    // What element i would draw with if the definition gave it no display attributes: a
    // generator that shows the same way, read from an element without them.
    std::unique_ptr<NodeViewState> undressed(int i) const
    {
        const ShapeGeneratorData& d = generators[size_t(i)]->data;
        juce::XmlElement bare("SG");
        bare.setAttribute("SG_MODE", d.SG_MODE);
        bare.setAttribute("SG_GUI_SHOWS_AS", d.SG_GUI_SHOWS_AS);
        bare.setAttribute("SG_GUI_SHOWS_IS", d.SG_GUI_SHOWS_IS);
        bare.setAttribute("SG_GUI_SHOWS_AS_FORCED", d.SG_GUI_SHOWS_AS_FORCED);
        ShapeGenerator g;
        g.reset();
        g.readDefinitionXml(&bare, false);
        auto v = std::make_unique<NodeViewState>();
        v->fill(&g, 1.0f);
        return v;
    }
    std::vector<ShapeGenerator*> generators;

    // The index of the host parameter named so, -1 when none.
    int parameterNamed(const juce::String& name)
    {
        const auto& params = processor.getParameters();
        for (int i = 0; i < params.size(); ++i)
            if (params[i]->getName(128) == name)
                return i;
        return -1;
    }
    // The parameters whose value the host saw change since the log was cleared.
    std::set<int> moved() const
    {
        std::set<int> s;
        for (const auto& e : host.events)
            if (e.what == 'v')
                s.insert(e.parameter);
        return s;
    }
    juce::Point<float> centreInView(const NodeViewState& e) const
    {
        return {(e.x + 0.5f * e.w) * layoutW, (e.y + 0.5f * e.h) * layoutH};
    }
};
} // namespace

TEST_F(BuiltInLayout, APressAtEachControlsCentreReachesThatControl)
{
    int knobs = 0, switches = 0, panels = 0;
    for (int i = 0; i < view->elements().size(); ++i)
    {
        NodeViewState& e = element(i);
        if (!isControl(e))
            continue;
        const juce::Point<float> at = centreInView(e);
        const juce::String name = hostNameOf(e);
        host.events.clear();
        commandIds();
        if (e.viewKind == DisplayElements::kindKnob || e.viewKind == DisplayElements::kindSwitch)
        {
            const int p = parameterNamed(name);
            ASSERT_GE(p, 0) << name;
            press(at);
            if (e.viewKind == DisplayElements::kindKnob)
            {
                drag(at, 20.0f); // every built-in knob starts above its minimum
                release(at, 20.0f);
                ++knobs;
            }
            else
            {
                release(at, 0.0f);
                press(at); // back off: FREEZE latches
                release(at, 0.0f);
                ++switches;
            }
            EXPECT_EQ(moved(), std::set<int>{p}) << name;
        }
        else
        {
            press(at);
            CommandBatch b;
            takeCommands(b);
            ASSERT_EQ(b.size(), 1u) << e.finalLabel;
            EXPECT_EQ(b[0]->id, CommandId::select) << e.finalLabel;
            EXPECT_EQ(b[0]->address, (GeneratorAddress{0, e.level, 0, e.number})) << e.finalLabel;
            discardUnseenBatch(b);
            EXPECT_TRUE(moved().empty()) << e.finalLabel;
            ++panels;
        }
        posted();
    }
    EXPECT_EQ(knobs, 6);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(panels, 2);
}

TEST_F(BuiltInLayout, NoTwoControlsShareAPixelAndEachHasItsOwnLook)
{
    std::vector<int> controls;
    for (int i = 0; i < view->elements().size(); ++i)
        if (isControl(element(i)))
            controls.push_back(i);
    ASSERT_EQ(controls.size(), 9u);
    for (size_t a = 0; a < controls.size(); ++a)
    {
        const NodeViewState& e = element(controls[a]);
        for (size_t b = a + 1; b < controls.size(); ++b)
            EXPECT_FALSE(overlap(hitAreaOf(e), hitAreaOf(element(controls[b]))))
                << e.finalLabel << " and " << element(controls[b]).finalLabel;

        const auto defaults = undressed(controls[a]);
        bool ownParameter = false, colour = false;
        for (int k = 0; k < kGeneratorDisplayParams; ++k)
            ownParameter = ownParameter || e.parameters[k] != defaults->parameters[k];
        for (const auto& c : e.colours)
            colour = colour || c[3] > 0.0f;
        EXPECT_TRUE(ownParameter) << e.finalLabel << " draws with the default parameters";
        EXPECT_TRUE(colour) << e.finalLabel << " has no colour";
    }
}
