#pragma once

// The maker's web page, which the preset bar's menu and the about box open. A placeholder on a
// reserved example domain until the real page exists.
namespace MakerPage
{
constexpr const char* address = "https://www.example.org/qelm-corvane";
} // namespace MakerPage
