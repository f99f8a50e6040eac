/*
 * Turns a generator's settings, shape library and segments into XML and back. Keys come in two
 * spellings, long names holding plain reals and short tags holding scaled integers, and one reader
 * class chooses between them. A definition is read straight into the generator's data and library.
 * A preset goes in two stages: everything is first parsed and allocated into a separate record,
 * then swapped into the generator without allocating. On both routes the morph tables are derived
 * from the library, so they are rebuilt after its shapes are in place.
 */
#include "engine/shapes/ShapeGenerator.h"

#include "dsp/framework/fstb/txt/Utf8.h"
#include "engine/io/BoundedReader.h"
#include "engine/io/OutsideNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Scaled reals travel as integers times 10^5.
constexpr int kScaleDecimals = 5;
// Must stay equal to 10 to the power kScaleDecimals: values written with one are read back with
// the other. 0.341 travels as 34100.
constexpr double kScale = 100000.0;

juce::String indexed(const char* prefix, int i)
{
    return juce::String(prefix) + juce::String(i);
}

using outside_numbers::finiteOr;

// Converting a double outside the int range is undefined in C++, so both ends are saturated before
// the cast. Inside the range the fraction is cut off towards zero; callers that want rounding do
// it first.
int toIntSaturated(double v)
{
    // True for NaN alone, which differs from itself and would slip through both range tests below.
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The preset form of a scaled value: rounded to the nearest integer.
int scaledToInt(float v)
{
    // The product is formed in double and halves go upwards, for negatives too: -2.5 becomes -2. A
    // float 0.341 gives about 34100.001 and is stored as 34100.
    return toIntSaturated(std::floor(static_cast<double>(v) * kScale + 0.5));
}

// The segment form: single-precision product, rounded, so that reading and writing again
// gives the same integer.
double scaledSegmentValue(float v)
{
    // For values from 0 to 1 the product is at most 100000, where neighbouring floats lie less
    // than 0.01 apart. The error of dividing by 100000 on reading therefore stays far below the
    // 0.5 that would change the integer.
    return static_cast<double>(std::floor(v * 100000.0f + 0.5f));
}

// Whole UTF-8 characters only: a multi-byte character is never cut in two.
void copyText(char (&out)[kGeneratorTextSize], const juce::String& text)
{
    fstb::txt::utf8StrCpy(out, text.toRawUTF8(), kGeneratorTextSize);
}

// Reads the generator element's keys from one key set.
class KeyReader
{
public:
    // Keeps a plain pointer, so the element must outlive the reader. A null element is allowed:
    // numbers and flags then give their defaults, colours 0 and texts an empty string. The getters
    // take the short tag first and the long key second.
    KeyReader(const juce::XmlElement* e, bool shortTags) : element(e), shortForm(shortTags) {}

    // Returns a reference to one of its arguments. When these are temporaries made from literals,
    // the result is valid just until the end of the calling expression.
    const juce::String& pick(const juce::String& shortTag, const juce::String& longKey) const
    {
        return shortForm ? shortTag : longKey;
    }

    int integer(const juce::String& s, const juce::String& l, int def) const
    {
        return element ? element->getIntAttribute(pick(s, l), def) : def;
    }
    bool boolean(const juce::String& s, const juce::String& l, bool def) const
    {
        return element ? element->getBoolAttribute(pick(s, l), def) : def;
    }
    double real(const juce::String& s, const juce::String& l, double def) const
    {
        return element ? finiteOr(element->getDoubleAttribute(pick(s, l), def), def) : def;
    }
    float scaled(const juce::String& s, const juce::String& l, double def) const
    {
        // The called function takes the long key before the short tag, the reverse of the order
        // used in this class.
        return outside_numbers::floatOr(
            readScaledDoubleAttribute(shortForm, element, l, s, def, kScaleDecimals),
            static_cast<float>(def));
    }
    int colour(const juce::String& s, const juce::String& l) const
    {
        if (element == nullptr || !element->hasAttribute(pick(s, l)))
            return 0;
        // Read as a double, so that a number beyond the int range saturates: 4294967295 becomes
        // 2147483647.
        return toIntSaturated(std::trunc(element->getDoubleAttribute(pick(s, l), 0.0)));
    }
    void text(const juce::String& s, const juce::String& l, char (&out)[kGeneratorTextSize]) const
    {
        copyText(out, element ? element->getStringAttribute(pick(s, l)) : juce::String());
    }

private:
    const juce::XmlElement* element;
    bool shortForm;
};
} // namespace

