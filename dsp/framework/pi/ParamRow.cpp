/*
 * Builds parameter descriptions from constant rows. addRows calls makeParam for each row and
 * stores the result; makeParam picks the template from row.tpl and passes on the row fields which
 * that template uses. The mapped templates share makeMapped, which applies the display set-up and,
 * for a piecewise map, its curve.
 */
#include "dsp/framework/pi/ParamRow.h"

#include "dsp/framework/pi/param/Maps.h"
#include "dsp/framework/pi/param/Simple.h"
#include "dsp/framework/pi/param/TplEnum.h"
#include "dsp/framework/pi/param/TplEnumEvol.h"
#include "dsp/framework/pi/param/TplInt.h"
#include "dsp/framework/pi/param/TplLin.h"
#include "dsp/framework/pi/param/TplMapped.h"
#include "dsp/framework/pi/param/TplPan.h"

#include <cassert>
#include <memory>
#include <ratio>
#include <type_traits>

namespace mfx::pi::row
{

namespace
{

using Ratio995 = std::ratio<995, 1000>;
using RatioHalf = std::ratio<1, 2>;

constexpr int evolFirstLevel = 2;

// Display scale, category and flags: the set-up shared by the continuous templates.
template <class T> void setUpContinuous(T& desc, const ParamRow& row)
{
    // The preset comes first and a non-zero displayScale is then applied on top of it; zero leaves
    // the scale alone.
    desc.useDisplay().setPreset(row.display);
    if (row.displayScale != 0)
        desc.useDisplay().setScale(row.displayScale);
    desc.setCategory(row.category);
    desc.setFlags(row.flags);
}

// Fills the map from one of two sources, told apart by nbrPoints.
void setUpCurve(param::MapPiecewiseLinLog& map, const ParamRow& row)
{
    if (row.nbrPoints == 0)
    {
        // The points are computed from the range held by the map. With a range of 0 to 16, 4
        // segments and base 2, the inner points are 2, 4 and 8 at x = 0.25, 0.5 and 0.75.
        map.setLogSpaced(row.logSegs, row.logBase);
        return;
    }
    // start discards earlier segments and sets the value at x = 0, so only v of the first point is
    // read. The others must follow in rising x, since each segment begins where the previous one
    // ended.
    map.start(row.curve[0].v);
    for (int k = 1; k < row.nbrPoints; ++k)
        map.addPoint(row.curve[k].x, row.curve[k].v, row.curve[k].logFlag);
}

template <class Map>
ParamDescSet::DescSPtr makeMapped(const ParamRow& row, int indexArg, const std::string& names)
{
    auto desc = std::make_shared<param::TplMapped<Map>>(row.natMin, row.natMax, names, row.unit,
                                                        row.display, indexArg, row.format);
    setUpContinuous(*desc, row);
    // The test is made at compile time because setUpCurve accepts no other map type; an ordinary
    // if would not compile for the rest.
    if constexpr (std::is_same_v<Map, param::MapPiecewiseLinLog>)
        setUpCurve(desc->useMapper(), row);
    return desc;
}

} // namespace

// The index argument and the names go to the constructor, while flags and any category are set
// afterwards. A row's category is applied only for the linear, simple and mapped templates.
ParamDescSet::DescSPtr makeParam(const ParamRow& row, int indexArg, const std::string* names)
{
    assert(isValid(row));
    // One source of names is required: building a std::string from a null pointer is undefined.
    assert(names != nullptr || row.names != nullptr);
    const std::string n = (names != nullptr) ? *names : std::string(row.names);
    switch (row.tpl)
    {
    case Tpl::lin:
    {
        auto desc = std::make_shared<param::TplLin>(row.natMin, row.natMax, n, row.unit, indexArg,
                                                    row.format);
        setUpContinuous(*desc, row);
        return desc;
    }
    case Tpl::simple:
    {
        // Simple takes no index argument: its names are used as they are.
        auto desc = std::make_shared<param::Simple>(n);
        desc->setCategory(row.category);
        desc->setFlags(row.flags);
        return desc;
    }
    case Tpl::integer:
    {
        // The row keeps its range as doubles, so the limits are converted back to int here.
        auto desc = std::make_shared<param::TplInt>(int(row.natMin), int(row.natMax), n, row.unit,
                                                    indexArg, row.format);
        desc->useDisplay().setPreset(row.display);
        if (row.displayScale != 0)
            desc->useDisplay().setScale(row.displayScale);
        desc->setFlags(row.flags);
        return desc;
    }
    case Tpl::choice:
    {
        // The labels define the choices, so natMin and natMax of the row are not read.
        auto desc = std::make_shared<param::TplEnum>(row.labels, n, row.unit, indexArg, row.format);
        desc->setFlags(row.flags);
        return desc;
    }
    case Tpl::evolChoice:
    {
        auto desc = std::make_shared<param::TplEnumEvol>(evolFirstLevel, row.labels, n, row.unit,
                                                         indexArg, row.format);
        desc->setFlags(row.flags);
        return desc;
    }
    case Tpl::pan:
    {
        // Only the names, index argument and flags of the row matter here.
        auto desc = std::make_shared<param::TplPan>(n, indexArg);
        desc->setFlags(row.flags);
        return desc;
    }
    case Tpl::log:
        return makeMapped<param::MapLog>(row, indexArg, n);
    case Tpl::pseudoLog:
        return makeMapped<param::MapPseudoLog>(row, indexArg, n);
    case Tpl::sat995:
        return makeMapped<param::MapSat<Ratio995, RatioHalf>>(row, indexArg, n);
    case Tpl::sat1:
        return makeMapped<param::MapSat<std::ratio<1, 1>, RatioHalf>>(row, indexArg, n);
    case Tpl::satBipolar:
        return makeMapped<param::MapSatBipolar<Ratio995, RatioHalf>>(row, indexArg, n);
    case Tpl::sCurve:
        return makeMapped<param::MapS<0>>(row, indexArg, n);
    case Tpl::ratio:
        return makeMapped<param::MapRatio>(row, indexArg, n);
    case Tpl::square:
        return makeMapped<param::MapSq<0>>(row, indexArg, n);
    case Tpl::piecewise:
        return makeMapped<param::MapPiecewiseLinLog>(row, indexArg, n);
    }
    // Reached only when tpl holds a value outside the enumeration. With no default label,
    // compilers can warn about an enumerator that lacks a case.
    assert(false);
    return nullptr;
}

// Row order is parameter order: with base = 10, three rows fill entries 10 to 12. Names come from
// the rows themselves, so none of them may be null.
void addRows(ParamDescSet& descSet, int base, const ParamRow* rows, size_t nbrRows, int indexArg)
{
    for (size_t k = 0; k < nbrRows; ++k)
        descSet.add(base + int(k), makeParam(rows[k], indexArg));
}

} // namespace mfx::pi::row
