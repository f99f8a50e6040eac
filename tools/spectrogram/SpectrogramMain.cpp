// corvane_spectrogram: draws the spectrograms of sound files into a PNG picture, one panel over
// the other on a shared time axis, with captioned marks at given times. The README's picture of
// the demo voice before and through the freeze is drawn with it (tools/scripts/readme-pictures.sh).
//
// Each pixel column is one analysis frame centred on the column's time: 2048 samples under a
// Hann window, zero-padded to 4096 points, the power averaged over the channels. The frequency
// axis is logarithmic. A pixel row shows the strongest bin between its edges or, where the row is
// narrower than a bin, the level between the two nearest bins, in dB of full scale: a sine of
// amplitude 1 reads 0 dB. The level bar at the right maps the colours to levels.

#include "dsp/freeze/fft/RealFft.h"
#include "tools/hostkit/HostKit.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

// Reads the sounds named on the command line, works out one Layout for the whole picture and
// paints spectra, captions, axes, level bar and marks from it. The Layout holds the mapping
// between pixels and seconds or hertz, so the spectra and the labels beside them agree. main must
// fill its ranges after layOut and before draw. For each pixel column drawSpectrum asks a
// FrameAnalyser for one power spectrum, then picks a level for each row and colours it through
// colourOf, which the level bar uses too. Captions and marks share a strip that layOut and draw
// reserve under the same condition.
const char* usage =
    "usage: corvane_spectrogram --out PICTURE.png --panel FILE.wav CAPTION [--panel ...] "
    "[options]\n"
    "  --panel FILE CAPTION  a sound file and the caption above its panel; repeat for more\n"
    "                        panels, drawn from the top down on one time axis\n"
    "  --mark SECONDS TEXT   a dashed line across the panels at that time, captioned above them\n"
    "  --title TEXT          a line above everything\n"
    "  --size WxH            picture size in pixels (default 1200x720)\n"
    "  --hz LOW HIGH         frequency range of the logarithmic axis (default 50 12000)\n"
    "  --floor-db D          level drawn darkest, in dB of full scale (default -100); 0 dB,\n"
    "                        a sine of amplitude 1, is drawn brightest\n"
    "  --geometry            print where the panels, the axes and the level bar lie\n";

// At 44100 Hz this is about 46 ms of sound. The padding to 4096 points gives a finer bin spacing,
// about 10.8 Hz, but no sharper separation of close tones.
constexpr int windowLength = 2048;
using Fft = mfx::dsp::fft::RealFft4096;
constexpr int fftLength = Fft::length;

constexpr const char* faceName = "DejaVu Sans";
// Room for what drawAxes puts left of a plot: the upright axis name is centred 66 pixels out and
// half of 18 high, so it reaches 75 pixels.
constexpr int leftMargin = 84;
// Holds the level bar and its labels: 26 for the gap, 16 for the bar, 8 to the text and 60 for the
// text make 110 pixels.
constexpr int rightMargin = 112;
constexpr int titleHeight = 40;
constexpr int captionHeight = 26;
// Reserved above the first panel only, and only when there are marks.
constexpr int markStripHeight = 22;
constexpr int panelGap = 10;
// Holds the time labels, which end 23 pixels below the last plot, and the axis name, which ends at
// 44.
constexpr int bottomMargin = 54;
constexpr int topPad = 10;
constexpr int levelBarGap = 26;
constexpr int levelBarWidth = 16;

const juce::Colour background(0xff101218);
const juce::Colour ink(0xffd8dbe2);
const juce::Colour faintInk(0xff8a90a0);
const juce::Colour markInk(0xffffffff);

int fail(const juce::String& message)
{
    std::fprintf(stderr, "corvane_spectrogram: %s\n", message.toRawUTF8());
    return 1;
}

// Parsing fills file and caption; sound and rate come from readWav once all arguments are known.
// Each panel keeps its own rate, so files of different rates can share a picture.
struct Panel
{
    juce::File file;
    juce::String caption;
    juce::AudioBuffer<float> sound;
    double rate = 44100.0;
};

