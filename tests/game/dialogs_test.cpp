// The main window's own dialog commands on the headless host: the right mouse
// button's action, the background colour and the about box.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/mural.h"
#include "game/dialogs.h"
#include "generate_fixture.h"
#include "util/maker.h"

namespace {

class DialogsTest : public GameTest {
protected:
  // Answers the next modal form after inside has done what the user does there.
  void WhenOpen(
      const std::string& expected, Answer answer, std::function<void()> inside = [] {}) {
    Host.Answers = {answer};
    Host.OnShowModal = [expected, inside](const std::string& form) {
      EXPECT_EQ(form, expected);
      inside();
    };
  }
};

TEST_F(DialogsTest, TheMouseDialogSwitchesTheRightButtonOnlyOnOk) {
  const struct {
    int Before, Selected;
    Answer Reply;
    bool Rotation;
    int After;
    bool Reminded;
  } cases[] = {
      {0, 1, Answer::Ok, true, 1, false},      {0, 1, Answer::Ok, false, 1, true},
      {0, 1, Answer::Cancel, false, 0, false}, {1, 0, Answer::Ok, false, 0, false},
      {1, 0, Answer::Cancel, false, 1, true}, // kept alternative: reminded again
  };
  for (const auto& c : cases) {
    Host.Messages.clear();
    Host.Ctl().SetChecked("Rotation", c.Rotation);
    int presetSeen = -1;
    WhenOpen("MouseDlg", c.Reply, [&] {
      presetSeen = Host.Ctl().Get("MouseDlg.MouseAction").Tag;
      Host.Ctl().Change("MouseDlg.MouseAction", [&](ControlState& s) { s.Tag = c.Selected; });
    });
    EXPECT_EQ(RightMouseButtonClick(Host, c.Before), c.After);
    EXPECT_EQ(presetSeen, c.Before) << "the dialog opens with the action in force";
    EXPECT_EQ(Host.Messages, c.Reminded ? std::vector<std::string>{AlternativeMouseText}
                                        : std::vector<std::string>{});
  }
}

TEST_F(DialogsTest, TheBackgroundColourRebuildsTheBoardOnOk) {
  TestJigsaw& j = StartNewGame();
  const uint32_t designed = Host.Ctl().Get("MainForm").Color;
  const gfx::Bitmap before = j.BoardBuffer();
  const uint32_t chosen = 0x00206040;
  uint32_t preset = 0;

  // Cancel: nothing changes.
  WhenOpen("ColorDialog1", Answer::Cancel,
           [&] { Host.Ctl().Change("ColorDialog1", [&](ControlState& s) { s.Color = chosen; }); });
  BackgroundColorClick(j);
  EXPECT_EQ(Host.Ctl().Get("MainForm").Color, designed);
  EXPECT_TRUE(j.BoardBuffer() == before);

  Host.InvalidRect = {};
  WhenOpen("ColorDialog1", Answer::Ok, [&] {
    preset = Host.Ctl().Get("ColorDialog1").Color;
    Host.Ctl().Change("ColorDialog1", [&](ControlState& s) { s.Color = chosen; });
  });
  BackgroundColorClick(j);
  EXPECT_EQ(preset, designed) << "the dialog opens with the board's colour";
  EXPECT_EQ(Host.Ctl().Get("MainForm").Color, chosen);
  EXPECT_EQ(Host.InvalidRect, (gfx::Rect{0, 0, BoardWidth, BoardHeight}));
  // Every row shows the new colour's gradient where no piece lies, none the old one.
  const gfx::Bitmap& board = j.BoardBuffer();
  for (int y = 0; y < BoardHeight; ++y) {
    const uint32_t now = gfx::PixelFromColor(TMural::RowColor(chosen, y, BoardHeight));
    const uint32_t old = gfx::PixelFromColor(TMural::RowColor(designed, y, BoardHeight));
    int shown = 0, stale = 0;
    for (int x = 0; x < BoardWidth; ++x) {
      shown += board.Pixel(x, y) == now;
      stale += board.Pixel(x, y) == old;
    }
    ASSERT_GT(shown, 0) << "row " << y;
    ASSERT_EQ(stale, 0) << "row " << y;
  }

  // And back: the board as it was.
  WhenOpen("ColorDialog1", Answer::Ok, [&] {
    Host.Ctl().Change("ColorDialog1", [&](ControlState& s) { s.Color = designed; });
  });
  BackgroundColorClick(j);
  EXPECT_TRUE(j.BoardBuffer() == before);
}

TEST_F(DialogsTest, TheAboutBoxShowsTheNoticeInTwoLinesBelowTheVersionEveryTime) {
  for (int opening = 0; opening < 2; ++opening) {
    std::string notice, caption;
    int top = 0;
    WhenOpen("AboutBox", Answer::Ok, [&] {
      const Controls& c = Host.Ctl();
      notice = c.Get("AboutBox.Notice").Caption;
      top = c.Get("AboutBox.Notice").Top;
      caption = c.Get("AboutBox.AboutBox").Caption;
    });
    EXPECT_EQ(ShowAboutBox(Host), Answer::Ok);
    EXPECT_EQ(caption, "About Pemberloft Zodu");
    EXPECT_EQ(notice, std::string(maker::NoticeFirstLine) + "\n" + maker::NoticeSecondLine);
    EXPECT_EQ(top, 42 + 15 * 3 / 2);
  }
}

} // namespace
