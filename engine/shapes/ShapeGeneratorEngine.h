#pragma once

class CurveTable;

// Per-block engine of a shape generator. Until the generator engines are built this record only
// holds the curve table it is bound to.
class ShapeGeneratorEngine
{
public:
    ShapeGeneratorEngine() = default;

    void bindTable(CurveTable* table) { curveTable = table; }
    CurveTable* getCurveTable() const { return curveTable; }

private:
    CurveTable* curveTable = nullptr;
};