// The two spellings differ in scale as well as in name. With five decimals, a long key holding
// 0.341 and a short tag holding 34100 give the same value.
double readScaledDoubleAttribute(bool shortTags, const juce::XmlElement* element,
                                 const juce::String& longKey, const juce::String& shortTag,
                                 double defaultValue, int decimals)
{
    if (element == nullptr)
        return defaultValue;
    if (!shortTags)
        return element->getDoubleAttribute(longKey, defaultValue);
    // Without decimals there is no scaling, so the short tag holds the real itself.
    if (decimals < 1)
        return element->getDoubleAttribute(shortTag, defaultValue);
    // -1 doubles as the mark for an absent tag. A stored -1, which would be -0.00001 at five
    // decimals, thus reads as the default, while a real -1.0 is stored as -100000 and is not
    // affected.
    const int n = element->getIntAttribute(shortTag, -1);
    if (n == -1)
        return defaultValue;
    return static_cast<double>(n) / std::pow(10.0, decimals);
}

// Every setting read here is overwritten, with its default where the attribute is absent. A null
// element therefore resets these settings but leaves the library as it is.
void ShapeGenerator::readDefinitionXml(const juce::XmlElement* element, bool shortTags)
{
    const KeyReader r(element, shortTags);
    ShapeGeneratorData& d = data;

    d.ID_RK = r.integer("A", "ID_RK", 0);
    d.ID_LV = r.integer("B", "ID_LV", 0);
    d.ID_FX = r.integer("C", "ID_FX", 0);
    d.ID_SG = r.integer("D", "ID_SG", 0);
    r.text("E", "SG_NAME", d.SG_NAME);
    r.text("F", "SG_FINAL_LABEL", d.SG_FINAL_LABEL);
    d.SG_VPG[VEXO_VPG_VST] = r.integer("GI", "SG_VPG[VEXO_VPG_VST]", -1);
    d.SG_VPG[VEXO_VPG_PRESET] = r.integer("GJ", "SG_VPG[VEXO_VPG_PRESET]", -1);
    d.SG_VPG[VEXO_VPG_GROUP] = r.integer("GJM", "SG_VPG[VEXO_VPG_GROUP]", -1);
    d.SG_VPG[VEXO_VPG_LOCK] = r.integer("GJN", "SG_VPG[VEXO_VPG_LOCK]", -1);
    d.CONNECTED_TO_PARENT_SG = r.integer("GA", "CONNECTED_TO_PARENT_SG", -1);
    d.CONNECTED_TO_PARENT_LV = r.integer("GB", "CONNECTED_TO_PARENT_LV", -1);
    d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = r.integer("GC", "CONNECTED_TO_CHILD_GUI_FOLLOW_SG", -1);
    d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = r.integer("GD", "CONNECTED_TO_CHILD_GUI_FOLLOW_LV", -1);
    d.CONNECTED_TO_CHILD_FX_LABEL_LV = r.integer("GE", "CONNECTED_TO_CHILD_FX_LABEL_LV", -1);
    d.CONNECTED_TO_CHILD_FX_LABEL_FX = r.integer("GF", "CONNECTED_TO_CHILD_FX_LABEL_FX", -1);
    d.CONNECTED_TO_CHILD_FX_LABEL_SG = r.integer("GG", "CONNECTED_TO_CHILD_FX_LABEL_SG", -1);
    d.SG_COLOR_DEFAULT = r.integer("GH", "SG_COLOR_DEFAULT", 0);
    d.SG_IS_MASTER = r.boolean("K", "SG_IS_MASTER", false);
    // Not an attribute: the kind is derived from the library, which may be replaced below, so the
    // remembered one is dropped.
    d.staticKind = -1;
    // Needed before the library is read, because readLibraryXml uses this flag together with
    // SG_GUI_SHOWS_AS to decide whether the element's shapes are taken at all.
    d.SG_IS_CONNECTED_TO_MASTER = r.boolean("L", "SG_IS_CONNECTED_TO_MASTER", false);
    d.SG_GENERATES_VEXO_TRIGS = r.boolean("LS", "SG_GENERATES_VEXO_TRIGS", false);

    d.SG_GUI_X = r.scaled("MA", "SG_GUI_X", 0.0);
    d.SG_GUI_Y = r.scaled("MB", "SG_GUI_Y", 0.0);
    d.SG_GUI_W = r.scaled("MC", "SG_GUI_W", 0.1);
    d.SG_GUI_H = r.scaled("MD", "SG_GUI_H", 1.0);
    d.SG_MASTER_GUI_X = r.scaled("NA", "SG_MASTER_GUI_X", -1.0);
    d.SG_MASTER_GUI_Y = r.scaled("NB", "SG_MASTER_GUI_Y", 0.0);
    d.SG_MASTER_GUI_W = r.scaled("NC", "SG_MASTER_GUI_W", 0.1);
    d.SG_MASTER_GUI_H = r.scaled("ND", "SG_MASTER_GUI_H", 1.0);
    d.SG_MASTER_FINAL_LABEL_X = r.scaled("NE", "SG_MASTER_FINAL_LABEL_X", 0.5);
    d.SG_MASTER_FINAL_LABEL_Y = r.scaled("NF", "SG_MASTER_FINAL_LABEL_Y", 0.5);
    d.SG_MASTER_FINAL_LABEL_HSIZE = r.scaled("NG", "SG_MASTER_FINAL_LABEL_HSIZE", 0.25);
    d.SG_MASTER_FINAL_LABEL_FONT = r.scaled("NH", "SG_MASTER_FINAL_LABEL_FONT", 0.0);
    d.SG_MASTER_FINAL_UNIT_X = r.scaled("NI", "SG_MASTER_FINAL_UNIT_X", 0.5);
    d.SG_MASTER_FINAL_UNIT_Y = r.scaled("NJ", "SG_MASTER_FINAL_UNIT_Y", 0.5);
    // Falls back on the label's height, which must have been read already: with NG at 30000 and no
    // NK, both heights are 0.3. The font below follows the label in the same way.
    d.SG_MASTER_FINAL_UNIT_HSIZE =
        r.scaled("NK", "SG_MASTER_FINAL_UNIT_HSIZE", d.SG_MASTER_FINAL_LABEL_HSIZE);
    d.SG_MASTER_FINAL_UNIT_FONT =
        r.scaled("NL", "SG_MASTER_FINAL_UNIT_FONT", d.SG_MASTER_FINAL_LABEL_FONT);

    d.SG_MODE = r.integer("O", "SG_MODE", 0);
    d.SG_GUI_POS_CURRENT_IN = r.scaled("PA", "SG_GUI_POS_CURRENT_IN", 0.0);
    d.SG_GUI_POS_CURRENT_OUT = r.scaled("PB", "SG_GUI_POS_CURRENT_OUT", 0.0);
    d.SG_GUI_POS_FOLLOW_OUT = r.scaled("PC", "SG_GUI_POS_FOLLOW_OUT", 0.0);
    d.SG_GUI_POS_DEFAULT = r.scaled("PD", "SG_GUI_POS_DEFAULT", 0.0);
    d.SG_SYNC = r.integer("PE", "SG_SYNC", 0);
    d.SG_SYNC_PARENT = r.integer("PF", "SG_SYNC_PARENT", 0);
    d.SG_SYNC_BAR_IN_SECOND = r.real("PG", "SG_SYNC_BAR_IN_SECOND", 4.0);
    d.SG_STICK_SECOND_LFO_TO_HOST = r.boolean("PH", "SG_STICK_SECOND_LFO_TO_HOST", true);
    d.SG_GRID_XY_LINK = r.integer("PI", "SG_GRID_XY_LINK", 1);
    d.SG_GRID_X = r.integer("PJ", "SG_GRID_X", 16);
    d.SG_GRID_Y = r.integer("PK", "SG_GRID_Y", 16);
    d.SG_GRID_SNAP = r.integer("PL", "SG_GRID_SNAP", 0);
    d.SG_PENCIL_MODE = r.integer("PM", "SG_PENCIL_MODE", 0);
    // Has to be known before the display parameters, whose defaults depend on it, and before the
    // library.
    d.SG_GUI_SHOWS_AS = r.integer("PN", "SG_GUI_SHOWS_AS", 0);
    d.SG_GUI_SHOWS_IS = r.integer("PO", "SG_GUI_SHOWS_IS", 0);
    d.SG_GUI_SHOWS_AS_FORCED = r.integer("PP", "SG_GUI_SHOWS_AS_FORCED", -1);

    for (int i = 0; i < kGeneratorColours; ++i)
        d.SG_COLOR[i] = r.colour(indexed("H", i), indexed("SG_COLOR_", i));
    const bool showsCurve =
        d.SG_GUI_SHOWS_AS == 0 || d.SG_GUI_SHOWS_AS == 1 || d.SG_GUI_SHOWS_AS == 6;
    for (int k = 0; k < kGeneratorDisplayParams; ++k)
    {
        // The default is 0 except for indices 52 and 53 when SG_GUI_SHOWS_AS is 0, 1 or 6: a
        // missing I53 then gives 0.341, and in other displays 0.
        double def = 0.0;
        if (showsCurve && k == 52)
            def = 1.0;
        else if (showsCurve && k == 53)
            def = 0.341;
        d.FFX_PARAM[k] = r.scaled(indexed("I", k), indexed("FFX_PARAM", k), def);
    }
    for (int l = 0; l < kGeneratorGroups; ++l)
        d.FFX_GROUP[l] = r.boolean(indexed("J", l), indexed("FFX_GROUP", l), false);
    for (int m = 0; m < SGC_COUNT; ++m)
    {
        d.SGC_GUI_CURRENT_IN[m] = r.scaled(indexed("PQ", m), indexed("SGC_GUI_CURRENT_IN", m), 0);
        d.SGC_GUI_CURRENT_OUT[m] = r.scaled(indexed("PR", m), indexed("SGC_GUI_CURRENT_OUT", m), 0);
        d.SGC_GUI_FOLLOW_OUT[m] = r.scaled(indexed("PS", m), indexed("SGC_GUI_FOLLOW_OUT", m), 0);
    }
    // -1 stands for no generator on that control; applyRecordedShape looks one up for Morph when
    // the value differs from -1.
    for (int m = 0; m < SGC_COUNT; ++m)
        d.SGC_P[m] = r.integer(indexed("PT", m), indexed("SGC_P", m), -1);
    // The recording code uses the morph tables from mode 1 upwards, so a definition without this
    // attribute has them in use.
    d.SG_SHAPE_MORPH_MODE = r.integer("PU", "SG_SHAPE_MORPH_MODE", 1);
    d.SG_UNIT = r.integer("PV", "SG_UNIT", 0);
    d.METAFLOAT = r.scaled("PW0", "METAFLOAT0", 0.0);
    d.METAINT = r.integer("PX0", "METAINT0", -1);
    d.METABOOL = r.boolean("PY0", "METABOOL0", false);

    // Without an all_shapes child the present library is kept.
    if (element != nullptr)
        if (const juce::XmlElement* shapes = element->getChildByName("all_shapes"))
            readLibraryXml(shapes);
    // A full set of tables has one entry per pair of neighbouring shapes, three for a library of
    // four, so this has to wait until the library is final.
    rebuildMorphTables();
}

