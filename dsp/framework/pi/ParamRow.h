#pragma once

#include "dsp/framework/pi/ParamDescSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Descriptor tables as constant data: one ParamRow per parameter, in index order, built into a
// ParamDescSet by addRows. The row says which template the description is made from, with its
// range, names, unit, display preset, number format and the set-up that follows construction.
namespace mfx::pi::row
{

enum class Tpl : uint8_t
{
    lin,        // TplLin
    simple,     // Simple: 0 .. 1 shown in percent
    integer,    // TplInt
    choice,     // TplEnum
    evolChoice, // TplEnumEvol with a first level of 2
    pan,        // TplPan
    log,        // TplMapped<MapLog>
    pseudoLog,  // TplMapped<MapPseudoLog>
    sat995,     // TplMapped<MapSat<995/1000, 1/2>>
    sat1,       // TplMapped<MapSat<1, 1/2>>
    satBipolar, // TplMapped<MapSatBipolar<995/1000, 1/2>>
    sCurve,     // TplMapped<MapS<0>>
    ratio,      // TplMapped<MapRatio>
    square,     // TplMapped<MapSq<0>>
    piecewise   // TplMapped<MapPiecewiseLinLog>, curve or log-spaced set-up
};

// A point of a piecewise curve. The first point of a curve is its start at x = 0; each further
// point is reached from the previous one linearly or, when logFlag is set, logarithmically.
struct CurvePoint
{
    double x;
    double v;
    bool logFlag;
};

struct ParamRow
{
    Tpl tpl;
    const char* names; // '\n'-separated variants; "%d" becomes the index argument
    double natMin;
    double natMax;
    const char* unit;
    int display; // display preset
    const char* format;
    const char* labels;  // choices: '\n'-separated
    double displayScale; // 0: the preset's own scale
    int category;
    int flags;
    const CurvePoint* curve; // piecewise, point by point
    int nbrPoints;
    int logSegs; // piecewise, log-spaced: segment count and base
    double logBase;

    constexpr ParamRow withCategory(int c) const
    {
        ParamRow r = *this;
        r.category = c;
        return r;
    }
    constexpr ParamRow withFlags(int f) const
    {
        ParamRow r = *this;
        r.flags = f;
        return r;
    }
    // The display value becomes the natural value times s.
    constexpr ParamRow withScale(double s) const
    {
        ParamRow r = *this;
        r.displayScale = s;
        return r;
    }
};

constexpr ParamRow makeRow(Tpl tpl, const char* names, double natMin, double natMax,
                           const char* unit, int display, const char* format)
{
    ParamRow r{};
    r.tpl = tpl;
    r.names = names;
    r.natMin = natMin;
    r.natMax = natMax;
    r.unit = unit;
    r.display = display;
    r.format = format;
    r.labels = "";
    return r;
}

constexpr ParamRow lin(const char* names, double natMin, double natMax, const char* unit,
                       int display, const char* format)
{
    return makeRow(Tpl::lin, names, natMin, natMax, unit, display, format);
}

constexpr ParamRow simple(const char* names)
{
    return makeRow(Tpl::simple, names, 0, 1, "%", 1, "%5.1f");
}

constexpr ParamRow integer(const char* names, int natMin, int natMax, const char* unit, int display,
                           const char* format)
{
    return makeRow(Tpl::integer, names, natMin, natMax, unit, display, format);
}

constexpr ParamRow choice(const char* names, const char* labels)
{
    ParamRow r = makeRow(Tpl::choice, names, 0, 0, "", 0, "%s");
    r.labels = labels;
    return r;
}

constexpr ParamRow evolChoice(const char* names, const char* labels)
{
    ParamRow r = choice(names, labels);
    r.tpl = Tpl::evolChoice;
    return r;
}

constexpr ParamRow pan(const char* names)
{
    return makeRow(Tpl::pan, names, -1, 1, "%", 0, "");
}

// Every mapped template but the piecewise one.
constexpr ParamRow mapped(Tpl tpl, const char* names, double natMin, double natMax,
                          const char* unit, int display, const char* format)
{
    return makeRow(tpl, names, natMin, natMax, unit, display, format);
}

// nbrSegs linear segments of equal width whose end points grow geometrically.
constexpr ParamRow logSpaced(const char* names, double natMin, double natMax, const char* unit,
                             int display, const char* format, int nbrSegs, double base)
{
    ParamRow r = makeRow(Tpl::piecewise, names, natMin, natMax, unit, display, format);
    r.logSegs = nbrSegs;
    r.logBase = base;
    return r;
}

template <size_t N>
constexpr ParamRow curve(const char* names, double natMin, double natMax, const char* unit,
                         int display, const char* format, const CurvePoint (&points)[N])
{
    static_assert(N >= 2, "a curve needs its start and at least one point");
    ParamRow r = makeRow(Tpl::piecewise, names, natMin, natMax, unit, display, format);
    r.curve = points;
    r.nbrPoints = int(N);
    return r;
}

// A curve is valid when it starts at 0, moves forward and ends at 1 inside the range; a log-spaced
// set-up needs at least two segments.
constexpr bool isValid(const ParamRow& r)
{
    if (r.tpl != Tpl::piecewise)
        return r.nbrPoints == 0 && r.logSegs == 0;
    if (r.nbrPoints == 0)
        return r.logSegs >= 2;
    if (r.logSegs != 0 || r.curve[0].x != 0 || r.curve[r.nbrPoints - 1].x != 1)
        return false;
    for (int k = 0; k < r.nbrPoints; ++k)
    {
        if (r.curve[k].v < r.natMin || r.curve[k].v > r.natMax)
            return false;
        if (k > 0 && r.curve[k].x <= r.curve[k - 1].x)
            return false;
    }
    return true;
}

template <size_t N> constexpr bool allValid(const ParamRow (&rows)[N])
{
    for (size_t k = 0; k < N; ++k)
        if (!isValid(rows[k]))
            return false;
    return true;
}

// The description of one row. names replaces the row's own names when not null.
ParamDescSet::DescSPtr makeParam(const ParamRow& row, int indexArg,
                                 const std::string* names = nullptr);

// Stores rows[k] at base + k, each with the index argument indexArg.
void addRows(ParamDescSet& descSet, int base, const ParamRow* rows, size_t nbrRows,
             int indexArg = 0);

template <size_t N>
void addRows(ParamDescSet& descSet, int base, const ParamRow (&rows)[N], int indexArg = 0)
{
    addRows(descSet, base, rows, N, indexArg);
}

} // namespace mfx::pi::row
