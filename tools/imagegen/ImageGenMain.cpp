// Renders the editor's pictures at build time: each readable vector source (an SVG file under
// resources/images/) is drawn by JUCE's own SVG reader into an image of the pixel size the editor
// expects, encoded as PNG, and the bytes go into a C++ source file as arrays, with the size of
// each picture beside it. So no binary image is ever kept in the repository.
//
//   corvane_imagegen <output .cpp> <symbol>=<source .svg>@<width>x<height> ...
//   corvane_imagegen toolsheet <folder of cellNN.svg> <output .cpp>
//
// In the first form each symbol becomes an `EmbeddedImages::Picture` of that name
// (gui/shell/EmbeddedImages.h). A picture is fitted to its size by what it draws; one whose
// root says preserveAspectRatio="none" by its view box. A source that does not parse, a size
// outside 1..4096 or a picture left fully transparent stops the build.
//
// The second form composes the tool-button sheet: 22 columns by 2 rows of 64 x 64 cells with
// alpha. Source cellNN.svg (NN = 00..21, a 64 x 64 view box, drawn in white) fills column NN
// twice: row 0 in the dark ink of a pressed button, row 1 in the light ink of a button that is
// up. A column without a source stays transparent. The bytes go to `GeneratedImages`
// (gui/shell/ToolIconSheet.h).

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
constexpr int maxSide = 4096;
constexpr int bytesPerLine = 16;
constexpr int sheetColumns = 22;
constexpr int sheetCell = 64;
constexpr juce::uint32 downInk = 0xff1b1d21;
constexpr juce::uint32 upInk = 0xffe8e8ec;

[[noreturn]] void fail(const juce::String& message)
{
    std::cerr << "corvane_imagegen: " << message << std::endl;
    std::exit(1);
}

struct Job
{
    juce::String symbol;
    juce::File source;
    int width = 0;
    int height = 0;
};

Job parseJob(const juce::String& arg)
{
    Job job;
    job.symbol = arg.upToFirstOccurrenceOf("=", false, false);
    const juce::String rest = arg.fromFirstOccurrenceOf("=", false, false);
    const juce::String size = rest.fromLastOccurrenceOf("@", false, false);
    job.source = juce::File(rest.upToLastOccurrenceOf("@", false, false));
    job.width = size.upToFirstOccurrenceOf("x", false, false).getIntValue();
    job.height = size.fromFirstOccurrenceOf("x", false, false).getIntValue();
    if (job.symbol.isEmpty() || !job.symbol.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJ"
                                                         "KLMNOPQRSTUVWXYZ0123456789_"))
        fail("bad symbol in \"" + arg + "\"");
    if (job.width < 1 || job.width > maxSide || job.height < 1 || job.height > maxSide)
        fail("bad size in \"" + arg + "\"");
    return job;
}

juce::MemoryBlock render(const Job& job)
{
    auto svg = juce::XmlDocument::parse(job.source);
    if (svg == nullptr)
        fail("cannot read " + job.source.getFullPathName());
    auto drawable = juce::Drawable::createFromSVG(*svg);
    if (drawable == nullptr)
        fail("not an SVG picture: " + job.source.getFullPathName());

    // A picture is fitted by what it draws, but one that asks to be stretched
    // (preserveAspectRatio="none") by its view box: that one is a whole panel, and JUCE counts
    // a text's transform twice in the text's bounds.
    juce::Rectangle<float> frame = drawable->getDrawableBounds();
    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*>(drawable.get()))
        if (svg->getStringAttribute("preserveAspectRatio").trim() == "none")
            frame = composite->getContentArea();
    juce::Image image(juce::Image::ARGB, job.width, job.height, true, juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        drawable->draw(
            g, 1.0f,
            juce::RectanglePlacement(juce::RectanglePlacement::stretchToFit)
                .getTransformToFit(frame, {0.0f, 0.0f, float(job.width), float(job.height)}));
    }
    bool drawn = false;
    for (int y = 0; y < job.height && !drawn; ++y)
        for (int x = 0; x < job.width && !drawn; ++x)
            drawn = image.getPixelAt(x, y).getAlpha() != 0;
    if (!drawn)
        fail("nothing drawn from " + job.source.getFullPathName());

    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (!format.writeImageToStream(image, png))
        fail("cannot encode " + job.symbol);
    return png.getMemoryBlock();
}

juce::String arrayOf(const Job& job, const juce::MemoryBlock& bytes)
{
    juce::String out;
    out << "const unsigned char " << job.symbol << "Bytes[] = {";
    const auto* p = static_cast<const unsigned char*>(bytes.getData());
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        if (i % bytesPerLine == 0)
            out << "\n    ";
        out << int(p[i]) << ",";
    }
    out << "\n};\n";
    return out;
}

