/*
 * Writes shapes to disk through a ShapeGenerator and reads them back with the free import and
 * paste functions, which return null when there is nothing valid to read. Both directions share
 * one blob format, a short header followed by XML with a OneShape root. The tests cover what
 * survives the trip, what a failed write must leave untouched and which inputs are refused.
 */
#include "engine/shapes/ShapeFiles.h"

#include "engine/io/FileReplace.h"
#include "engine/io/XmlBlob.h"
#include "engine/shapes/Shape.h"
#include "engine/shapes/ShapeGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Gives each test its own folder and a generator holding two shapes: index 0 with two segments and
// non-default attributes, index 1 the default shape.
struct ShapeFiles : ::testing::Test
{
    // Must stay above root, which is initialised from it. It only reserves a name; SetUp creates
    // the folder.
    juce::TemporaryFile tempRoot{juce::String(), juce::TemporaryFile::useHiddenFile};
    juce::File root = tempRoot.getFile();
    ShapeGenerator generator;

    void SetUp() override
    {
        ASSERT_TRUE(root.createDirectory());
        generator.clearLibrary();
        auto a = std::make_unique<Shape>();
        // Values with more than five decimals make the file's rounding visible: 0.123456789 comes
        // back as about 0.12346.
        a->appendSegment(ShapeSegment(0.0f, 0.123456789f, 0.2f, 0.9f, 0.375f, 0.777777f));
        a->appendSegment(ShapeSegment(0.375f, 0.777777f, 0.5f, 0.5f, 1.0f, 0.000004f));
        a->ST = 0.25f;
        a->SP = 2.0f;
        a->LI = true;
        generator.appendShape(std::move(a));
        generator.appendShape(std::make_unique<Shape>(Shape::makeDefault()));
    }
    void TearDown() override
    {
        // The fault setting lives outside the fixture, so a test that stops early on an ASSERT
        // would otherwise leave it armed for the next one.
        armFileReplaceFault(-1);
        root.deleteRecursively();
    }

    juce::File file(const char* name) const { return root.getChildFile(name); }
    std::string bytesOf(const juce::File& f) const
    {
        // An unreadable file gives an empty string, so comparing it with the expected bytes fails.
        juce::MemoryBlock m;
        f.loadFileAsData(m);
        return m.toString().toStdString();
    }
    void put(const juce::File& f, const void* data, size_t size)
    {
        f.deleteFile();
        // A failing ASSERT here returns from put alone; the calling test carries on.
        ASSERT_TRUE(f.replaceWithData(data, size));
    }
    void putXml(const juce::File& f, const juce::XmlElement& xml)
    {
        const juce::MemoryBlock blob = makeXmlBlob(xml);
        put(f, blob.getData(), blob.getSize());
    }
};
} // namespace

// Copy and paste through the clipboard file give the shape back within what the file keeps
// (values to 1/100000), its attributes included.
TEST_F(ShapeFiles, RoundTripThroughTheClipboard)
{
    ASSERT_TRUE(generator.copyShapeToClipboard(root, 0));
    EXPECT_TRUE(shapeClipboardFile(root).existsAsFile());
    const auto pasted = pasteShapeFromClipboard(root);
    ASSERT_NE(pasted, nullptr);
    const Shape& original = *generator.library[0];
    ASSERT_EQ(pasted->getNumSegments(), original.getNumSegments());
    for (size_t i = 0; i < original.segments.size(); ++i)
    {
        const ShapeSegment& a = original.segments[i];
        const ShapeSegment& b = pasted->segments[i];
        // The tolerance is half of the last kept decimal, the most that rounding to 1/100000 can
        // move a value.
        for (const auto& pair :
             {std::make_pair(a.x0, b.x0), std::make_pair(a.y0, b.y0), std::make_pair(a.cx, b.cx),
              std::make_pair(a.cy, b.cy), std::make_pair(a.x1, b.x1), std::make_pair(a.y1, b.y1)})
            EXPECT_NEAR(pair.first, pair.second, 0.5e-5) << i;
    }
    EXPECT_EQ(pasted->ST, 0.25f);
    EXPECT_EQ(pasted->SP, 2.0f);
    EXPECT_TRUE(pasted->LI);

    // The current shape is the one under the Morph knob itself.
    generator.data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 1.0f;
    // The two positions disagree on purpose: 1 selects the default shape at index 1, while 0 would
    // select shape 0 and fail the comparison below.
    generator.data.SGC_GUI_FOLLOW_OUT[SGC_MORPH] = 0.0f;
    ASSERT_TRUE(generator.copyCurrentShapeToClipboard(root));
    const auto current = pasteShapeFromClipboard(root);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->sameCurve(Shape::makeDefault()));

    // A child of any tag is read.
    juce::XmlElement other("OneShape");
    generator.writeShapeXml(other, 0, "Whatever");
    putXml(file("other.shape"), other);
    const auto read = importShapeFile(file("other.shape"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getNumSegments(), 2);
}

