/*
 * Drives the XML reading and writing of ShapeGenerator: definitions with short tags or long keys,
 * presets, and the shape library nested in "all_shapes". Elements are parsed from text or built by
 * hand and then read into a generator whose fields are compared. Round trips write a preset, read
 * it into a second generator and write it again. In the stored segments, levels and bends are
 * multiplied by 100000 and x positions by 64, which explains many of the expected numbers. Bad
 * input is expected to end in a default, a value at the edge of its range or a shorter library.
 */
#include "engine/shapes/CurveTable.h"
#include "engine/shapes/ShapeGenerator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
std::unique_ptr<juce::XmlElement> parse(const char* text)
{
    auto e = juce::parseXML(juce::String(text));
    // EXPECT is used because a fatal ASSERT needs a function returning void. After a failed parse
    // the caller therefore still gets a null pointer.
    EXPECT_NE(e, nullptr) << text;
    return e;
}

juce::String toText(const juce::XmlElement& e)
{
    // One line without a header keeps the text down to the element itself, so two saves can be
    // compared as strings.
    return e.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

std::unique_ptr<Shape> shapeOf(std::initializer_list<ShapeSegment> segs)
{
    auto s = std::make_unique<Shape>();
    for (const ShapeSegment& seg : segs)
        s->appendSegment(seg);
    return s;
}

// A library of three shapes whose middle one has no segments.
void fillLibrary(ShapeGenerator& g)
{
    g.clearLibrary();
    // These numbers survive a save unchanged: the levels are multiples of 0.00001 and the x
    // positions are multiples of 1/64.
    auto first = shapeOf(
        {{0.0f, 0.3f, 0.25f, 0.5f, 0.5f, 0.71234f}, {0.5f, 0.71234f, 0.5f, 0.5f, 1.0f, 0.0f}});
    first->ST = 0.125f;
    first->SP = 2.0f;
    first->LI = true;
    g.appendShape(std::move(first));
    g.appendShape(std::make_unique<Shape>());
    g.appendShape(shapeOf({{0.0f, 1.0f, 0.9f, 0.1f, 1.0f, 0.5f}}));
    // The morph tables describe neighbouring shapes, so they are rebuilt once the whole library is
    // in place.
    g.rebuildMorphTables();
}

void expectSameLibrary(const ShapeGenerator& a, const ShapeGenerator& b)
{
    // The size check has to be fatal, because the loop indexes b with the size of a.
    ASSERT_EQ(a.getLibrarySize(), b.getLibrarySize());
    for (int i = 0; i < a.getLibrarySize(); ++i)
        EXPECT_TRUE(
            a.library[static_cast<size_t>(i)]->sameCurve(*b.library[static_cast<size_t>(i)]))
            << "shape " << i;
}
} // namespace

TEST(ShapeGeneratorXml, EmptyElementGivesTheReaderDefaults)
{
    for (bool shortTags : {true, false})
    {
        ShapeGenerator g;
        // A value other than the default shows that reading an empty element resets the field and
        // does not merely leave it alone.
        g.data.SGC_P[3] = 7;
        juce::XmlElement e("SG0");
        g.readDefinitionXml(&e, shortTags);
        EXPECT_EQ(g.data.SG_MODE, 0); // not the reset value 1
        EXPECT_FLOAT_EQ(g.data.SG_GUI_W, 0.1f);
        EXPECT_EQ(g.data.SG_MASTER_GUI_X, -1.0f);
        EXPECT_EQ(g.data.SG_SYNC_BAR_IN_SECOND, 4.0);
        EXPECT_TRUE(g.data.SG_STICK_SECOND_LFO_TO_HOST);
        EXPECT_EQ(g.data.SG_GRID_X, 16);
        EXPECT_EQ(g.data.SG_GRID_Y, 16);
        for (int p : g.data.SGC_P)
            EXPECT_EQ(p, -1);
        EXPECT_EQ(g.data.METAINT, -1);
        // A newly built generator has 0.81 here. An element without the attribute gives 0, so the
        // reader's defaults are not those of the constructor.
        EXPECT_EQ(g.data.SGC_GUI_CURRENT_IN[SGC_RATE], 0.0f);
        EXPECT_FLOAT_EQ(g.data.FFX_PARAM[52], 1.0f); // shown as 0
        EXPECT_EQ(g.getLibrarySize(), 1);            // no "all_shapes": library kept
    }
    ShapeGenerator n;
    // A null element is read like an empty one: the mode becomes 0 here too, not the constructor's
    // 1.
    n.readDefinitionXml(nullptr, true);
    EXPECT_EQ(n.data.SG_MODE, 0);
    EXPECT_EQ(n.data.SG_VPG[VEXO_VPG_PRESET], -1);
}