// Writes short tags with scaled integers, so the result has to be read with shortTags set. Values
// left out are those that equal the reader's defaults.
void ShapeGenerator::writePresetXml(juce::XmlElement& element, bool includeShapes) const
{
    const ShapeGeneratorData& d = data;
    if (d.SG_GUI_POS_CURRENT_IN != 0.0f)
        element.setAttribute("PA", scaledToInt(d.SG_GUI_POS_CURRENT_IN));
    if (d.SG_GUI_POS_CURRENT_OUT != 0.0f)
        element.setAttribute("PB", scaledToInt(d.SG_GUI_POS_CURRENT_OUT));
    if (d.SG_GUI_POS_FOLLOW_OUT != 0.0f)
        element.setAttribute("PC", scaledToInt(d.SG_GUI_POS_FOLLOW_OUT));
    // Written in both cases, because the reader takes a missing HS as true. Leaving it out of a
    // preset without shapes would make reading reset the grid, the pencil and the morph mode to
    // their defaults.
    element.setAttribute("HS", includeShapes ? 1 : 0);
    if (includeShapes)
    {
        element.setAttribute("PI", d.SG_GRID_XY_LINK);
        element.setAttribute("PJ", d.SG_GRID_X);
        element.setAttribute("PK", d.SG_GRID_Y);
        element.setAttribute("PL", d.SG_GRID_SNAP);
        element.setAttribute("PM", d.SG_PENCIL_MODE);
        element.setAttribute("PU", d.SG_SHAPE_MORPH_MODE);
        // Where the Morph knob stands in the library, so that the shape left playing plays
        // again. Always written with the library: a reader that finds none (an older element)
        // leaves the knob where it is.
        element.setAttribute(indexed("PQ", SGC_MORPH),
                             scaledToInt(d.SGC_GUI_CURRENT_IN[SGC_MORPH]));
        writeLibraryXml(element);
    }
    // takePresetRead makes the same test on SG_MODE, so in other modes these values are neither
    // written nor applied.
    if (d.SG_MODE == 6)
    {
        if (d.METAFLOAT != 0.0f)
            element.setAttribute("PW0", scaledToInt(d.METAFLOAT));
        if (d.METAINT != -1)
            element.setAttribute("PX0", d.METAINT);
        if (d.METABOOL)
            element.setAttribute("PY0", 1);
    }
}