struct Mark
{
    double seconds = 0.0;
    juce::String text;
};

// Dark to bright, rising in lightness all the way, so that a level reads the same in grey.
juce::Colour colourOf(float v)
{
    struct Stop
    {
        float at;
        juce::uint32 argb;
    };
    // Must rise from exactly 0 to exactly 1, the limits of the clamp below. A value of 0.5 lies
    // between the stops at 0.4 and 0.6, so f is 0.5 and the two colours mix in equal parts.
    static constexpr Stop stops[] = {{0.0f, 0xff05050c}, {0.2f, 0xff26145e}, {0.4f, 0xff6e1f82},
                                     {0.6f, 0xffc23c5c}, {0.8f, 0xfff68c28}, {1.0f, 0xfffcf0a8}};
    // Levels above 0 dB take the brightest colour and levels below the floor the darkest.
    v = juce::jlimit(0.0f, 1.0f, v);
    for (size_t i = 1; i < std::size(stops); ++i)
        if (v <= stops[i].at)
        {
            const float f = (v - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return juce::Colour(stops[i - 1].argb).interpolatedWith(juce::Colour(stops[i].argb), f);
        }
    // After the clamp every number finds its stop in the loop. A NaN, for which each comparison is
    // false, ends here.
    return juce::Colour(stops[std::size(stops) - 1].argb);
}

// The power spectrum of the frame centred on `centre`, averaged over the channels, scaled so
// that a sine of amplitude 1 gives 1.
class FrameAnalyser
{
public:
    // The frame starts as zeros and analyse writes its first 2048 values only, so the rest remains
    // the zero padding. The power has 2049 entries, from bin 0 up to and including the Nyquist
    // bin.
    FrameAnalyser()
        : window(windowLength), frame(fftLength, 0.0f), bins(fftLength), power(fftLength / 2 + 1)
    {
        // The window divides by its length and not by length - 1, so its values sum to 1024 and
        // scale becomes 2 / 1024 = 1 / 512. A sine of amplitude 1 centred on a bin peaks at 512,
        // which scales to 1.
        double sum = 0.0;
        for (int n = 0; n < windowLength; ++n)
        {
            window[size_t(n)] = float(0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi *
                                                           double(n) / double(windowLength)));
            sum += window[size_t(n)];
        }
        // A sine of amplitude a peaks at a * sum / 2.
        scale = 2.0 / sum;
    }

    // Returns a reference to the analyser's own buffer, which the next call overwrites, so a
    // caller must finish with one column before asking for another. Powers are averaged, not
    // samples: two channels in opposite phase do not cancel.
    const std::vector<double>& analyse(const juce::AudioBuffer<float>& sound, int centre)
    {
        std::fill(power.begin(), power.end(), 0.0);
        const int channels = sound.getNumChannels();
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* x = sound.getReadPointer(ch);
            // Negative near the beginning: for centre 0 the frame starts at -1024.
            const int start = centre - windowLength / 2;
            for (int n = 0; n < windowLength; ++n)
            {
                const int i = start + n;
                // Samples outside the sound count as silence, which covers frames hanging over
                // either end and columns past the end of a shorter file.
                frame[size_t(n)] =
                    i >= 0 && i < sound.getNumSamples() ? x[i] * window[size_t(n)] : 0.0f;
            }
            fft.forward(bins.data(), frame.data());
            for (int k = 0; k <= fftLength / 2; ++k)
            {
                const double c = bins[size_t(k)];
                // The transform packs cosine parts at 0 to 2048 and sine parts after them, so bin
                // 1 has its sine part at 2049 and bin 2047 at 4095. Bins 0 and 2048 have none;
                // without the test, bin 0 would pick up the Nyquist value stored at 2048.
                const double s = k > 0 && k < fftLength / 2 ? bins[size_t(fftLength / 2 + k)] : 0.0;
                power[size_t(k)] += (c * c + s * s) * scale * scale / double(channels);
            }
        }
        return power;
    }

private:
    Fft fft;
    std::vector<float> window;
    std::vector<float> frame;
    std::vector<float> bins;
    std::vector<double> power;
    double scale = 1.0;
};