TEST(ShapeGeneratorXml, ShortTagForms)
{
    // In this form many reals are stored times 100000, so PB='50000' reads as 0.5 and PQ5='70000'
    // as 0.7. Digits after a tag are the array index. Flags also accept words starting with t or
    // y.
    auto e = parse("<SG0 A='1' B='2' C='3' D='4' E='Cutoff' O='1' NG='30000' NH='12000' PN='1' "
                   "H3='2.9' H4='-2.9' PG='2' PA='-1' PB='50000' MA='25000' PQ5='70000' PT4='2' "
                   "K='1' GJ='5' I7='12345' J2='yes' PW0='150000' PX0='3' PY0='t' PU='0'/>");
    ShapeGenerator g;
    g.readDefinitionXml(e.get(), true);
    EXPECT_EQ(g.data.ID_RK, 1);
    EXPECT_EQ(g.data.ID_SG, 4);
    EXPECT_STREQ(g.data.SG_NAME, "Cutoff");
    EXPECT_EQ(g.data.SG_MODE, 1);
    EXPECT_FLOAT_EQ(g.data.SG_MASTER_FINAL_UNIT_HSIZE, 0.3f); // follows "NG" when "NK" is absent
    EXPECT_FLOAT_EQ(g.data.SG_MASTER_FINAL_UNIT_FONT, 0.12f);
    // One attribute, PN, sets two parameters: the value 1 gives 1.0 and 0.341, and the value 2,
    // read at the end of this test, gives 0 for both.
    EXPECT_FLOAT_EQ(g.data.FFX_PARAM[52], 1.0f);
    EXPECT_FLOAT_EQ(g.data.FFX_PARAM[53], 0.341f);
    EXPECT_FLOAT_EQ(g.data.FFX_PARAM[7], 0.12345f);
    EXPECT_EQ(g.data.SG_COLOR[3], 2); // colours are plain reals, truncated
    EXPECT_EQ(g.data.SG_COLOR[4], -2);
    EXPECT_EQ(g.data.SG_SYNC_BAR_IN_SECOND, 2.0);  // not scaled
    EXPECT_EQ(g.data.SG_GUI_POS_CURRENT_IN, 0.0f); // -1 counts as absent
    EXPECT_FLOAT_EQ(g.data.SG_GUI_POS_CURRENT_OUT, 0.5f);
    EXPECT_FLOAT_EQ(g.data.SG_GUI_X, 0.25f);
    EXPECT_FLOAT_EQ(g.data.SGC_GUI_CURRENT_IN[5], 0.7f);
    EXPECT_EQ(g.data.SGC_P[4], 2);
    EXPECT_TRUE(g.data.SG_IS_MASTER);
    EXPECT_EQ(g.data.SG_VPG[VEXO_VPG_PRESET], 5);
    EXPECT_TRUE(g.data.FFX_GROUP[2]);
    EXPECT_FLOAT_EQ(g.data.METAFLOAT, 1.5f);
    EXPECT_EQ(g.data.METAINT, 3);
    EXPECT_TRUE(g.data.METABOOL);
    EXPECT_EQ(g.data.SG_SHAPE_MORPH_MODE, 0);

    // Reading into the same generator again must replace the pair set by the first element, not
    // keep it.
    auto other = parse("<SG0 PN='2'/>");
    g.readDefinitionXml(other.get(), true);
    EXPECT_EQ(g.data.FFX_PARAM[52], 0.0f);
    EXPECT_EQ(g.data.FFX_PARAM[53], 0.0f);
}

