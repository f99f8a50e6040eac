#pragma once

#include "dsp/framework/piapi/ParamDescInterface.h"

#include <array>
#include <memory>
#include <vector>

namespace mfx::pi
{

// The parameter table of a descriptor. Category 0 holds every parameter of an effect; category 1
// stays empty.
class ParamDescSet
{
public:
    static constexpr int nbrCategs = 2;

    using DescSPtr = std::shared_ptr<piapi::ParamDescInterface>;

    explicit ParamDescSet(int nbrParam);

    // Moves desc into entry index of category 0.
    void add(int index, DescSPtr desc);

    int getNbrParam(int categ) const { return int(_categs[size_t(categ)].size()); }
    // Neither categ nor index is checked.
    piapi::ParamDescInterface& getParamInfo(int categ, int index) const
    {
        return *_categs[size_t(categ)][size_t(index)];
    }
    // Entries of category 0 still to be stored.
    int getNbrRemaining() const { return _nbrRemaining; }

private:
    std::array<std::vector<DescSPtr>, nbrCategs> _categs;
    int _nbrRemaining = 0;
};

} // namespace mfx::pi
