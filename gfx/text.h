// The text-drawing hook. The raster layer has no fonts of its own: the shell
// installs a TextRenderer and the engine draws its few texts (tray captions)
// through it. Without one installed, texts are simply not drawn and measure
// as zero, which is what the headless host wants.
#pragma once
#include <cstdint>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"

namespace gfx {

struct Font {
  std::string Name = "Arial";
  // Windows convention: negative = character height, positive = cell height, in pixels.
  int Height = 16;
  uint32_t Color = 0x000000; // Windows colour value 0x00BBGGRR
};

struct TextSize {
  int Width = 0;
  int Height = 0;
};

class TextRenderer {
public:
  virtual ~TextRenderer() = default;
  // Draws text with its top-left corner at origin, transparently (only the
  // glyphs are painted), writing nothing outside clip or the bitmap.
  virtual void DrawText(Bitmap& target, Point origin, const std::string& text, const Font& font,
                        const Rect& clip) = 0;
  virtual TextSize MeasureText(const std::string& text, const Font& font) = 0;
};

// The renderer in use; nullptr until the shell installs one. The caller keeps
// the renderer alive while it is installed and installs nullptr before freeing it.
void InstallTextRenderer(TextRenderer* renderer);
TextRenderer* InstalledTextRenderer();

// Through the installed renderer; nothing happens without one.
void DrawText(Bitmap& target, Point origin, const std::string& text, const Font& font,
              const Rect& clip);
// Through the installed renderer; zero without one.
TextSize MeasureText(const std::string& text, const Font& font);

} // namespace gfx
