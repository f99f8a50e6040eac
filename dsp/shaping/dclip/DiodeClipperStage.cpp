/*
 * Clips the circuit's input sample by sample and prepares the coefficients of the circuit's
 * closed-form solution. The clipper files level crossings by interval and corrects four stored
 * samples once an interval has been searched from both its ends. After setRate or a changed
 * circuit value, design must run before the model's next process call.
 */
#include "dsp/shaping/dclip/DiodeClipperStage.h"

#include "dsp/framework/FastApprox.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dclip
{

void PolyBlampClipper::clearBuffers()
{
    x1 = x2 = 0;
    std::fill(y, y + 4, 0.0f);
    for (auto& l : lists)
        l.count = 0;
    cur = 0;
}

void PolyBlampClipper::add(CrossingList& l, float offset, float h, float slope)
{
    if (l.count < maxCrossings)
        l.c[l.count++] = {offset, h, slope};
}

float PolyBlampClipper::process(float x)
{
    y[0] = std::clamp(x, -level, level);
    CrossingList& now = lists[cur];
    CrossingList& prev = lists[(cur + 3) % 4];
    now.count = 0;

    // The parabola through (-1, x2), (0, x1), (1, x).
    const float c = (x2 + x) * 0.5f - x1;
    const float d = (x - x2) * 0.5f;
    // Over t in [-0.5, 0.5] the parabola stays within |x1| + |d| / 2 + |c| / 4: below the level
    // no root can lie there, and the search is skipped.
    const float bound = std::fabs(x1) + 0.5f * std::fabs(d) + 0.25f * std::fabs(c);
    if (c != 0 && bound >= level)
    {
        const float inv2c = 0.5f / c;
        for (const float h : {level, -level})
        {
            // With level 1 and inputs 0, 0.9, 1.5: c = -0.15, d = 0.75, disc = 0.5025. The root
            // 0.137 is kept with slope 0.709, the root 4.86 dropped.
            const float disc = d * d - 4 * c * (x1 - h);
            if (!(disc > 0))
                continue;
            const float sq = std::sqrt(disc);
            for (const float t : {(sq - d) * inv2c, (-sq - d) * inv2c})
            {
                // The half-open range splits each interval at its middle between two successive
                // calls: t = 0.25 goes to now at offset 0.25, t = -0.25 to prev at 0.75.
                if (!(t >= -0.5f && t < 0.5f))
                    continue;
                const float slope = 2 * c * t + d;
                if (t >= 0)
                    add(now, t, h, slope);
                else
                    add(prev, t + 1, h, slope);
            }
        }
    }

    // Every crossing between x2 and x1 is known now: correct the four samples around it.
    for (int i = 0; i < prev.count; ++i)
    {
        const Crossing& k = prev.c[i];
        // The level sets the sign, not the slope: at +level the corner bends down whether the
        // signal enters or leaves the clip. A slope of -3 there gives 3; one of 20 at -level is
        // capped to -8.
        const float a = std::copysign(std::min(8.0f, std::fabs(k.slope)), k.level);
        const float e = k.offset;
        const float e2 = e * e;
        const float e3 = e2 * e;
        const float e4 = e2 * e2;
        const float e5 = e4 * e;
        y[0] -= a * (e5 * (1.0f / 120));
        y[1] -= a * (-e5 / 40 + e4 / 24 + e3 / 12 + e2 / 12 + e / 24 + 1.0f / 120);
        y[2] -= a * (e5 / 40 - e4 / 12 + e2 / 3 - e / 2 + 7.0f / 30);
        y[3] -= a * (-e5 / 120 + e4 / 24 - e3 / 12 + e2 / 12 - e / 24 + 1.0f / 120);
    }

    // No later call corrects y[3], so it can leave now.
    const float out = y[3];
    y[3] = y[2];
    y[2] = y[1];
    y[1] = y[0];
    x2 = x1;
    x1 = x;
    cur = (cur + 1) % 4;
    return out;
}

void DiodeClipperModel::setRate(float f)
{
    rate = f;
    k = 2 * f;
    negK = -k;
    dirty = true;
}

void DiodeClipperModel::design()
{
    rc = r * c;
    invRc = 1 / rc;
    const float d = 1 / (k * rc + 1);
    g = d * rc;
    // With one diode conducting, y = p - aPos e^(y / cPos). Setting w = (p - y) / cPos gives w +
    // ln w = p / cPos + ln(aPos / cPos), which wrightOmega solves; lPos is that last term.
    aPos = r * isPos * d;
    aNeg = -r * isNeg * d;
    cPos = nPos * vt;
    cNeg = -nNeg * vt;
    iPos = 1 / cPos;
    iNeg = 1 / cNeg;
    lPos = dsp::fastLog2(aPos * iPos) * 0.6931472f;
    // aNeg and iNeg are both negative, so their product is positive and has a logarithm.
    lNeg = dsp::fastLog2(aNeg * iNeg) * 0.6931472f;
    dirty = false;
}

} // namespace mfx::pi::dclip