// Plain geometry in picture pixels. The mappings divide by seconds and by the logarithm of highHz
// / lowHz, so they need a positive span and a rising, positive frequency range, which main checks.
struct Layout
{
    int width = 0;
    int height = 0;
    double lowHz = 50.0;
    double highHz = 12000.0;
    double floorDb = -100.0;
    double seconds = 1.0;
    std::vector<juce::Rectangle<int>> plots;
    juce::Rectangle<int> levelBar;
    int titleBottom = 0;

    // Column i shows the frame centred on the time of its centre, (i + 0.5) / width of the span.
    double secondsOfColumn(const juce::Rectangle<int>& plot, int i) const
    {
        return (double(i) + 0.5) / double(plot.getWidth()) * seconds;
    }
    // Gives an edge and not a column centre: time 0 falls on the plot's left edge and the end of
    // the span on its right edge, one pixel past the last column.
    float xOf(const juce::Rectangle<int>& plot, double t) const
    {
        return float(plot.getX()) + float(t / seconds * double(plot.getWidth()));
    }
    // Row j (0 at the top) spans the frequencies between its edges j and j + 1.
    double hzOfEdge(const juce::Rectangle<int>& plot, double j) const
    {
        // Rises from 0 at the bottom edge to 1 at the top. Equal steps multiply the frequency by
        // an equal factor, so halfway up a range of 50 to 12000 Hz lies sqrt(50 * 12000), about
        // 775 Hz.
        const double up = (double(plot.getHeight()) - j) / double(plot.getHeight());
        return lowHz * std::pow(highHz / lowHz, up);
    }
    float yOf(const juce::Rectangle<int>& plot, double hz) const
    {
        // The inverse of hzOfEdge, which puts a label on the row that shows its frequency.
        const double up = std::log(hz / lowHz) / std::log(highHz / lowHz);
        return float(plot.getY()) + float((1.0 - up) * double(plot.getHeight()));
    }
};

// Stacks the panels downwards after taking all fixed heights off the picture. At 1200x720 with two
// panels, a title and marks, fixed is 50 + 52 + 22 + 10 + 54 = 188, leaving 266 rows each. The
// plots then start at 98 and 400, and the second ends at 666, 54 above the lower edge. The
// frequency, level and time ranges keep their defaults here.
Layout layOut(int width, int height, int panels, bool titled, bool marked)
{
    Layout l;
    l.width = width;
    l.height = height;
    l.titleBottom = topPad + (titled ? titleHeight : 0);
    const int plotWidth = width - leftMargin - rightMargin;
    const int fixed = l.titleBottom + panels * captionHeight + (marked ? markStripHeight : 0) +
                      (panels - 1) * panelGap + bottomMargin;
    // Whole pixels only; a remainder is left below the last panel. The result can be tiny or
    // negative for a small picture, so main checks it before drawing.
    const int plotHeight = (height - fixed) / std::max(1, panels);
    int y = l.titleBottom;
    for (int p = 0; p < panels; ++p)
    {
        y += captionHeight + (p == 0 && marked ? markStripHeight : 0);
        l.plots.emplace_back(leftMargin, y, plotWidth, plotHeight);
        y += plotHeight + panelGap;
    }
    // Needs at least one panel, which main makes sure of.
    const auto& first = l.plots.front();
    // One bar serves all panels, from the top of the first plot to the bottom of the last.
    l.levelBar = {first.getRight() + levelBarGap, first.getY(), levelBarWidth,
                  l.plots.back().getBottom() - first.getY()};
    return l;
}

juce::Font face(float height, bool bold = false)
{
    return juce::Font(faceName, height, bold ? juce::Font::bold : juce::Font::plain);
}