bool drawCell(juce::Graphics& g, const juce::File& svg, int column, juce::String& error)
{
    auto xml = juce::parseXML(svg);
    std::unique_ptr<juce::Drawable> drawing(xml ? juce::Drawable::createFromSVG(*xml) : nullptr);
    if (drawing == nullptr)
    {
        error = "cannot read " + svg.getFullPathName();
        return false;
    }
    for (int row = 0; row < 2; ++row)
    {
        std::unique_ptr<juce::Drawable> inked(drawing->createCopy());
        inked->replaceColour(juce::Colours::white, juce::Colour(row == 0 ? downInk : upInk));
        const juce::Rectangle<float> place(float(column * sheetCell), float(row * sheetCell),
                                           float(sheetCell), float(sheetCell));
        juce::Graphics::ScopedSaveState clip(g);
        g.reduceClipRegion(place.toNearestInt());
        inked->drawWithin(g, place, juce::RectanglePlacement::centred, 1.0f);
    }
    return true;
}

juce::String asCppSource(const juce::MemoryBlock& png, const juce::String& symbol,
                         const juce::String& from)
{
    juce::String out;
    out << "// Generated by corvane_imagegen from " << from << ": do not edit.\n"
        << "#include <cstddef>\n\nnamespace GeneratedImages\n{\n"
        << "extern const unsigned char " << symbol << "[] = {";
    const auto* bytes = static_cast<const unsigned char*>(png.getData());
    for (size_t i = 0; i < png.getSize(); ++i)
        out << (i % bytesPerLine == 0 ? "\n    " : "") << int(bytes[i]) << ",";
    out << "\n};\nextern const std::size_t " << symbol << "Size = " << juce::String(png.getSize())
        << ";\n} // namespace GeneratedImages\n";
    return out;
}

int composeToolSheet(char** argv)
{
    const juce::File folder(
        juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[2])));
    const juce::File output(
        juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[3])));

    juce::Image sheet(juce::Image::ARGB, sheetColumns * sheetCell, 2 * sheetCell, true);
    {
        juce::Graphics g(sheet);
        int found = 0;
        for (int column = 0; column < sheetColumns; ++column)
        {
            const auto svg = folder.getChildFile(juce::String::formatted("cell%02d.svg", column));
            if (!svg.existsAsFile())
                continue;
            juce::String error;
            if (!drawCell(g, svg, column, error))
                fail(error);
            ++found;
        }
        if (found == 0)
            fail("no cell sources in " + folder.getFullPathName());
    }

    juce::MemoryOutputStream png;
    juce::PNGImageFormat format;
    if (!format.writeImageToStream(sheet, png))
        fail("cannot encode the sheet");
    const auto text = asCppSource(png.getMemoryBlock(), "toolIconSheetPng", folder.getFileName());
    if (!output.getParentDirectory().createDirectory() || !output.replaceWithText(text))
        fail("cannot write " + output.getFullPathName());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        fail("usage: corvane_imagegen <output .cpp> <symbol>=<source .svg>@<width>x<height> ... | "
             "toolsheet <folder of cellNN.svg> <output .cpp>");
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    if (juce::String(argv[1]) == "toolsheet")
    {
        if (argc != 4)
            fail("usage: corvane_imagegen toolsheet <folder of cellNN.svg> <output .cpp>");
        return composeToolSheet(argv);
    }

    juce::String arrays;
    juce::String pictures;
    for (int i = 2; i < argc; ++i)
    {
        const Job job = parseJob(juce::String::fromUTF8(argv[i]));
        const juce::MemoryBlock png = render(job);
        arrays << arrayOf(job, png);
        pictures << "const Picture " << job.symbol << "{" << job.symbol << "Bytes, "
                 << int(png.getSize()) << ", " << job.width << ", " << job.height << "};\n";
    }

    juce::String text;
    text << "// Generated by corvane_imagegen from resources/images; do not edit.\n"
         << "#include \"gui/shell/EmbeddedImages.h\"\n\n"
         << "namespace EmbeddedImages\n{\nnamespace\n{\n"
         << arrays << "} // namespace\n\n"
         << pictures << "} // namespace EmbeddedImages\n";
    const juce::File out(
        juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1])));
    out.getParentDirectory().createDirectory();
    if (!out.replaceWithText(text, false, false, "\n"))
        fail("cannot write " + out.getFullPathName());
    return 0;
}
