// Colour values and names as gift files store them: Windows colour values
// 0x00BBGGRR, system colours as 0x80000000 | index, and colour names that are
// either identifiers ("clWindow", "clWhite", ...) or decimal / "$"-hex numbers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Indexes of the system colours (0x80000000 | index).
enum SystemColorIndex {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
};

constexpr uint32_t SystemColor(int index) {
  return 0x80000000u | static_cast<uint32_t>(index);
}
constexpr uint32_t clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr uint32_t clWindow = SystemColor(COLOR_WINDOW);
constexpr uint32_t clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr uint32_t clBlack = 0x000000, clWhite = 0xFFFFFF, clRed = 0x0000FF, clBlue = 0xFF0000,
                   clNavy = 0x800000;

// The classic desktop value of a system colour (window white, button face light grey, ...).
uint32_t DefaultSystemColor(int index);

// The colour a name denotes, or nothing when it is neither a known identifier
// (case-insensitive) nor a decimal or "$"-hex number.
std::optional<uint32_t> StringToColor(const std::string& name);
// The identifier of a colour when it has one, else "$" and eight hex digits.
std::string ColorToString(uint32_t color);