TEST(ShapeGeneratorXml, LongKeysOfHandWrittenDefinitions)
{
    // The long form puts the index straight after the key, as in SGC_P4, and after an underscore
    // for the colours. NG is a short tag planted here to show that it is ignored.
    auto e = parse("<SG ID_LV='2' SG_NAME='Rate' SG_MODE='6' SG_GUI_X='0.25' SG_IS_MASTER='true' "
                   "SG_SYNC_BAR_IN_SECOND='1.5' SGC_GUI_CURRENT_IN5='0.7' SGC_P4='2' "
                   "FFX_PARAM3='0.5' SG_COLOR_2='3' METAINT0='4' "
                   "SG_MASTER_FINAL_LABEL_HSIZE='0.4' NG='99999' SG_GUI_SHOWS_AS='2'>"
                   "<all_shapes shape_size='1' HS='5'><SH0 nos='1' SP='0.5'>"
                   "<S0 a='0.0' b='10000.0' e='64.0' f='90000.0'/></SH0></all_shapes></SG>");
    ShapeGenerator g;
    g.readDefinitionXml(e.get(), false);
    EXPECT_EQ(g.data.ID_LV, 2);
    EXPECT_STREQ(g.data.SG_NAME, "Rate");
    EXPECT_EQ(g.data.SG_MODE, 6);
    EXPECT_FLOAT_EQ(g.data.SG_GUI_X, 0.25f); // plain reals in the long form
    EXPECT_TRUE(g.data.SG_IS_MASTER);
    EXPECT_EQ(g.data.SG_SYNC_BAR_IN_SECOND, 1.5);
    EXPECT_FLOAT_EQ(g.data.SGC_GUI_CURRENT_IN[5], 0.7f);
    EXPECT_EQ(g.data.SGC_P[4], 2);
    EXPECT_FLOAT_EQ(g.data.FFX_PARAM[3], 0.5f);
    // The default of this parameter depends on SG_GUI_SHOWS_AS: it is 0 here with 2, but 1 for the
    // empty element, which is shown as 0.
    EXPECT_EQ(g.data.FFX_PARAM[52], 0.0f);
    EXPECT_EQ(g.data.SG_COLOR[2], 3);
    EXPECT_EQ(g.data.SG_VPG[VEXO_VPG_VST], -1); // its long key is no valid XML name
    EXPECT_EQ(g.data.METAINT, 4);
    EXPECT_FLOAT_EQ(g.data.SG_MASTER_FINAL_UNIT_HSIZE, 0.4f); // short tags are not read
    // "shape_size" wins over "HS".
    ASSERT_EQ(g.getLibrarySize(), 1);
    const Shape& s = *g.library[0];
    EXPECT_EQ(s.SP, 0.5f);
    ASSERT_EQ(s.getNumSegments(), 1);
    // Segments keep their scaled form even under long keys: b 10000 is 0.1, e 64 is 1.0 and f
    // 90000 is 0.9. The missing c and d give the straight bend of 0.5.
    EXPECT_EQ(s.segments[0], ShapeSegment(0.0f, 0.1f, 0.5f, 0.5f, 1.0f, 0.9f));
}

TEST(ShapeGeneratorXml, SegmentForm)
{
    juce::XmlElement parent("SH0");
    const std::vector<ShapeSegment> segs = {{0.0f, 0.3f, 0.5f, 0.5f, 1.0f, 1.0f},
                                            {0.5f, 0.2f, 0.25f, 0.75f, 0.75f, 0.0f}};
    // Index 2 is one past the last of the two segments, so the writer reports false.
    EXPECT_FALSE(writeSegmentXml(parent, segs, 2, "S2"));
    ASSERT_TRUE(writeSegmentXml(parent, segs, 0, "S0"));
    ASSERT_TRUE(writeSegmentXml(parent, segs, 1, "S1"));
    const juce::XmlElement* s0 = parent.getChildByName("S0");
    ASSERT_NE(s0, nullptr);
    EXPECT_EQ(s0->getNumAttributes(), 4); // a, b, e, f: a straight bend is left out
    EXPECT_EQ(s0->getStringAttribute("b"), "30000.0");
    EXPECT_EQ(s0->getStringAttribute("e"), "64.0");
    // The bend that was left out comes back as 0.5 and 0.5, so leaving it out loses nothing.
    EXPECT_EQ(readSegmentXml(*s0), segs[0]);
    const juce::XmlElement* s1 = parent.getChildByName("S1");
    // An x of 0.5 is stored as 0.5 * 64 = 32, while the bend of 0.25 below is stored as 0.25 *
    // 100000 = 25000.
    EXPECT_EQ(s1->getStringAttribute("a"), "32.0");
    EXPECT_EQ(s1->getStringAttribute("c"), "25000.0");
    EXPECT_EQ(readSegmentXml(*s1), segs[1]);
}