// A null element changes nothing here, unlike in readDefinitionXml, where it sets the defaults.
void ShapeGenerator::readPresetXml(const juce::XmlElement* element, bool shortTags)
{
    if (element == nullptr)
        return;
    const auto read = readPresetValues(*element, shortTags);
    // After this call the record holds the replaced library, tables and current shape, and frees
    // them when this method returns. The call leaves hasLibrary unchanged, so it can still be
    // tested below.
    takePresetRead(*read);
    // Here, where allocating is allowed, the morph tables are made again from the library kept.
    if (!read->hasLibrary)
        rebuildMorphTables();
}

// Uses nothing of this generator's own data, so the result does not depend on its mode or its link
// to the master. Those choices are left to takePresetRead.
std::unique_ptr<ShapeGenerator::PresetRead>
ShapeGenerator::readPresetValues(const juce::XmlElement& element, bool shortTags)
{
    const KeyReader r(&element, shortTags);
    auto read = std::make_unique<PresetRead>();
    PresetRead& p = *read;
    // Positions are normalised: the host receives them as parameter values.
    const auto position = [&r](const char* s, const char* l)
    { return std::clamp(r.scaled(s, l, 0.0), 0.0f, 1.0f); };
    // A value outside the range is pulled to its end: PA at 120000 reads as 1.2 and becomes 1.0.
    p.posIn = position("PA", "SG_GUI_POS_CURRENT_IN");
    p.posOut = position("PB", "SG_GUI_POS_CURRENT_OUT");
    p.posFollow = position("PC", "SG_GUI_POS_FOLLOW_OUT");
    p.hasShape = r.boolean("HS", "has_shape", true);
    if (p.hasShape)
    {
        p.gridXYLink = r.integer("PI", "SG_GRID_XY_LINK", 1);
        p.gridX = r.integer("PJ", "SG_GRID_X", 16);
        p.gridY = r.integer("PK", "SG_GRID_Y", 16);
        p.gridSnap = r.integer("PL", "SG_GRID_SNAP", 0);
        p.pencilMode = r.integer("PM", "SG_PENCIL_MODE", 0);
        p.morphMode = r.integer("PU", "SG_SHAPE_MORPH_MODE", 1);
        const juce::String morphTag = indexed("PQ", SGC_MORPH);
        const juce::String morphKey = indexed("SGC_GUI_CURRENT_IN", SGC_MORPH);
        // Presence is kept apart from the value, since 0 is a valid knob position and could not
        // mark an absent one.
        p.hasMorph = element.hasAttribute(r.pick(morphTag, morphKey));
        p.morph = std::clamp(r.scaled(morphTag, morphKey, 0.0), 0.0f, 1.0f);
        if (const juce::XmlElement* shapes = element.getChildByName("all_shapes"))
        {
            // The element's presence decides, not how many shapes come out of it.
            p.hasLibrary = true;
            // The morph tables and the room of the current shape, as the generator makes them.
            ShapeGenerator scratch;
            // readLibraryShapes appends, so the shape a new generator starts with has to go first,
            // or it would stay at index 0 and push the others up by one.
            scratch.clearLibrary();
            readLibraryShapes(*shapes, scratch.library);
            // Must come before the moves below: it works on the library while scratch still owns
            // it.
            scratch.rebuildMorphTables();
            p.library = std::move(scratch.library);
            p.morphFrom = std::move(scratch.morphFrom);
            p.morphTo = std::move(scratch.morphTo);
            p.current = std::move(scratch.currentShape);

            // Whether the receiver follows the master is unknown here, so its single-line library
            // is built as well. takePresetRead can then pick either set without allocating.
            ShapeGenerator follower; // one straight line
            follower.rebuildMorphTables();
            p.followerLibrary = std::move(follower.library);
            p.followerMorphFrom = std::move(follower.morphFrom);
            p.followerMorphTo = std::move(follower.morphTo);
            p.followerCurrent = std::move(follower.currentShape);
        }
    }
    // Read in every mode; the receiver's own SG_MODE decides later whether they count.
    p.metaFloat = r.scaled("PW0", "METAFLOAT0", 0.0);
    p.metaInt = r.integer("PX0", "METAINT0", -1);
    p.metaBool = r.boolean("PY0", "METABOOL0", false);
    return read;
}

