#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/boxes.h"
#include "board/tray_frame.h"
#include "game/host_view.h"
#include "gfx/raster.h"
#include "gfx/text.h"
#include "host/headless_host.h"
#include "pieces/config.h"
#include "util/colors.h"
#include "util/jiginfo.h"

namespace {

constexpr uint32_t Paper = 0x123456; // a background no desktop colour has

uint32_t Sys(HeadlessHost& host, int index) {
  return gfx::PixelFromColor(host.SystemColor(index));
}

struct ButtonPixel {
  int X, Y;
  int UpColor, DownColor; // system colour indexes, -1 for black
};

TEST(SmallButton, EdgesAreRaisedUpAndSunkenDown) {
  HeadlessHost host;
  THostView view{host};
  // r = 15, b = 15 for a 16 x 16 button: the face fills up to them.
  const std::vector<ButtonPixel> pixels = {
      {5, 15, -1, COLOR_BTNHIGHLIGHT},              // outer bottom
      {15, 5, -1, COLOR_BTNHIGHLIGHT},              // outer right
      {0, 5, COLOR_BTNHIGHLIGHT, -1},               // outer left
      {5, 1, COLOR_BTNHIGHLIGHT, -1},               // outer top, one row down
      {5, 14, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, // inner bottom
      {14, 5, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, // inner right
      {5, 0, COLOR_BTNFACE, COLOR_BTNFACE},         // the top row is face only
      {7, 7, COLOR_BTNFACE, COLOR_BTNFACE},
  };
  for (bool down : {false, true}) {
    gfx::Bitmap b(20, 20);
    gfx::FillRect(b, b.Bounds(), Paper);
    gfx::Canvas canvas(b);
    DrawSmallButton(view, canvas, 0, 0, 16, 16, down);
    for (const ButtonPixel& p : pixels) {
      const int index = down ? p.DownColor : p.UpColor;
      EXPECT_EQ(b.Pixel(p.X, p.Y), index < 0 ? 0u : Sys(host, index))
          << (down ? "down" : "up") << " at " << p.X << "," << p.Y;
    }
    EXPECT_EQ(b.Pixel(15, 0), Paper) << "the corner beyond both fills and lines";
    EXPECT_EQ(b.Pixel(16, 8), Paper);
  }
}

TEST(SmallButton, MinimiseButtonCarriesTheBarInButtonText) {
  HeadlessHost host;
  THostView view{host};
  gfx::Bitmap b(16, 16);
  gfx::Canvas canvas(b);
  DrawMinimizeButton(view, canvas, 0, 0, 16, 16, false);
  // The bar runs from (5, 11) to (11, 11), two pixels thick.
  EXPECT_EQ(b.Pixel(8, 11), Sys(host, COLOR_BTNTEXT));
  EXPECT_EQ(b.Pixel(8, 7), Sys(host, COLOR_BTNFACE));
  EXPECT_EQ(b.Pixel(2, 11), Sys(host, COLOR_BTNFACE));
}

class TrayFrame : public ::testing::Test {
protected:
  gfx::Bitmap Draw(uint32_t color) {
    gfx::Bitmap b(210, 160);
    gfx::FillRect(b, b.Bounds(), Paper);
    gfx::Canvas canvas(b);
    DrawTrayFrame(View, canvas, 0, 0, 200, 150, 2, 4, 16, color, true);
    return b;
  }
  HeadlessHost Host;
  THostView View{Host};
};

TEST_F(TrayFrame, RaisedFrameCaptionStripAndShadedBody) {
  const uint32_t color = 0x00C080FF;
  const gfx::Bitmap b = Draw(color);
  EXPECT_EQ(b.Pixel(0, 75), Sys(Host, COLOR_BTNHIGHLIGHT)) << "outer left";
  EXPECT_EQ(b.Pixel(100, 0), Sys(Host, COLOR_BTNHIGHLIGHT)) << "outer top";
  EXPECT_EQ(b.Pixel(199, 75), Sys(Host, COLOR_BTNSHADOW)) << "outer right";
  EXPECT_EQ(b.Pixel(100, 149), Sys(Host, COLOR_BTNSHADOW)) << "outer bottom";
  EXPECT_EQ(b.Pixel(4, 75), Sys(Host, COLOR_BTNFACE)) << "frame";
  EXPECT_EQ(b.Pixel(100, 12), Sys(Host, COLOR_BTNFACE)) << "caption strip";
  EXPECT_EQ(b.Pixel(200, 75), Paper) << "nothing beyond the bounds";
  // Down the body's middle the colour darkens steadily from the full colour.
  uint32_t previous = 0x100;
  for (int y = 26; y < 140; ++y) {
    const uint32_t red = (b.Pixel(100, y) >> 16) & 0xFF;
    EXPECT_LE(red, previous) << "row " << y;
    previous = red;
  }
  EXPECT_EQ(b.Pixel(100, 25), gfx::PixelFromColor(color)) << "full colour at the top";
  // The last shading line, n = 150 - 16 - 16 - 8 - 1 = 109 at row 137, has
  // k = 150 - 109 div 2 = 96.
  EXPECT_EQ((b.Pixel(100, 138) >> 16) & 0xFF, 255u * 96 / 150) << "darker below";
}

TEST_F(TrayFrame, BodyShadingIsDitheredBelowTwentyFourBits) {
  Host.ColorDepth = 16;
  const gfx::Bitmap b = Draw(0x00C080FF);
  for (int y = 30; y < 138; ++y)
    for (int shift : {0, 8, 16}) {
      const uint32_t v = (b.Pixel(100, y) >> shift) & 0xFF;
      ASSERT_TRUE(v % 8 == 0 || v == 255) << "row " << y << ": " << v;
    }
}

// Records the texts drawn through the hook.
class RecordingText : public gfx::TextRenderer {
public:
  struct Call {
    gfx::Point Origin;
    std::string Text;
    gfx::Font Font;
    gfx::Rect Clip;
  };
  void DrawText(gfx::Bitmap&, gfx::Point origin, const std::string& text, const gfx::Font& font,
                const gfx::Rect& clip) override {
    Calls.push_back({origin, text, font, clip});
  }
  gfx::TextSize MeasureText(const std::string&, const gfx::Font&) override { return {}; }
  std::vector<Call> Calls;
};

class TrayCaption : public ::testing::Test {
protected:
  void SetUp() override { gfx::InstallTextRenderer(&Text); }
  void TearDown() override { gfx::InstallTextRenderer(nullptr); }

  RecordingText Text;
  HeadlessHost Host;
  THostView View{Host};
  gfx::Point Cascade;
  int32_t StackCounter = 0;
  TJigConfig Config;
};

TEST_F(TrayCaption, NamesTheTrayAndItsDescriptionClippedBeforeTheMinimiseBox) {
  TBox tray(3, Config, View.TrayBarRoom().Button, Cascade, StackCounter);
  tray.SetBounds(gfx::RectOfSize(40, 30, 200, 150));
  gfx::Bitmap b(300, 200);
  tray.Draw(View, b, nullptr);
  tray.SetDescription("Spare");
  tray.Draw(View, b, nullptr);
  ASSERT_EQ(Text.Calls.size(), 2u);
  EXPECT_EQ(Text.Calls[0].Text, "Tray 3");
  EXPECT_EQ(Text.Calls[1].Text, "Tray 3: Spare");
  EXPECT_EQ(Text.Calls[1].Origin, (gfx::Point{46, 32}));
  // Up to one pixel before the minimise box at 40 + 200 - 23.
  EXPECT_EQ(Text.Calls[1].Clip, (gfx::Rect{42, 32, 216, 48}));
  EXPECT_EQ(Text.Calls[1].Font.Height, 16);
  EXPECT_EQ(Text.Calls[1].Font.Color, Host.SystemColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(b.Pixel(100, 40), Sys(Host, COLOR_BTNFACE)) << "the caption's ground";
}

TEST_F(TrayCaption, NothingForTheBoardAMinimisedTrayOrOutsideTheClip) {
  TBox board(0, Config, View.TrayBarRoom().Button, Cascade, StackCounter);
  TBox tray(2, Config, View.TrayBarRoom().Button, Cascade, StackCounter);
  tray.SetBounds(gfx::RectOfSize(0, 0, 200, 150));
  gfx::Bitmap b(300, 200);
  gfx::FillRect(b, b.Bounds(), Paper);
  const gfx::Bitmap before = b;
  board.Draw(View, b, nullptr);
  const gfx::Rect away{250, 0, 300, 200};
  tray.Draw(View, b, &away);
  tray.FOpen = false;
  tray.Draw(View, b, nullptr);
  tray.FOpen = true;
  tray.FLifted = true;
  tray.Draw(View, b, nullptr);
  EXPECT_EQ(b, before);
  EXPECT_TRUE(Text.Calls.empty());
}

TEST_F(TrayCaption, ShadowFallsBelowAndRightOnly) {
  TBox tray(1, Config, View.TrayBarRoom().Button, Cascade, StackCounter);
  tray.SetBounds(gfx::RectOfSize(10, 10, 50, 40));
  gfx::Bitmap b(80, 80);
  gfx::FillRect(b, b.Bounds(), Paper);
  tray.DrawShadow(b, 4);
  EXPECT_EQ(b.Pixel(30, 52), 0u);    // below
  EXPECT_EQ(b.Pixel(62, 30), 0u);    // right
  EXPECT_EQ(b.Pixel(62, 52), 0u);    // the far corner
  EXPECT_EQ(b.Pixel(11, 52), Paper); // the near bottom corner square stays
  EXPECT_EQ(b.Pixel(62, 11), Paper); // and the near right one
  EXPECT_EQ(b.Pixel(30, 30), Paper); // the tray itself is not touched
}

} // namespace