TEST(ShapeGeneratorXml, ScaledValuesAreRoundedNotFloored)
{
    // Every value read from a file must be written back as the integer it was read from.
    for (int k = 0; k <= 100000; k += 7)
    {
        // Most of these fractions have no exact float, so y times 100000 can land just under k.
        // Cutting off the decimals would then write k - 1, and the value would drift down with
        // each save.
        const float y = static_cast<float>(k / 100000.0);
        juce::XmlElement parent("SH0");
        writeSegmentXml(parent, {{0.0f, y, y, y + 0.1f, 1.0f, y}}, 0, "S0");
        const juce::XmlElement* s = parent.getChildByName("S0");
        ASSERT_EQ(s->getIntAttribute("b"), k) << y;
        ASSERT_EQ(s->getIntAttribute("f"), k) << y;

        ShapeGenerator g;
        g.data.SG_GUI_POS_CURRENT_OUT = y;
        juce::XmlElement pr("PR1");
        g.writePresetXml(pr, false);
        // A position of 0 is the default and its attribute is left out, so there is no written
        // number to compare.
        if (k != 0)
        {
            ASSERT_EQ(pr.getIntAttribute("PB"), k) << y;
        }
    }
}

TEST(ShapeGeneratorXml, PresetRoundTripWithAnEmptyShape)
{
    ShapeGenerator g;
    fillLibrary(g);
    // Times 100000 this is 12345.68, which is rounded to 12346 and so comes back as 0.12346
    // further down.
    g.data.SG_GUI_POS_CURRENT_IN = 0.123456789f; // not a multiple of 1e-5
    g.data.SG_GUI_POS_FOLLOW_OUT = 0.5f;
    g.data.SG_GRID_X = 8;
    g.data.SG_GRID_SNAP = 1;
    g.data.SG_SHAPE_MORPH_MODE = 2;
    g.data.SG_MODE = 6;
    g.data.METAFLOAT = 0.25f;
    g.data.METABOOL = true;
    g.data.METAINT = -1;

    juce::XmlElement first("PR1");
    g.writePresetXml(first, true);
    const juce::XmlElement* shapes = first.getChildByName("all_shapes");
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->getIntAttribute("HS"), 3);
    ASSERT_NE(shapes->getChildByName("SH1"), nullptr); // the empty shape is written too
    EXPECT_EQ(shapes->getChildByName("SH1")->getIntAttribute("nos"), 0);
    EXPECT_FALSE(first.hasAttribute("PB"));
    EXPECT_FALSE(first.hasAttribute("PX0")); // METAINT at its default -1 is left out

    ShapeGenerator r;
    r.data.SG_MODE = 6;
    r.readPresetXml(&first, true);
    expectSameLibrary(g, r);
    EXPECT_EQ(r.library[1]->getNumSegments(), 0);
    EXPECT_EQ(r.data.SG_GRID_X, 8);
    EXPECT_EQ(r.data.SG_GRID_SNAP, 1);
    EXPECT_EQ(r.data.SG_SHAPE_MORPH_MODE, 2);
    EXPECT_FLOAT_EQ(r.data.SG_GUI_POS_FOLLOW_OUT, 0.5f);
    EXPECT_FLOAT_EQ(r.data.SG_GUI_POS_CURRENT_IN, 0.12346f);
    EXPECT_FLOAT_EQ(r.data.METAFLOAT, 0.25f);
    EXPECT_TRUE(r.data.METABOOL);
    // Three shapes have two neighbouring pairs. Reading the preset must leave the morph tables
    // ready for use.
    EXPECT_EQ(r.morphFrom.size(), 2u);

    juce::XmlElement second("PR1");
    r.writePresetXml(second, true);
    ShapeGenerator r2;
    r2.data.SG_MODE = 6;
    r2.readPresetXml(&second, true);
    juce::XmlElement third("PR1");
    r2.writePresetXml(third, true);
    EXPECT_EQ(toText(second), toText(third));
    // The false means that the order of the attributes counts too, so the second save has to
    // repeat the first one's layout as well as its values.
    EXPECT_TRUE(first.isEquivalentTo(&second, false)) << toText(first) << "\n" << toText(second);
}

