#include "util/colors.h"

#include <cctype>
#include <cstdio>
#include <iterator>

namespace {

struct ColorIdent {
  const char* Name;
  uint32_t Value;
};

// The identifiers a gift may name, in the order the names are looked up and
// the first name of a value is given back (clSilver before any alias).
const ColorIdent ColorIdents[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clScrollBar", SystemColor(COLOR_SCROLLBAR)},
    {"clBackground", SystemColor(COLOR_BACKGROUND)},
    {"clActiveCaption", SystemColor(COLOR_ACTIVECAPTION)},
    {"clInactiveCaption", SystemColor(COLOR_INACTIVECAPTION)},
    {"clMenu", SystemColor(COLOR_MENU)},
    {"clWindow", SystemColor(COLOR_WINDOW)},
    {"clWindowFrame", SystemColor(COLOR_WINDOWFRAME)},
    {"clMenuText", SystemColor(COLOR_MENUTEXT)},
    {"clWindowText", SystemColor(COLOR_WINDOWTEXT)},
    {"clCaptionText", SystemColor(COLOR_CAPTIONTEXT)},
    {"clActiveBorder", SystemColor(COLOR_ACTIVEBORDER)},
    {"clInactiveBorder", SystemColor(COLOR_INACTIVEBORDER)},
    {"clAppWorkSpace", SystemColor(COLOR_APPWORKSPACE)},
    {"clHighlight", SystemColor(COLOR_HIGHLIGHT)},
    {"clHighlightText", SystemColor(COLOR_HIGHLIGHTTEXT)},
    {"clBtnFace", SystemColor(COLOR_BTNFACE)},
    {"clBtnShadow", SystemColor(COLOR_BTNSHADOW)},
    {"clGrayText", SystemColor(COLOR_GRAYTEXT)},
    {"clBtnText", SystemColor(COLOR_BTNTEXT)},
    {"clInactiveCaptionText", SystemColor(COLOR_INACTIVECAPTIONTEXT)},
    {"clBtnHighlight", SystemColor(COLOR_BTNHIGHLIGHT)},
    {"cl3DDkShadow", SystemColor(COLOR_3DDKSHADOW)},
    {"cl3DLight", SystemColor(COLOR_3DLIGHT)},
    {"clInfoText", SystemColor(COLOR_INFOTEXT)},
    {"clInfoBk", SystemColor(COLOR_INFOBK)},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
};

// The classic desktop scheme, as 0x00BBGGRR, by system colour index.
const uint32_t ClassicSystemColors[] = {
    0xC0C0C0, // scroll bar
    0x808000, // desktop
    0x800000, // active caption
    0x808080, // inactive caption
    0xC0C0C0, // menu
    0xFFFFFF, // window
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // caption text
    0xC0C0C0, // active border
    0xC0C0C0, // inactive border
    0x808080, // application workspace
    0x800000, // highlight
    0xFFFFFF, // highlight text
    0xC0C0C0, // button face
    0x808080, // button shadow
    0x808080, // grey text
    0x000000, // button text
    0xC0C0C0, // inactive caption text
    0xFFFFFF, // button highlight
    0x000000, // 3D dark shadow
    0xDFDFDF, // 3D light
    0x000000, // tool tip text
    0xE1FFFF, // tool tip background
};

bool SameIdent(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return i == a.size() && b[i] == '\0';
}

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v < base ? v : -1;
}

// Decimal numbers are signed 32-bit values (system colours are negative that
// way); "$" numbers are up to eight hex digits, any 32-bit pattern.
std::optional<uint32_t> ParseNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (base == 10 && value > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return std::nullopt;
  uint32_t bits = static_cast<uint32_t>(value);
  return negative ? 0u - bits : bits;
}

} // namespace

uint32_t DefaultSystemColor(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(ClassicSystemColors))) return 0;
  return ClassicSystemColors[index];
}

std::optional<uint32_t> StringToColor(const std::string& name) {
  for (const ColorIdent& ident : ColorIdents) {
    if (SameIdent(name, ident.Name)) return ident.Value;
  }
  return ParseNumber(name);
}

std::string ColorToString(uint32_t color) {
  for (const ColorIdent& ident : ColorIdents) {
    if (ident.Value == color) return ident.Name;
  }
  char text[10];
  std::snprintf(text, sizeof text, "$%08X", color);
  return text;
}