// Consists of assignments and swaps, so it neither allocates nor frees. The replaced objects stay
// in the record for its owner to release. Take a record once: a second call would swap the old
// library back in.
void ShapeGenerator::takePresetRead(PresetRead& p) noexcept
{
    ShapeGeneratorData& d = data;
    d.SG_GUI_POS_CURRENT_IN = p.posIn;
    d.SG_GUI_POS_CURRENT_OUT = p.posOut;
    d.SG_GUI_POS_FOLLOW_OUT = p.posFollow;
    if (p.hasShape)
    {
        d.SG_GRID_XY_LINK = p.gridXYLink;
        d.SG_GRID_X = p.gridX;
        d.SG_GRID_Y = p.gridY;
        d.SG_GRID_SNAP = p.gridSnap;
        d.SG_PENCIL_MODE = p.pencilMode;
        d.SG_SHAPE_MORPH_MODE = p.morphMode;
        // The three copies are set alike. The follow value is the one from which the recording
        // code works out the library index, so it has to agree with the others.
        if (p.hasMorph)
            d.SGC_GUI_CURRENT_IN[SGC_MORPH] = d.SGC_GUI_CURRENT_OUT[SGC_MORPH] =
                d.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = p.morph;
        if (p.hasLibrary)
        {
            // A follower of the master keeps a single straight line, whatever the element holds.
            const bool follower = d.SG_IS_CONNECTED_TO_MASTER && d.SG_GUI_SHOWS_AS != 5;
            // All four swaps must choose the same set, because the tables and the current shape's
            // room were made for that particular library.
            library.swap(follower ? p.followerLibrary : p.library);
            morphFrom.swap(follower ? p.followerMorphFrom : p.morphFrom);
            morphTo.swap(follower ? p.followerMorphTo : p.morphTo);
            currentShape.swap(follower ? p.followerCurrent : p.current);
        }
    }
    // Without a new library the morph tables stay as they are: they were made from the library
    // kept (readPresetXml, which may allocate, makes them again).
    shapeDirty = true;
    // A kind kept from the old library could hide the new one: for kinds 1 to 6 shapeValue returns
    // a fixed result without looking at the shape.
    d.staticKind = -1;
    // The mode is not part of a preset; it is the generator's own, as the definition set it.
    if (d.SG_MODE == 6)
    {
        d.METAFLOAT = p.metaFloat;
        d.METAINT = p.metaInt;
        d.METABOOL = p.metaBool;
    }
}