TEST(ShapeGeneratorXml, ArbitraryValuesSettleAfterOneSave)
{
    ShapeGenerator g;
    g.clearLibrary();
    // Unlike the library above, these values do not fit the stored steps: 0.123456789 becomes
    // 12346 and 0.0000123 becomes 1. Only the first save may change them. Once read back they are
    // already rounded, and the second text must be identical.
    g.appendShape(shapeOf({{0.0f, 0.123456789f, 0.333333f, 0.987654f, 0.41f, 0.7777777f},
                           {0.41f, 0.7777777f, 0.5f, 0.5f, 1.0f, 0.0000123f}}));
    juce::XmlElement first("PR1");
    g.writePresetXml(first, true);
    ShapeGenerator r;
    r.readPresetXml(&first, true);
    juce::XmlElement second("PR1");
    r.writePresetXml(second, true);
    EXPECT_EQ(toText(first), toText(second));
}

TEST(ShapeGeneratorXml, PresetWithoutShapes)
{
    ShapeGenerator g;
    g.data.SG_GRID_X = 5;
    g.data.SG_SHAPE_MORPH_MODE = 0;
    juce::XmlElement pr("PR2");
    g.writePresetXml(pr, false);
    // The fallback of -1 tells a written 0 apart from a missing attribute.
    EXPECT_EQ(pr.getIntAttribute("HS", -1), 0);
    // The grid and the morph mode belong to the shapes, so a preset saved without shapes does not
    // carry them.
    EXPECT_FALSE(pr.hasAttribute("PJ"));
    EXPECT_FALSE(pr.hasAttribute("PU"));
    EXPECT_EQ(pr.getChildByName("all_shapes"), nullptr);

    ShapeGenerator r;
    fillLibrary(r);
    r.data.SG_GRID_X = 9;
    r.data.SG_SHAPE_MORPH_MODE = 2;
    // Emptied on purpose: the size of 2 expected below can then come only from a rebuild during
    // the read, even though the preset holds no shapes.
    r.morphFrom.clear();
    r.readPresetXml(&pr, true);
    // The reader keeps its own 9 and 2. It takes neither the writer's 5 and 0 nor the defaults.
    EXPECT_EQ(r.data.SG_GRID_X, 9);
    EXPECT_EQ(r.data.SG_SHAPE_MORPH_MODE, 2);
    EXPECT_EQ(r.getLibrarySize(), 3);
    EXPECT_EQ(r.morphFrom.size(), 2u); // rebuilt

    // Long keys: "has_shape" defaults to true.
    auto longForm = parse("<PR1 SG_GUI_POS_CURRENT_IN='0.5' SG_GRID_Y='4'/>");
    r.readPresetXml(longForm.get(), false);
    EXPECT_FLOAT_EQ(r.data.SG_GUI_POS_CURRENT_IN, 0.5f);
    EXPECT_EQ(r.data.SG_GRID_Y, 4);
    // With shapes assumed, the grid is read from the element, and the missing SG_GRID_X falls back
    // to 16 in place of the 9 held before.
    EXPECT_EQ(r.data.SG_GRID_X, 16);
    // A null preset changes nothing, unlike a null definition, which sets the defaults.
    r.readPresetXml(nullptr, true);
    EXPECT_EQ(r.data.SG_GRID_Y, 4);
}

TEST(ShapeGeneratorXml, MasterFollowerReadsASingleLine)
{
    ShapeGenerator g;
    fillLibrary(g);
    juce::XmlElement pr("PR1");
    g.writePresetXml(pr, true);
    ShapeGenerator r;
    r.data.SG_IS_CONNECTED_TO_MASTER = true;
    r.data.SG_GUI_SHOWS_AS = 2;
    // While connected to the master and shown as 2, the generator gets one straight rising line in
    // place of the three stored shapes, and the read still counts as complete.
    EXPECT_TRUE(r.readLibraryXml(pr.getChildByName("all_shapes")));
    ASSERT_EQ(r.getLibrarySize(), 1);
    EXPECT_EQ(r.library[0]->segments.at(0), ShapeSegment(0, 0, 0.5f, 0.5f, 1, 1));
    // The connection alone is not enough: shown as 5, the same generator reads all three shapes.
    r.data.SG_GUI_SHOWS_AS = 5;
    EXPECT_TRUE(r.readLibraryXml(pr.getChildByName("all_shapes")));
    EXPECT_EQ(r.getLibrarySize(), 3);
}

