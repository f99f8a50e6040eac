#pragma once

#include <string>

namespace mfx::pi::param
{

// Turns natural values into display text and back: scale and offset, a number format, a display
// mode and an optional logarithm. Works in fixed stack buffers.
class ValueDisplay
{
public:
    enum Mode : int
    {
        Mode_NUMBER = 0,
        Mode_INTEGER = 1,  // nearest integer
        Mode_NOTE = 2,     // note name
        Mode_FRACTION = 3, // such as 1 1/2
        Mode_RATIO_X1 = 4, // values of at least 1 as x:1
        Mode_RATIO_1X = 5  // values of at least 1 as 1:x
    };

    // Returned by convStrToNat for a text it does not understand
    static constexpr int Err_NOT_UNDERSTOOD = -1000;

    static constexpr int maxTxtLen = 1024;

    // Presets 0 .. 14 set scale, offset, mode and log; other numbers change nothing.
    void setPreset(int preset);

    void setRange(double natMin, double natMax);
    void setFormat(const std::string& format) { _format = format; }
    void setScale(double scale) { _scale = scale; }
    void setOffset(double offset) { _offset = offset; }
    void setMode(int mode) { _mode = mode; }
    void setLog(bool flag) { _log = flag; }

    double getScale() const { return _scale; }
    double getOffset() const { return _offset; }
    double getNatMin() const { return _natMin; }
    double getNatMax() const { return _natMax; }
    const std::string& getFormat() const { return _format; }
    int getMode() const { return _mode; }
    bool isLog() const { return _log; }

    // Writes at most maxLen bytes plus a terminating zero into txt, never cutting a UTF-8
    // sequence. Returns 0.
    int convNatToStr(double nat, char* txt, int maxLen) const;
    // Returns 0 and sets nat (clamped to the range), or Err_NOT_UNDERSTOOD leaving it alone.
    int convStrToNat(const char* txt, double& nat) const;

private:
    void writeFraction(char* buf, double d, int maxLen) const;
    bool parseRatio(const char* txt, double& disp) const;

    double _scale = 1;
    double _offset = 0;
    double _natMax = 1;
    double _natMin = 0;
    std::string _format = "%f";
    int _mode = Mode_NUMBER;
    bool _log = false;
};

} // namespace mfx::pi::param