void ShapeGenerator::writeLibraryXml(juce::XmlElement& parent) const
{
    // A raw pointer, because addChildElement hands ownership to the parent.
    auto* shapes = new juce::XmlElement("all_shapes");
    const int size = getLibrarySize();
    // Inside all_shapes HS is the number of shapes, while on the generator element the same tag is
    // a yes or no.
    shapes->setAttribute("HS", size);
    for (int i = 0; i < size; ++i)
        writeShapeXml(*shapes, i, indexed("SH", i));
    parent.addChildElement(shapes);
}

// Returns false and adds nothing when the index is out of range or its slot is empty.
bool ShapeGenerator::writeShapeXml(juce::XmlElement& parent, int index,
                                   const juce::String& tag) const
{
    if (index < 0 || index >= getLibrarySize())
        return false;
    const Shape* shape = library[static_cast<size_t>(index)].get();
    if (shape == nullptr)
        return false;
    // A shape without segments is written too, with "nos" 0: the count in "HS" includes it,
    // and a missing element would end the library there on reading.
    auto* e = new juce::XmlElement(tag);
    const int count = shape->getNumSegments();
    e->setAttribute("nos", count);
    e->setAttribute("ST", static_cast<double>(shape->ST));
    e->setAttribute("SP", static_cast<double>(shape->SP));
    // getBoolAttribute goes by the first character of the text, so 1.0 reads back as true and 0.0
    // as false.
    e->setAttribute("LI", shape->LI ? 1.0 : 0.0);
    for (int i = 0; i < count; ++i)
        writeSegmentXml(*e, shape->segments, i, indexed("S", i));
    parent.addChildElement(e);
    return true;
}

