#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class Shape;

// A shape file is an xml blob holding "OneShape" with one child in the form of a library shape
// (the first child is read whatever its tag; a shape without segments is written as the root
// alone). The shape clipboard is the file "Clipboard.xml" in the shapes folder, shared by every
// generator, instance and host.

juce::File shapeClipboardFile(const juce::File& shapesFolder);

// The shape in a shape file, read through the bounded reader; null for a missing or unreadable
// file, a damaged blob, another root, or a shape that lacks a segment. The caller owns it.
std::unique_ptr<Shape> importShapeFile(const juce::File& file);
std::unique_ptr<Shape> pasteShapeFromClipboard(const juce::File& shapesFolder);
