#include "tools/hostkit/HostKit.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace hostkit
{
namespace
{
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * juce::MathConstants<double>::pi / double(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}
} // namespace

std::vector<double> magnitudeSpectrum(const juce::AudioBuffer<float>& buffer, int start, int length,
                                      int& fftSize)
{
    length = std::max(0, std::min(length, buffer.getNumSamples() - start));
    fftSize = 1;
    while (fftSize < length)
        fftSize <<= 1;
    std::vector<std::complex<double>> data(static_cast<size_t>(fftSize));
    const float* x = buffer.getReadPointer(0);
    const double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(twoPi * (i + 0.5) / length);
        data[size_t(i)] = w * double(x[start + i]);
    }
    fft(data);
    std::vector<double> magnitudes(size_t(fftSize / 2 + 1));
    for (size_t k = 0; k < magnitudes.size(); ++k)
        magnitudes[k] = std::abs(data[k]);
    return magnitudes;
}

double estimatePitch(const juce::AudioBuffer<float>& buffer, int start, int length,
                     double sampleRate, double lowHz, double highHz)
{
    int size = 0;
    const auto mag = magnitudeSpectrum(buffer, start, length, size);
    const double binHz = sampleRate / size;
    // Strongest bin within a relative tolerance of a frequency: vibrato and bin spacing move a
    // harmonic a little.
    const auto peakNear = [&](double hz)
    {
        const int lo = std::max(1, int(std::floor(hz * 0.985 / binHz)));
        const int hi = std::min(int(mag.size()) - 1, int(std::ceil(hz * 1.015 / binHz)));
        double best = 0.0;
        for (int k = lo; k <= hi; ++k)
            best = std::max(best, mag[size_t(k)]);
        return best;
    };
    // The tolerance makes the best score a plateau around the pitch: take its middle.
    double bestScore = 0.0;
    double bestLow = 0.0;
    double bestHigh = 0.0;
    for (double hz = lowHz; hz <= highHz; hz += binHz * 0.5)
    {
        const double score = peakNear(hz) * peakNear(2.0 * hz) * peakNear(3.0 * hz);
        if (score > bestScore)
        {
            bestScore = score;
            bestLow = bestHigh = hz;
        }
        else if (score == bestScore && score > 0.0)
            bestHigh = hz;
    }
    double pitch = 0.5 * (bestLow + bestHigh);
    if (bestScore <= 0.0)
        return 0.0;

    // A weak fundamental lets a harmonic win the product (the formants of a voice favour its
    // even harmonics, say): step down to f / m while the harmonics between those of f stand out
    // of the spectrum, which they never do below the true pitch.
    for (bool moved = true; moved;)
    {
        moved = false;
        const double strongest =
            std::max({peakNear(pitch), peakNear(2.0 * pitch), peakNear(3.0 * pitch)});
        for (int m = 2; m <= 3 && !moved; ++m)
        {
            const double lower = pitch / m;
            if (lower < lowHz)
                continue;
            double between = 0.0;
            for (int j = 1; j <= 2 * m; ++j)
                if (j % m != 0)
                    between = std::max(between, peakNear(j * lower));
            if (between >= 0.1 * strongest)
            {
                pitch = lower;
                moved = true;
            }
        }
    }
    return pitch;
}

} // namespace hostkit