bool writeSegmentXml(juce::XmlElement& parent, const std::vector<ShapeSegment>& segments, int index,
                     const juce::String& tag)
{
    if (index < 0 || index >= static_cast<int>(segments.size()))
        return false;
    const ShapeSegment& s = segments[static_cast<size_t>(index)];
    auto* e = new juce::XmlElement(tag);
    // Multiplying by 64, a power of two, is exact in binary, so x needs no rounding: 0.25 is
    // written as 16. The y values use the decimal scale and are rounded.
    e->setAttribute("a", static_cast<double>(s.x0 * 64.0f));
    e->setAttribute("b", scaledSegmentValue(s.y0));
    // The middle value 0.5 is left out; readSegmentXml restores it from its fallback of 50000.
    if (s.cx != 0.5f)
        e->setAttribute("c", scaledSegmentValue(s.cx));
    if (s.cy != 0.5f)
        e->setAttribute("d", scaledSegmentValue(s.cy));
    e->setAttribute("e", static_cast<double>(s.x1 * 64.0f));
    e->setAttribute("f", scaledSegmentValue(s.y1));
    parent.addChildElement(e);
    return true;
}

ShapeSegment readSegmentXml(const juce::XmlElement& e)
{
    // Fallbacks are given in the stored scale and divided like a read value. An element without
    // attributes gives a segment from (0, 0) to (1, 1) with cx and cy at 0.5.
    const auto unit = [&e](const char* key, double scale, double fallback)
    {
        // The finite check has to precede the clamp, because std::clamp hands a NaN back
        // unchanged.
        const double v = finiteOr(e.getDoubleAttribute(key, fallback), fallback);
        return static_cast<float>(std::clamp(v / scale, 0.0, 1.0));
    };
    return ShapeSegment(unit("a", 64.0, 0.0), unit("b", kScale, 0.0), unit("c", kScale, 50000.0),
                        unit("d", kScale, 50000.0), unit("e", 64.0, 64.0),
                        unit("f", kScale, 100000.0));
}

