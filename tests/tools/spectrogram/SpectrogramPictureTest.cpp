// The spectrogram tool's picture, read back as a user reads it: a sine of known frequency, level
// and onset, drawn by the built tool, must light the row of its frequency on the logarithmic
// axis, read its level off the level bar, and rise where the time axis places its onset. The
// tool tells only where the panel and the bar lie and what ranges they span (--geometry); the
// rows, columns and levels expected are worked out here from those ranges.

#include "tools/hostkit/HostKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace
{

constexpr double rate = 44100.0;
constexpr double seconds = 3.0;
constexpr double onset = 1.3;
constexpr double sineHz = 1000.0;
constexpr double amplitude = 0.5;

struct Geometry
{
    juce::Rectangle<int> panel;
    juce::Rectangle<int> bar;
    double seconds = 0.0;
    double lowHz = 0.0, highHz = 0.0;
    double topDb = 0.0, floorDb = 0.0;
};

bool parse(const juce::String& report, Geometry& g)
{
    std::map<std::string, int> seen;
    std::istringstream lines(report.toStdString());
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream in(line);
        std::string key;
        in >> key;
        int x = 0, y = 0, w = 0, h = 0, index = 0;
        if (key == "panel" && in >> index >> x >> y >> w >> h && index == 0)
            g.panel = {x, y, w, h};
        else if (key == "levels" && in >> x >> y >> w >> h >> g.topDb >> g.floorDb)
            g.bar = {x, y, w, h};
        else if (key == "seconds")
        {
            double start = -1.0;
            in >> start >> g.seconds;
        }
        else if (key == "hertz")
            in >> g.lowHz >> g.highHz;
        ++seen[key];
    }
    return seen["panel"] == 1 && seen["levels"] == 1 && seen["seconds"] == 1 && seen["hertz"] == 1;
}

// Levels read off the level bar as a user reads it: its top edge is the top level, its bottom
// edge the floor, evenly between; a colour of the picture reads as the bar's nearest colour.
class LevelBar
{
public:
    LevelBar(const juce::Image& image, const Geometry& g)
    {
        const int x = g.bar.getCentreX();
        for (int y = g.bar.getY(); y < g.bar.getBottom(); ++y)
        {
            const double along = (double(y - g.bar.getY()) + 0.5) / double(g.bar.getHeight());
            scale.push_back({image.getPixelAt(x, y), g.topDb + (g.floorDb - g.topDb) * along});
        }
    }

    double dbOf(juce::Colour c) const
    {
        double best = 1e30, db = 0.0;
        for (const auto& [colour, level] : scale)
        {
            const double dr = c.getRed() - colour.getRed(), dg = c.getGreen() - colour.getGreen(),
                         db2 = c.getBlue() - colour.getBlue();
            const double d = dr * dr + dg * dg + db2 * db2;
            if (d < best)
            {
                best = d;
                db = level;
            }
        }
        return db;
    }

private:
    std::vector<std::pair<juce::Colour, double>> scale;
};

class SpectrogramPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("corvane-spectrogram", "", false);
        ASSERT_TRUE(folder.createDirectory());

        // Silence, then the sine from `onset` on, on both channels.
        juce::AudioBuffer<float> sound(2, int(seconds * rate));
        sound.clear();
        for (int i = int(onset * rate); i < sound.getNumSamples(); ++i)
        {
            const double v = amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * sineHz *
                                                  double(i) / rate);
            sound.setSample(0, i, float(v));
            sound.setSample(1, i, float(v));
        }
        const auto wav = folder.getChildFile("sine.wav");
        juce::String error;
        ASSERT_TRUE(hostkit::writeWav(wav, sound, rate, error, 32)) << error;

        const auto png = folder.getChildFile("sine.png");
        juce::ChildProcess tool;
        ASSERT_TRUE(tool.start(
            juce::StringArray{CORVANE_SPECTROGRAM_PATH, "--out", png.getFullPathName(), "--panel",
                              wav.getFullPathName(), "a sine", "--size", "900x420", "--geometry"},
            juce::ChildProcess::wantStdOut));
        const auto report = tool.readAllProcessOutput();
        ASSERT_TRUE(tool.waitForProcessToFinish(60000));
        ASSERT_EQ(tool.getExitCode(), 0u) << report;
        ASSERT_TRUE(parse(report, geometry)) << report;
        picture = juce::ImageFileFormat::loadFrom(png);
        ASSERT_TRUE(picture.isValid());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The pixel row whose span holds `hz` on the logarithmic axis, 0 at the panel's top.
    int rowOf(double hz) const
    {
        const double up =
            std::log(hz / geometry.lowHz) / std::log(geometry.highHz / geometry.lowHz);
        return int(std::floor((1.0 - up) * double(geometry.panel.getHeight())));
    }
    // The column whose centre lies at `t`, as a position: column i spans [i, i + 1).
    double columnAt(double t) const
    {
        return t / geometry.seconds * double(geometry.panel.getWidth()) - 0.5;
    }
    double levelAt(const LevelBar& bar, int column, int row) const
    {
        return bar.dbOf(
            picture.getPixelAt(geometry.panel.getX() + column, geometry.panel.getY() + row));
    }

    juce::File folder;
    Geometry geometry;
    juce::Image picture;
};

} // namespace

TEST_F(SpectrogramPicture, SineLightsItsRowAtItsLevelFromItsOnset)
{
    ASSERT_NEAR(geometry.seconds, seconds, 1e-3);
    const LevelBar bar(picture, geometry);
    const int row = rowOf(sineHz);

    // Where the sine holds, its own row is the brightest of the column, at 20 log10(0.5) dB.
    const int steadyColumn = int(std::lround(columnAt(2.5)));
    int brightest = 0;
    for (int j = 0; j < geometry.panel.getHeight(); ++j)
        if (levelAt(bar, steadyColumn, j) > levelAt(bar, steadyColumn, brightest))
            brightest = j;
    EXPECT_NEAR(brightest, row, 1);
    const double steady = levelAt(bar, steadyColumn, row);
    EXPECT_NEAR(steady, 20.0 * std::log10(amplitude), 1.0);

    // A frame centred on the onset holds the sine over half its symmetric window: half the
    // amplitude, 6 dB below the steady level. The row crosses that level at the onset's place.
    const double crossingDb = steady + 20.0 * std::log10(0.5);
    double crossing = -1.0;
    for (int i = int(columnAt(onset - 0.3)); i < int(columnAt(onset + 0.3)); ++i)
    {
        const double a = levelAt(bar, i, row), b = levelAt(bar, i + 1, row);
        if (a < crossingDb && b >= crossingDb)
        {
            crossing = double(i) + (crossingDb - a) / (b - a);
            break;
        }
    }
    EXPECT_NEAR(crossing, columnAt(onset), 0.3);
}
