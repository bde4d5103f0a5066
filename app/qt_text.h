// The shell's text renderer for the engine's few texts (tray captions): Qt's
// fonts drawn straight into the engine's bitmaps, which share Qt's RGB32 layout.
#pragma once
#include "gfx/text.h"

class QtTextRenderer : public gfx::TextRenderer {
public:
  QtTextRenderer() { gfx::InstallTextRenderer(this); }
  ~QtTextRenderer() override { gfx::InstallTextRenderer(nullptr); }
  QtTextRenderer(const QtTextRenderer&) = delete;
  QtTextRenderer& operator=(const QtTextRenderer&) = delete;

  void DrawText(gfx::Bitmap& target, gfx::Point origin, const std::string& text,
                const gfx::Font& font, const gfx::Rect& clip) override;
  gfx::TextSize MeasureText(const std::string& text, const gfx::Font& font) override;
};