// All or nothing: a shape with one segment missing is given up as a whole and null is returned.
// With nos at 5 and S0 to S3 present, nothing is kept.
std::unique_ptr<Shape> readShapeXml(const juce::XmlElement* element)
{
    if (element == nullptr)
        return nullptr;
    // A missing count means one segment. Zero or less gives a shape without segments, which is
    // valid.
    const int count = element->getIntAttribute("nos", 1);
    // Tested before anything is built, so an oversized count costs no memory.
    if (count > kMaxShapeSegments)
        return nullptr;
    auto shape = std::make_unique<Shape>();
    shape->ST = outside_numbers::floatOr(element->getDoubleAttribute("ST", 0.0), 0.0f);
    shape->SP = outside_numbers::floatOr(element->getDoubleAttribute("SP", 1.0), 1.0f);
    shape->LI = element->getBoolAttribute("LI", false);
    // One pass over the children instead of a search per segment; a list without gaps
    // cannot be longer than the children.
    const auto segments =
        BoundedReader::indexedChildren(*element, "S", element->getNumChildElements());
    for (int i = 0; i < count; ++i)
    {
        const juce::XmlElement* s =
            static_cast<size_t>(i) < segments.size() ? segments[static_cast<size_t>(i)] : nullptr;
        if (s == nullptr)
            return nullptr;
        shape->appendSegment(readSegmentXml(*s));
    }
    return shape;
}

// A null element leaves the library alone. Otherwise the old shapes are gone before the first new
// one is read, so a false result can come with a shorter library.
bool ShapeGenerator::readLibraryXml(const juce::XmlElement* element)
{
    if (element == nullptr)
        return false;
    clearLibrary();
    shapeDirty = true;
    // A follower of the master gets one default shape and the element's own shapes are not read,
    // which counts as success. takePresetRead applies the same condition.
    if (data.SG_IS_CONNECTED_TO_MASTER && data.SG_GUI_SHOWS_AS != 5)
    {
        library.push_back(std::make_unique<Shape>(Shape::makeDefault()));
        return true;
    }
    return readLibraryShapes(*element, library);
}

// Appends to out without clearing it. An unreadable shape is skipped and the later ones move down:
// with SH1 broken, SH2 lands at index 1 and the result is false.
bool ShapeGenerator::readLibraryShapes(const juce::XmlElement& element, ShapeList& out)
{
    // shape_size wins over HS when both are present. With neither the count is 0, and nothing is
    // read.
    const int count = std::min(element.hasAttribute("shape_size")
                                   ? element.getIntAttribute("shape_size")
                                   : element.getIntAttribute("HS", 0),
                               kMaxLibraryShapes);
    bool complete = true;
    const auto shapes =
        BoundedReader::indexedChildren(element, "SH", element.getNumChildElements());
    for (int k = 0; k < count; ++k)
    {
        const juce::XmlElement* child =
            static_cast<size_t>(k) < shapes.size() ? shapes[static_cast<size_t>(k)] : nullptr;
        // A gap in the numbering ends the list, and the shapes read so far stay in out.
        if (child == nullptr)
            return false;
        if (auto shape = readShapeXml(child))
            out.push_back(std::move(shape));
        else
            complete = false;
    }
    return complete;
}
