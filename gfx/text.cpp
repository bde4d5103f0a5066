#include "gfx/text.h"

namespace gfx {

namespace {
TextRenderer* Installed = nullptr;
} // namespace

void InstallTextRenderer(TextRenderer* renderer) {
  Installed = renderer;
}

TextRenderer* InstalledTextRenderer() {
  return Installed;
}

void DrawText(Bitmap& target, Point origin, const std::string& text, const Font& font,
              const Rect& clip) {
  if (Installed) Installed->DrawText(target, origin, text, font, clip);
}

TextSize MeasureText(const std::string& text, const Font& font) {
  return Installed ? Installed->MeasureText(text, font) : TextSize{};
}

} // namespace gfx