// Writes pixels straight into the image, so no Graphics may be drawing on it meanwhile; draw sees
// to that.
void drawSpectrum(juce::Image& image, const Layout& l, const juce::Rectangle<int>& plot,
                  const Panel& panel, FrameAnalyser& analyser)
{
    // Taken from the panel's own rate, so that equal frequencies land on equal rows in every
    // panel.
    const double binHz = panel.rate / double(fftLength);
    const int lastBin = fftLength / 2;
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int i = 0; i < plot.getWidth(); ++i)
    {
        const int centre = int(std::lround(l.secondsOfColumn(plot, i) * panel.rate));
        const auto& power = analyser.analyse(panel.sound, centre);
        for (int j = 0; j < plot.getHeight(); ++j)
        {
            // Both edges are fractional bin numbers, with top the larger. With 266 rows from 50 to
            // 12000 Hz an edge lies about 2.1 % above the next: at 44100 Hz a row near 10000 Hz
            // spans some 19 bins, one near 100 Hz only a fifth of a bin. Hence the two ways of
            // reading a level below.
            const double top = l.hzOfEdge(plot, double(j)) / binHz;
            const double bottom = l.hzOfEdge(plot, double(j + 1)) / binHz;
            double p = 0.0;
            const int from = int(std::ceil(bottom)), to = std::min(lastBin, int(std::floor(top)));
            // Tested first, as such a row has no bin of its own: the interpolation would clamp its
            // position and repeat the top bins upwards. A file at 8000 Hz thus stays dark above
            // 4000 Hz.
            if (bottom >= double(lastBin))
                p = 0.0; // above the file's Nyquist frequency
            else if (to - from >= 1)
                for (int k = from; k <= to; ++k)
                    p = std::max(p, power[size_t(k)]);
            else
            {
                // The upper limit of 2047 keeps k + 1 at 2048 or less, the last entry of power.
                const double at = juce::jlimit(0.0, double(lastBin - 1), 0.5 * (top + bottom));
                const int k = int(at);
                const double f = at - double(k);
                // The mix is made in amplitude and squared again. Halfway between powers 1 and 0
                // it gives 0.5 * 0.5 = 0.25, about -6 dB.
                const double a = std::sqrt(power[size_t(k)]), b = std::sqrt(power[size_t(k + 1)]);
                const double m = a + (b - a) * f;
                p = m * m;
            }
            // The lower bound keeps the logarithm finite: silence becomes -300 dB, which colourOf
            // then clamps to the darkest colour unless the floor lies deeper still.
            const double db = 10.0 * std::log10(std::max(p, 1e-30));
            // Maps the floor to 0 and 0 dB to 1: with a floor of -100, a level of -50 dB gives 50
            // / 100 = 0.5.
            pixels.setPixelColour(plot.getX() + i, plot.getY() + j,
                                  colourOf(float((db - l.floorDb) / -l.floorDb)));
        }
    }
}

juce::String hzText(double hz)
{
    return hz >= 1000.0 ? juce::String(hz / 1000.0, 0) + "k" : juce::String(int(hz));
}

// The step between time labels: the smallest of 1, 2 and 5 times a power of ten that leaves at
// least `gap` pixels between two labels.
double timeStep(double seconds, int width, int gap)
{
    // Ends only for a positive span and width. For 4 s on 1004 pixels and a gap of 70, a step of
    // 0.2 gives 50 pixels and is too tight; 0.5 gives 125 and is taken.
    for (double decade = 0.01;; decade *= 10.0)
        for (const double m : {1.0, 2.0, 5.0})
            if (m * decade / seconds * double(width) >= double(gap))
                return m * decade;
}

