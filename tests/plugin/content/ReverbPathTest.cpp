// The built-in chain's reverb path, as a singer sets it in the host (REVERB MIX 1, the freeze and
// the delay out): white noise comes out with a spectrum free of narrow peaks, and a sine near the
// top of the band comes out no louder than the path's gain at the voice's frequencies allows.

#include "plugin/VexoAudioProcessor.h"

#include "dsp/freeze/fft/RealFft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr int blockSize = 512;

struct ReverbPath
{
    VexoAudioProcessor processor;
    juce::MidiBuffer midi;

    explicit ReverbPath(double rate)
    {
        processor.prepareToPlay(rate, blockSize);
        for (juce::AudioProcessorParameter* p : processor.getParameters())
        {
            const juce::String name = p->getName(64);
            if (name == "REVERB MIX")
                p->setValue(1.0f);
            else if (name == "FREEZE MIX" || name == "DELAY MIX" || name == "FREEZE")
                p->setValue(0.0f);
        }
    }
    ~ReverbPath() { processor.releaseResources(); }

    // The left output for n samples of `in` (both channels).
    std::vector<float> run(const std::vector<float>& in)
    {
        std::vector<float> out(in.size());
        juce::AudioBuffer<float> buffer(2, blockSize);
        for (size_t at = 0; at + blockSize <= in.size(); at += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                std::copy(in.begin() + long(at), in.begin() + long(at) + blockSize,
                          buffer.getWritePointer(c));
            processor.processBlock(buffer, midi);
            std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize,
                      out.begin() + long(at));
            PostedCommand* r = nullptr;
            while (processor.toEditor().pop(r))
                discardUnseenCommand(r);
        }
        return out;
    }
};

// Gaussian white noise of the given RMS, reproducible.
std::vector<float> whiteNoise(size_t n, double rms)
{
    std::vector<float> out(n);
    uint64_t state = 0x2545F4914F6CDD1DULL;
    auto uniform = [&state]
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (double(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (size_t i = 0; i < n; ++i)
        out[i] = float(rms * std::sqrt(-2.0 * std::log(uniform())) *
                       std::cos(2.0 * M_PI * uniform()));
    return out;
}

// Averaged power spectrum (Welch, Hann windows, half overlapping) of x from `from` on.
template <int L> std::vector<double> powerSpectrum(const std::vector<float>& x, size_t from)
{
    constexpr int n = 1 << L;
    mfx::dsp::fft::RealFft<L> fft;
    std::vector<float> frame(n), bins(n);
    std::vector<double> power(n / 2, 0.0);
    for (size_t at = from; at + n <= x.size(); at += n / 2)
    {
        for (int i = 0; i < n; ++i)
            frame[size_t(i)] =
                x[at + size_t(i)] * float(0.5 - 0.5 * std::cos(2.0 * M_PI * i / double(n)));
        fft.forward(bins.data(), frame.data());
        for (int k = 1; k < n / 2; ++k)
            power[size_t(k)] += double(bins[size_t(k)]) * bins[size_t(k)] +
                                double(bins[size_t(n / 2 + k)]) * bins[size_t(n / 2 + k)];
    }
    return power;
}

struct Peak
{
    double hz = 0.0;
    double aboveMedianDb = -1e9;
};

// The bin that stands highest above the median of its third-octave band, from 100 Hz up to
// the top of the band.
Peak highestPeak(const std::vector<double>& power, double rate)
{
    const double binHz = rate / (2.0 * double(power.size()));
    Peak worst;
    for (double centre = 100.0; centre / std::pow(2.0, 1.0 / 6.0) < rate / 2.0;
         centre *= std::pow(2.0, 1.0 / 3.0))
    {
        const size_t lo = size_t(std::ceil(centre / std::pow(2.0, 1.0 / 6.0) / binHz));
        const size_t hi =
            std::min(power.size() - 1, size_t(std::floor(centre * std::pow(2.0, 1.0 / 6.0) / binHz)));
        if (hi < lo + 8)
            continue;
        std::vector<double> band(power.begin() + long(lo), power.begin() + long(hi) + 1);
        std::vector<double> sorted = band;
        std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
        const double median = sorted[sorted.size() / 2];
        for (size_t k = 0; k < band.size(); ++k)
        {
            const double db = 10.0 * std::log10(band[k] / median);
            if (db > worst.aboveMedianDb)
                worst = {double(lo + k) * binHz, db};
        }
    }
    return worst;
}

} // namespace

// White noise at -30 dBFS RMS: no bin stands more than 12 dB above the median of its own
// third-octave band, at 44.1, 48 and 96 kHz. (Before, peaks near 15.1 and 21.4 kHz stood 42 to
// 48 dB above the rest at 44.1 kHz.)
TEST(ReverbPath, WhiteNoiseComesOutWithoutNarrowPeaks)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        ReverbPath path(rate);
        const size_t warm = size_t(3.0 * rate);
        const std::vector<float> out = path.run(whiteNoise(warm + size_t(5.0 * rate), 0.0316));
        const std::vector<double> power =
            rate > 50000.0 ? powerSpectrum<15>(out, warm) : powerSpectrum<14>(out, warm);
        const Peak peak = highestPeak(power, rate);
        EXPECT_LT(peak.aboveMedianDb, 12.0) << rate << " Hz: " << peak.hz << " Hz";
    }
}

// A sine at 21377 Hz, where the highest of those peaks stood at 44.1 kHz, at -40 dBFS peak: the
// path's wet gain at the voice's frequencies (+7.6 dB, eight taps of 0.3) is the most it may add;
// before, it came out at -2.7 dBFS.
TEST(ReverbPath, ATopOfTheBandSineIsNotLifted)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const double rate = 44100.0;
    ReverbPath path(rate);
    std::vector<float> in(size_t(6.0 * rate));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(0.01 * std::sin(2.0 * M_PI * 21377.0 * double(i) / rate));
    const std::vector<float> out = path.run(in);
    float peak = 0.0f;
    for (size_t i = size_t(4.0 * rate); i < out.size(); ++i)
        peak = std::max(peak, std::fabs(out[i]));
    EXPECT_LT(20.0 * std::log10(double(peak)), -40.0 + 7.6);
}