TEST(ShapeGeneratorXml, MalformedLibrariesFallBack)
{
    CurveTable table;
    // The flag is the expected return value, true when the announced number of shapes was read. A
    // shorter library is kept even when it is false.
    struct Case
    {
        const char* xml;
        int shapes;
        bool complete;
    };
    const Case cases[] = {
        // SH1 missing: reading stops there.
        {"<all_shapes HS='3'><SH0 nos='0'/><SH2 nos='0'/></all_shapes>", 1, false},
        // S1 missing: that shape is dropped, the next one is still read.
        {"<all_shapes HS='2'><SH0 nos='2'><S0/></SH0><SH1><S0 b='x' c='1e9' d='-7'/></SH1>"
         "</all_shapes>",
         1, false},
        {"<all_shapes HS='0'/>", 0, true},
        {"<all_shapes/>", 0, true},
        {"<all_shapes HS='2000000000'><SH0 nos='-4'/></all_shapes>", 1, false},
        {"<all_shapes HS='abc'><SH0/></all_shapes>", 0, true},
    };
    for (const Case& c : cases)
    {
        auto e = parse(c.xml);
        ShapeGenerator g;
        EXPECT_EQ(g.readLibraryXml(e.get()), c.complete) << c.xml;
        EXPECT_EQ(g.getLibrarySize(), c.shapes) << c.xml;
        g.rebuildMorphTables();
        // Both ends and the middle of the morph range are tried on each damaged library, including
        // the empty ones, where a default line stands in.
        for (float m : {0.0f, 0.5f, 1.0f})
        {
            g.data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = m;
            bool changed = false;
            Shape& s = g.getCurrentShape(changed, false);
            for (float x : {0.0f, 0.3f, 1.0f})
                EXPECT_TRUE(std::isfinite(s.valueAt(x, table))) << c.xml;
        }
        // The library written back counts what it holds.
        juce::XmlElement pr("PR1");
        g.writePresetXml(pr, true);
        // The count comes from the shapes actually held, so the wrong HS of the input is not
        // passed on.
        EXPECT_EQ(pr.getChildByName("all_shapes")->getIntAttribute("HS"), c.shapes);
    }
    ShapeGenerator g;
    // With no element to read, the result is false and the generator's initial shape stays in the
    // library.
    EXPECT_FALSE(g.readLibraryXml(nullptr));
    EXPECT_EQ(g.getLibrarySize(), 1);
    EXPECT_EQ(readShapeXml(nullptr), nullptr);

    // Junk attribute values take the integer reader's forms without a crash.
    auto junk = parse("<SG O='two' PJ='7.9' E='' PA='x' H0='nan'/>");
    g.readDefinitionXml(junk.get(), true);
    EXPECT_EQ(g.data.SG_MODE, 0);
    // The text 7.9 is read as an integer up to the decimal point, while a word such as "two" reads
    // as 0.
    EXPECT_EQ(g.data.SG_GRID_X, 7);
}