void drawAxes(juce::Graphics& g, const Layout& l)
{
    // One step for all panels keeps their ticks in line. The gap of 70 exceeds the 60 pixels of a
    // label's box, so neighbouring labels cannot overlap.
    const double step = timeStep(l.seconds, l.plots.front().getWidth(), 70);
    for (size_t p = 0; p < l.plots.size(); ++p)
    {
        const auto& plot = l.plots[p];
        g.setColour(faintInk);
        // Drawn one pixel outside the plot, so the frame covers no part of the spectrum.
        g.drawRect(plot.expanded(1), 1);

        g.setFont(face(13.0f));
        for (const double hz :
             {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0})
        {
            // yOf would place these outside the plot.
            if (hz < l.lowHz || hz > l.highHz)
                continue;
            const float y = l.yOf(plot, hz);
            g.setColour(faintInk);
            g.drawHorizontalLine(int(y), float(plot.getX() - 6), float(plot.getX() - 1));
            g.setColour(ink);
            g.drawText(hzText(hz), plot.getX() - 48, int(y) - 8, 40, 16,
                       juce::Justification::centredRight);
        }
        // The frequency axis's name, upright along it.
        {
            // The saved state ends with this block and takes the rotation with it; otherwise the
            // time ticks below would be drawn turned as well. The turn is about the centre of the
            // text's box, so the box can be laid out as if it were level.
            juce::Graphics::ScopedSaveState turned(g);
            const float cx = float(plot.getX() - 66), cy = float(plot.getCentreY());
            g.addTransform(
                juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, cx, cy));
            g.setColour(faintInk);
            g.setFont(face(13.0f));
            g.drawText("frequency (Hz)",
                       juce::Rectangle<float>(cx - 80.0f, cy - 9.0f, 160.0f, 18.0f),
                       juce::Justification::centred);
        }

        // The small allowance keeps the tick at the end of the span when repeated adding leaves t
        // slightly above it.
        for (double t = 0.0; t <= l.seconds + 1e-9; t += step)
        {
            const float x = l.xOf(plot, t);
            g.setColour(faintInk);
            g.drawVerticalLine(int(x), float(plot.getBottom() + 1), float(plot.getBottom() + 6));
            // Every panel has ticks, but the numbers stand under the lowest one only, as the axis
            // is shared.
            if (p + 1 == l.plots.size())
            {
                g.setColour(ink);
                g.drawText(juce::String(t, step < 1.0 ? 1 : 0), int(x) - 30, plot.getBottom() + 7,
                           60, 16, juce::Justification::centred);
            }
        }
    }
    const auto& last = l.plots.back();
    g.setColour(faintInk);
    g.setFont(face(13.0f));
    g.drawText("time (s)", last.getX(), last.getBottom() + 26, last.getWidth(), 18,
               juce::Justification::centred);
}

// Colours come from the same colourOf as the spectra, so a change of palette reaches both.
void drawLevelBar(juce::Graphics& g, const Layout& l)
{
    const auto& bar = l.levelBar;
    for (int y = 0; y < bar.getHeight(); ++y)
    {
        // Takes the middle of each row and counts downwards from 1, so the brightest colour is at
        // the top.
        g.setColour(colourOf(1.0f - (float(y) + 0.5f) / float(bar.getHeight())));
        g.fillRect(bar.getX(), bar.getY() + y, bar.getWidth(), 1);
    }
    g.setColour(faintInk);
    g.drawRect(bar.expanded(1), 1);
    g.setFont(face(13.0f));
    // Goes down from 0 dB, so a floor that is no multiple of 20 gets no label: with -50 the labels
    // are 0, -20 and -40.
    for (double db = 0.0; db >= l.floorDb - 1e-9; db -= 20.0)
    {
        // Both values are negative or zero, so the quotient runs from 0 to 1: -20 over a floor of
        // -100 lies a fifth of the way down.
        const float y = float(bar.getY()) + float(db / l.floorDb * double(bar.getHeight()));
        g.setColour(faintInk);
        g.drawHorizontalLine(int(y), float(bar.getRight() + 1), float(bar.getRight() + 6));
        g.setColour(ink);
        g.drawText(db == 0.0 ? "0 dB" : juce::String(int(db)), bar.getRight() + 8, int(y) - 8, 60,
                   16, juce::Justification::centredLeft);
    }
    g.setColour(faintInk);
    g.drawText("level", bar.getX() - 20, bar.getY() - 22, bar.getWidth() + 40, 16,
               juce::Justification::centred);
}

