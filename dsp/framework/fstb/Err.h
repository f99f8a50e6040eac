#pragma once

namespace fstb
{

// Error codes shared by the toolbox.
enum Err : int
{
    Err_OK = 0,
    Err_NOT_FOUND = -9998,         // also: no set bit
    Err_INVALID_UTF8_LEAD = -9996, // a byte that cannot start a UTF-8 sequence
    Err_INVALID_UTF8_CONT = -9993  // a byte that cannot continue a UTF-8 sequence
};

} // namespace fstb
