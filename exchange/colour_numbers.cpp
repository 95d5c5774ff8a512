// The colour and line-type numbering: the compact numbers of the commands' mode 1, and the
// RGB value of a colour number. Used by the attribute output commands and the building
// commands alike.
#include <array>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace {

struct RgbEntry {
  int number;
  int r, g, b;
};

// Colour numbers with a fixed RGB value; every other number has none.
constexpr std::array<RgbEntry, 25> kColours = {{
    {1, 0, 192, 192},     {2, 0, 0, 0},       {3, 0, 192, 0},      {4, 192, 192, 0},
    {5, 192, 0, 192},     {6, 0, 0, 255},     {7, 0, 128, 128},    {8, 255, 0, 128},
    {9, 255, 128, 255},   {101, 0, 0, 0},     {102, 255, 0, 0},    {103, 0, 255, 0},
    {104, 0, 0, 255},     {105, 255, 255, 0}, {106, 255, 0, 255},  {107, 0, 255, 255},
    {108, 0, 0, 0},       {109, 192, 0, 128}, {110, 192, 128, 64}, {111, 255, 128, 0},
    {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192},
    {116, 128, 128, 128},
}};

// number + offset with the wrap-around of 32-bit arithmetic (no overflow fault).
int AddWrapping(int number, int offset) {
  return static_cast<int>(static_cast<unsigned>(number) + static_cast<unsigned>(offset));
}

}  // namespace

int TJGdata::MapColNo(int number) {
  if (number <= 0) return CurCol;
  if (number <= 9) return number;
  return AddWrapping(number, 91);  // 10 -> 101, 25 -> 116
}

int TJGdata::MapLtpNo(int number) {
  if (number <= 0) return CurLtp;
  if (number <= 9) return number;
  if (number <= 18) return number + 1;  // 10 -> 11, 18 -> 19
  return AddWrapping(number, 12);       // 19 -> 31
}

int ColourNumberRGB(int number) {
  for (const RgbEntry& c : kColours) {
    if (c.number == number) return MakeRGB(c.r, c.g, c.b);
  }
  return 0;
}

int TJGdata::ColNoToRGB(int number) { return ColourNumberRGB(number); }