void drawMarks(juce::Graphics& g, const Layout& l, const std::vector<Mark>& marks)
{
    const float dash[] = {6.0f, 4.0f};
    for (const auto& mark : marks)
    {
        // Drawn panel by panel, which leaves the captions and gaps between the plots free of the
        // line.
        for (const auto& plot : l.plots)
        {
            // The half pixel puts the one-pixel line on the middle of a pixel column; on a
            // boundary it would be smeared over two.
            const float x = std::floor(l.xOf(plot, mark.seconds)) + 0.5f;
            g.setColour(markInk.withAlpha(0.85f));
            g.drawDashedLine(juce::Line<float>(x, float(plot.getY()), x, float(plot.getBottom())),
                             dash, 2, 1.0f);
        }
        const auto& first = l.plots.front();
        const int x = int(l.xOf(first, mark.seconds));
        g.setColour(markInk);
        g.setFont(face(14.0f, true));
        // Centred on the line inside the strip that layOut keeps free above the first plot.
        g.drawText(mark.text, x - 90, first.getY() - markStripHeight, 180, markStripHeight - 4,
                   juce::Justification::centredBottom);
    }
}

// The order matters: background, then spectra, then everything that may lie over them. l must come
// from layOut with the same number of panels and with its title and mark flags matching what is
// passed here.
juce::Image draw(const Layout& l, const std::vector<Panel>& panels, const std::vector<Mark>& marks,
                 const juce::String& title)
{
    juce::Image image(juce::Image::RGB, l.width, l.height, true);
    {
        // The inner block ends this context before drawSpectrum opens the image's pixels directly.
        // A second context is made afterwards for text and lines.
        juce::Graphics g(image);
        g.fillAll(background);
    }
    // One analyser serves all panels, so the window and the work buffers are set up once.
    FrameAnalyser analyser;
    for (size_t p = 0; p < panels.size(); ++p)
        drawSpectrum(image, l, l.plots[p], panels[p], analyser);

    juce::Graphics g(image);
    if (title.isNotEmpty())
    {
        g.setColour(ink);
        g.setFont(face(19.0f, true));
        g.drawText(title, leftMargin, topPad, l.width - leftMargin - rightMargin, titleHeight - 8,
                   juce::Justification::centredLeft);
    }
    for (size_t p = 0; p < panels.size(); ++p)
    {
        const auto& plot = l.plots[p];
        // Lifts the first caption above the mark texts. The test must match the marked flag given
        // to layOut, or the two would overlap.
        const int strip = p == 0 && !marks.empty() ? markStripHeight : 0;
        g.setColour(ink);
        g.setFont(face(15.0f));
        g.drawText(panels[p].caption, plot.getX(), plot.getY() - strip - captionHeight,
                   plot.getWidth(), captionHeight - 4, juce::Justification::bottomLeft);
    }
    drawAxes(g, l);
    drawLevelBar(g, l);
    // Last, so that the dashed lines lie on top of the spectra.
    drawMarks(g, l, marks);
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::vector<Panel> panels;
    std::vector<Mark> marks;
    juce::File out;
    juce::String title;
    int width = 1200, height = 720;
    double lowHz = 50.0, highHz = 12000.0, floorDb = -100.0;
    bool geometry = false;

    const auto here = juce::File::getCurrentWorkingDirectory();
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        // True when n more arguments follow the current one. An option short of its values fails
        // this test and drops through to the error at the end of the chain.
        const auto has = [&](int n) { return i + n < argc; };
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--geometry")
            geometry = true;
        else if (arg == "--panel" && has(2))
        {
            Panel p;
            p.file = here.getChildFile(argv[i + 1]);
            // Decoded explicitly as UTF-8, so that captions may hold characters beyond ASCII;
            // marks and the title are read the same way.
            p.caption = juce::String::fromUTF8(argv[i + 2]);
            panels.push_back(std::move(p));
            i += 2;
        }
        else if (arg == "--mark" && has(2))
        {
            marks.push_back(
                {juce::String(argv[i + 1]).getDoubleValue(), juce::String::fromUTF8(argv[i + 2])});
            i += 2;
        }
        else if (arg == "--hz" && has(2))
        {
            lowHz = juce::String(argv[i + 1]).getDoubleValue();
            highHz = juce::String(argv[i + 2]).getDoubleValue();
            i += 2;
        }
        else if (arg == "--out" && has(1))
            out = here.getChildFile(argv[++i]);
        else if (arg == "--title" && has(1))
            title = juce::String::fromUTF8(argv[++i]);
        else if (arg == "--size" && has(1))
        {
            const juce::String size(argv[++i]);
            // "1200x720" gives 1200 and 720. Without an x, "800" gives width 800 and height 0,
            // which the size check below refuses.
            width = size.upToFirstOccurrenceOf("x", false, false).getIntValue();
            height = size.fromFirstOccurrenceOf("x", false, false).getIntValue();
        }
        else if (arg == "--floor-db" && has(1))
            floorDb = juce::String(argv[++i]).getDoubleValue();
        else
            return fail("unexpected argument " + arg + "\n" + usage);
    }
    if (out == juce::File() || panels.empty())
    {
        std::fputs(usage, stderr);
        return 2;
    }
    if (width < 400 || width > 8000 || height < 200 || height > 8000)
        return fail("the size must lie between 400x200 and 8000x8000");
    // Written as the negation of what is wanted, so that a NaN, which fails every comparison, is
    // refused too. The logarithmic axis cannot take zero or an empty range.
    if (!(lowHz > 0.0 && highHz > lowHz))
        return fail("the frequency range must be two rising positive frequencies");
    // The floor is a divisor both for the spectrum's colours and for the labels of the level bar.
    if (!(floorDb < 0.0))
        return fail("the floor must lie below 0 dB");
    // A warning only: the picture is still drawn, though its text may have other widths.
    if (!juce::Font::findAllTypefaceNames().contains(faceName))
        std::fprintf(stderr,
                     "corvane_spectrogram: the face %s is not installed; a default face draws\n",
                     faceName);

    // Becomes the length of the longest sound and so the span of the time axis; shorter sounds end
    // in darkness.
    double seconds = 0.0;
    for (auto& p : panels)
    {
        juce::String error;
        if (!hostkit::readWav(p.file, p.sound, p.rate, error))
            return fail(error);
        // An empty sound could leave a span of zero, by which the layout's mappings would divide.
        if (p.sound.getNumChannels() < 1 || p.sound.getNumSamples() < 1)
            return fail("no sound in " + p.file.getFullPathName());
        seconds = std::max(seconds, double(p.sound.getNumSamples()) / p.rate);
    }

    // Has to wait until every file is read, since the span is known only then. Both ends are
    // allowed.
    for (const auto& mark : marks)
        if (!(mark.seconds >= 0.0 && mark.seconds <= seconds))
            return fail("the mark \"" + mark.text + "\" lies outside the sound's " +
                        juce::String(seconds, 3) + " s");

    Layout l = layOut(width, height, int(panels.size()), title.isNotEmpty(), !marks.empty());
    // Checked before anything is drawn, because layOut itself returns whatever height is left
    // over.
    if (l.plots.front().getHeight() < 20)
        return fail("the picture is too small for that many panels");
    l.lowHz = lowHz;
    l.highHz = highHz;
    l.floorDb = floorDb;
    l.seconds = seconds;

    const auto image = draw(l, panels, marks, title);
    // A FileOutputStream opened on an existing file writes on from its end, so the old picture has
    // to go first. It is deleted only now that the new one is drawn, so earlier failures leave it
    // alone.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
        return fail("cannot write " + out.getFullPathName());

    // Prints the numbers a script needs to turn a pixel back into time, frequency or level: each
    // plot as x, y, width and height, then the ranges. The levels line ends with the values at the
    // bar's top and bottom, 0 and the floor.
    if (geometry)
    {
        for (size_t p = 0; p < l.plots.size(); ++p)
            std::printf("panel %d %d %d %d %d\n", int(p), l.plots[p].getX(), l.plots[p].getY(),
                        l.plots[p].getWidth(), l.plots[p].getHeight());
        std::printf("seconds 0 %.6f\nhertz %.6f %.6f\n", l.seconds, l.lowHz, l.highHz);
        std::printf("levels %d %d %d %d 0 %.6f\n", l.levelBar.getX(), l.levelBar.getY(),
                    l.levelBar.getWidth(), l.levelBar.getHeight(), l.floorDb);
    }
    return 0;
}