// A failed export says so, from exportCurrentShape too, and leaves what was at the path: an
// index outside the library writes nothing, a folder with content stays, and a write that
// breaks off midway leaves the old file whole. An empty folder gives way.
TEST_F(ShapeFiles, FailedExportLeavesWhatWasThere)
{
    const juce::File target = file("kept.shape");
    put(target, "OLD", 3);
    // The library holds indices 0 and 1, so 2 is the first one past its end.
    EXPECT_FALSE(generator.exportShape(target, 2));
    EXPECT_FALSE(generator.exportShape(target, -1));
    EXPECT_EQ(bytesOf(target), "OLD");

    armFileReplaceFault(12);
    EXPECT_FALSE(generator.exportShape(target, 0));
    // Puts the current shape on the valid index 0, so that the next two failures come from the
    // armed write and not from the index.
    generator.data.SGC_GUI_CURRENT_IN[SGC_MORPH] = 0.0f;
    EXPECT_FALSE(generator.exportCurrentShape(target));
    EXPECT_FALSE(generator.copyCurrentShapeToClipboard(root));
    armFileReplaceFault(-1);
    EXPECT_EQ(bytesOf(target), "OLD");
    // An interrupted write must also clean up its temporary file beside the target.
    juce::Array<juce::File> left;
    root.findChildFiles(left, juce::File::findFiles, false, "*temp*");
    EXPECT_TRUE(left.isEmpty());

    const juce::File full = file("full");
    ASSERT_TRUE(full.getChildFile("inside.txt").create().wasOk());
    EXPECT_FALSE(generator.exportShape(full, 0));
    EXPECT_TRUE(full.getChildFile("inside.txt").existsAsFile());

    const juce::File empty = file("empty");
    ASSERT_TRUE(empty.createDirectory());
    EXPECT_TRUE(generator.exportShape(empty, 0));
    EXPECT_TRUE(empty.existsAsFile());
    EXPECT_NE(importShapeFile(empty), nullptr);

    // With an empty library there is no current shape to write, whatever the knob says.
    ShapeGenerator none;
    none.clearLibrary();
    EXPECT_FALSE(none.exportCurrentShape(target));
    EXPECT_FALSE(none.copyCurrentShapeToClipboard(root));
    EXPECT_FALSE(generator.exportShape(juce::File(), 0));
}

// A shape without segments is written as the root alone, which reads back as nothing.
TEST_F(ShapeFiles, ShapeWithoutSegmentsWritesAChildlessRoot)
{
    generator.library[1]->segments.clear();
    ASSERT_TRUE(generator.exportShape(file("empty.shape"), 1));
    juce::MemoryBlock m;
    ASSERT_TRUE(file("empty.shape").loadFileAsData(m));
    // Skips the 8 header bytes to reach the XML text. No length is passed, so the text has to end
    // in a zero byte.
    const auto xml =
        juce::parseXML(juce::String::fromUTF8(static_cast<const char*>(m.getData()) + 8));
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("OneShape"));
    EXPECT_EQ(xml->getNumChildElements(), 0);
    EXPECT_EQ(importShapeFile(file("empty.shape")), nullptr);
}

// What is not a shape file reads as nothing.
TEST_F(ShapeFiles, WhatIsNoShapeFileReadsAsNothing)
{
    // The child is a valid shape, so only the root's tag can cause the refusal.
    juce::XmlElement wrongRoot("TwoShapes");
    generator.writeShapeXml(wrongRoot, 0, "Shape");
    putXml(file("wrong.shape"), wrongRoot);

    const juce::MemoryBlock good = [&]
    {
        juce::XmlElement root("OneShape");
        generator.writeShapeXml(root, 0, "Shape");
        return makeXmlBlob(root);
    }();
    // Eight bytes keep the header and cut off all of the XML.
    put(file("short.shape"), good.getData(), 8);
    juce::MemoryBlock badHeader(good);
    // Changes one header byte and leaves the XML intact, so the header check alone decides.
    static_cast<char*>(badHeader.getData())[0] = 'X';
    put(file("header.shape"), badHeader.getData(), badHeader.getSize());
    juce::XmlElement missingSegment("OneShape");
    auto* s = missingSegment.createNewChildElement("Shape");
    // Sets nos to 3 with no segment data behind it; the reader must return null, not a partly
    // filled shape.
    s->setAttribute("nos", 3);
    putXml(file("segment.shape"), missingSegment);

    // The last name, missing.shape, is never written and stands for a path with no file.
    for (const char* name :
         {"wrong.shape", "short.shape", "header.shape", "segment.shape", "missing.shape"})
        EXPECT_EQ(importShapeFile(file(name)), nullptr) << name;
    EXPECT_EQ(importShapeFile(juce::File()), nullptr);
    EXPECT_EQ(importShapeFile(root), nullptr); // a folder
    EXPECT_EQ(pasteShapeFromClipboard(file("nowhere")), nullptr);
}