// What a file, a preset or a host state holds stays within what the engine can take: every
// segment coordinate inside [0, 1] (a gain of 10^4 or a NaN would reach the host's bus through a
// waveshaper), no shape too long to match against its neighbour in reasonable time, no more
// library shapes than the editor shows, and positions the host can take as parameter values.
TEST(ShapeGeneratorXml, OutsideValuesStayInsideWhatTheEngineTakes)
{
    struct SegmentCase
    {
        const char* xml;
        ShapeSegment want;
    };
    const SegmentCase segments[] = {
        {"<S0 b='1000000000' f='-5'/>", {0.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f}},
        {"<S0 a='nan' b='nan' c='inf' d='-inf' e='1e300' f='nan'/>",
         {0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}},
        {"<S0 a='-64' c='1e9' d='-7' e='32'/>", {0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f}},
    };
    for (const SegmentCase& c : segments)
    {
        const ShapeSegment got = readSegmentXml(*parse(c.xml));
        // Comparing the six numbers as vectors makes a failure print all the coordinates at once.
        EXPECT_EQ(std::vector<float>({got.x0, got.y0, got.cx, got.cy, got.x1, got.y1}),
                  std::vector<float>({c.want.x0, c.want.y0, c.want.cx, c.want.cy, c.want.x1,
                                      c.want.y1}))
            << c.xml;
    }

    const auto shapeOfSegments = [](int n)
    {
        juce::XmlElement sh("SH0");
        sh.setAttribute("nos", n);
        // The segments carry no attributes, since defaults are enough when only their number
        // matters.
        for (int i = 0; i < n; ++i)
            sh.createNewChildElement("S" + juce::String(i));
        return readShapeXml(&sh);
    };
    ASSERT_NE(shapeOfSegments(kMaxShapeSegments), nullptr);
    EXPECT_EQ(shapeOfSegments(kMaxShapeSegments)->getNumSegments(), kMaxShapeSegments);
    // One segment too many rejects the whole shape. It is not cut down to the limit, which would
    // leave a curve that ends early.
    EXPECT_EQ(shapeOfSegments(kMaxShapeSegments + 1), nullptr);
    // Offset and speed are floats: a double beyond their range is as much no number as NaN.
    struct TimingCase
    {
        const char* st;
        const char* sp;
        float wantSt, wantSp;
    };
    // The largest float is about 3.4e38, so 1e39 falls back to the default of 0 for ST and 1 for
    // SP. A speed of 3e38 still fits and is kept as it is.
    const TimingCase timings[] = {
        {"nan", "inf", 0.0f, 1.0f},
        {"1e39", "1e39", 0.0f, 1.0f},
        {"-1e39", "-1e300", 0.0f, 1.0f},
        {"0.25", "3e38", 0.25f, 3e38f},
    };
    for (const TimingCase& c : timings)
    {
        juce::XmlElement sh("SH0");
        sh.setAttribute("nos", 1);
        sh.setAttribute("ST", c.st);
        sh.setAttribute("SP", c.sp);
        sh.createNewChildElement("S0");
        const auto timed = readShapeXml(&sh);
        ASSERT_NE(timed, nullptr);
        EXPECT_EQ(timed->ST, c.wantSt) << c.st;
        EXPECT_EQ(timed->SP, c.wantSp) << c.sp;
    }
    // So are the scaled values a definition holds in its long keys.
    ShapeGenerator defined;
    auto definition = parse("<SG SG_GUI_W='1e39' FFX_PARAM3='-1e39' SGC_GUI_FOLLOW_OUT15='1e39'/>");
    defined.readDefinitionXml(definition.get(), false);
    // Each field falls back to its own default, which is 0.1 for the width and 0 for the other
    // two.
    EXPECT_EQ(defined.data.SG_GUI_W, 0.1f);
    EXPECT_EQ(defined.data.FFX_PARAM[3], 0.0f);
    EXPECT_EQ(defined.data.SGC_GUI_FOLLOW_OUT[15], 0.0f);

    juce::XmlElement all("all_shapes");
    all.setAttribute("HS", 12);
    for (int k = 0; k < 12; ++k)
        all.createNewChildElement("SH" + juce::String(k))->setAttribute("nos", 0);
    ShapeGenerator::ShapeList library;
    // Stopping at the library limit still counts as a complete read. The twelve shapes are all
    // present, so false would wrongly suggest a damaged file.
    EXPECT_TRUE(ShapeGenerator::readLibraryShapes(all, library));
    EXPECT_EQ(library.size(), size_t(ShapeGenerator::kMaxLibraryShapes));

    auto shortForm = parse("<PR PA='250000' PB='-3' PC='50000'/>");
    const auto read = ShapeGenerator::readPresetValues(*shortForm, true);
    // The stored 250000 stands for 2.5 and is held at 1, the -3 is raised to 0, and 50000 is an
    // ordinary 0.5.
    EXPECT_EQ(read->posIn, 1.0f);
    EXPECT_EQ(read->posOut, 0.0f);
    EXPECT_EQ(read->posFollow, 0.5f);
    auto longForm = parse("<PR SG_GUI_POS_CURRENT_IN='nan'/>");
    EXPECT_EQ(ShapeGenerator::readPresetValues(*longForm, false)->posIn, 0.0f);
}

TEST(ShapeGeneratorXml, LongTextsAreCut)
{
    juce::String name;
    // Seventy characters of two bytes make 140 bytes, more than the name can hold. The limit of
    // 127 bytes is odd and so falls inside the 64th character.
    for (int i = 0; i < 70; ++i)
        name += juce::String::fromUTF8("\xc3\xa9"); // two bytes each
    juce::XmlElement e("SG0");
    e.setAttribute("E", name);
    ShapeGenerator g;
    g.readDefinitionXml(&e, true);
    const size_t n = std::strlen(g.data.SG_NAME);
    EXPECT_EQ(n, 126u); // 63 whole characters, not 127 bytes with half a character
    // The length alone would not reveal a broken character, so the remaining bytes are also
    // checked as UTF-8.
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(g.data.SG_NAME, static_cast<int>(n)));
}
