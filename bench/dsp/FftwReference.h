// FFTW's single-precision real transforms as the reference that our own FFT and the spectral
// freeze are measured against, in the same run. Benchmarks only: the product never links FFTW.
//
// Each transform gets FFTW's best plan: one planned with FFTW_MEASURE and one with
// FFTW_PATIENT, timed against each other, the faster kept. Plans go through a wisdom file
// (CORVANE_FFTW_WISDOM, else the one beside the benchmark build), so PATIENT planning costs its
// seconds only on the first run.
#pragma once

#include <fftw3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef CORVANE_BENCH_WISDOM
#define CORVANE_BENCH_WISDOM "fftwf-wisdom.dat"
#endif

namespace bench
{

inline std::vector<float> noise(int n, uint32_t seed = 12345u)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = float(int32_t(seed)) * (1.0f / 2147483648.0f);
    }
    return v;
}

inline double nowNs()
{
    using namespace std::chrono;
    return double(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

inline const char* wisdomPath()
{
    const char* env = std::getenv("CORVANE_FFTW_WISDOM");
    return env != nullptr ? env : CORVANE_BENCH_WISDOM;
}

// One direction of FFTW's real transform of n points, out of place: forward real to complex
// (n/2 + 1 bins), inverse complex to real. The inverse may use its input as scratch (FFTW's
// fastest c2r plans do), so run() first copies the kept spectrum into it, outside the timing.
class FftwReal
{
public:
    FftwReal(int n, bool inverse) : n(n), inverse(inverse)
    {
        static const bool loaded = fftwf_import_wisdom_from_filename(wisdomPath()) != 0;
        (void)loaded;
        real = fftwf_alloc_real(size_t(n));
        cplx = fftwf_alloc_complex(size_t(n / 2 + 1));
        keptSpectrum = fftwf_alloc_complex(size_t(n / 2 + 1));
        const fftwf_plan measure = make(FFTW_MEASURE);
        const fftwf_plan patient = make(FFTW_PATIENT);
        fftwf_export_wisdom_to_filename(wisdomPath());
        fill();
        const double tm = timePlan(measure);
        const double tp = timePlan(patient);
        plan = tp <= tm ? patient : measure;
        fftwf_destroy_plan(tp <= tm ? measure : patient);
        fill();
    }
    ~FftwReal()
    {
        fftwf_destroy_plan(plan);
        fftwf_free(keptSpectrum);
        fftwf_free(cplx);
        fftwf_free(real);
    }
    FftwReal(const FftwReal&) = delete;
    FftwReal& operator=(const FftwReal&) = delete;

    // One transform; returns its time in nanoseconds.
    double run()
    {
        if (inverse)
            std::memcpy(cplx, keptSpectrum, sizeof(fftwf_complex) * size_t(n / 2 + 1));
        const double t0 = nowNs();
        fftwf_execute(plan);
        const double t1 = nowNs();
        return t1 - t0;
    }

    const float* output() const { return inverse ? real : reinterpret_cast<const float*>(cplx); }

private:
    fftwf_plan make(unsigned flags)
    {
        return inverse ? fftwf_plan_dft_c2r_1d(n, cplx, real, flags)
                       : fftwf_plan_dft_r2c_1d(n, real, cplx, flags);
    }

    // Planning overwrites the arrays: the input is set afterwards.
    void fill()
    {
        const std::vector<float> x = noise(n);
        std::memcpy(real, x.data(), sizeof(float) * size_t(n));
        const fftwf_plan p = fftwf_plan_dft_r2c_1d(n, real, keptSpectrum, FFTW_ESTIMATE);
        fftwf_execute(p);
        fftwf_destroy_plan(p);
        std::memcpy(real, x.data(), sizeof(float) * size_t(n));
    }

    double timePlan(fftwf_plan p)
    {
        const fftwf_plan saved = plan;
        plan = p;
        double best = 1e300;
        for (int round = 0; round < 5; ++round)
        {
            double sum = 0.0;
            for (int k = 0; k < 20; ++k)
                sum += run();
            best = sum < best ? sum : best;
        }
        plan = saved;
        return best;
    }

    int n;
    bool inverse;
    float* real = nullptr;
    fftwf_complex* cplx = nullptr;
    fftwf_complex* keptSpectrum = nullptr;
    fftwf_plan plan = nullptr;
};

} // namespace bench
