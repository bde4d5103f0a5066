// The headless host as scripts and tests drive it: one queue of answers for
// message boxes and modal forms, the first button when it is empty, popup
// choices that run their command before Popup returns, the modal form's hook
// before its answer, and a record of what was shown.
#include "host/headless_host.h"

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/geometry.h"

namespace {

// Every window's controls, so that a script may name any of them: one form of
// each family that the shell also defines.
TEST(HeadlessHost, StartsWithTheControlsOfEveryWindow) {
  HeadlessHost host;
  for (const char* name :
       {"MainForm", "StatusLine", "PaintBox1", "SplashForm.SplashForm", "OrderDlg.OrderDlg",
        "OverlayForm", "CongratsDlg.CongratsDlg", "AboutJigDlg.AboutJigDlg", "BoxBtn",
        "SolveDlg.SolveDlg", "PieceSizeDlg.PieceSizeDlg", "AboutBox.AboutBox",
        "QuickHelpDlg.QuickHelpDlg", "MouseDlg.MouseDlg", "ColorDialog1"})
    EXPECT_TRUE(host.Ctl().Has(name)) << name;
  EXPECT_TRUE(host.Ctl().Checked("Music")) << "the designed check mark";
}

TEST(HeadlessHost, AnEmptyQueueGivesTheBoxsFirstButton) {
  const struct {
    MessageButtons Buttons;
    Answer First;
  } cases[] = {{MessageButtons::Ok, Answer::Ok},
               {MessageButtons::OkCancel, Answer::Ok},
               {MessageButtons::YesNo, Answer::Yes},
               {MessageButtons::YesNoCancel, Answer::Yes}};
  for (const auto& c : cases) {
    HeadlessHost host;
    EXPECT_EQ(host.Message(MessageKind::Confirmation, "Sure?", c.Buttons), c.First)
        << static_cast<int>(c.Buttons);
  }
}

TEST(HeadlessHost, MessageBoxesAndModalFormsTakeTheQueuedAnswersInTurn) {
  HeadlessHost host;
  host.Answers = {Answer::No, Answer::Cancel, Answer::Yes};
  EXPECT_EQ(host.Message(MessageKind::Confirmation, "Restart?", MessageButtons::YesNo), Answer::No);
  EXPECT_EQ(host.ShowModal("PieceSizeDlg"), Answer::Cancel) << "one queue for both";
  EXPECT_EQ(host.Message(MessageKind::Warning, "Careful", MessageButtons::YesNoCancel),
            Answer::Yes);
  EXPECT_TRUE(host.Answers.empty());
  EXPECT_EQ(host.ShowModal("AboutBox"), Answer::Ok) << "OK, a modal form's first button";
  EXPECT_EQ(host.Message(MessageKind::Error, "Oops", MessageButtons::Ok), Answer::Ok);

  EXPECT_EQ(host.Messages, (std::vector<std::string>{"Restart?", "Careful", "Oops"}));
  EXPECT_EQ(host.ModalForms, (std::vector<std::string>{"PieceSizeDlg", "AboutBox"}));
}

TEST(HeadlessHost, AModalFormsHookRunsBeforeItsAnswerIsTaken) {
  HeadlessHost host;
  std::vector<std::string> seen;
  host.OnShowModal = [&](const std::string& form) {
    seen.push_back(form + (host.ModalForms.back() == form ? " recorded" : " unrecorded"));
    // What a script does inside the form decides its answer.
    if (form == "MouseDlg") host.Answers.push_front(Answer::Cancel);
  };
  host.Answers = {Answer::Ok};
  EXPECT_EQ(host.ShowModal("MouseDlg"), Answer::Cancel);
  EXPECT_EQ(host.ShowModal("ColorDialog1"), Answer::Ok);
  EXPECT_EQ(seen, (std::vector<std::string>{"MouseDlg recorded", "ColorDialog1 recorded"}));
}

TEST(HeadlessHost, APopupRunsItsChosenItemBeforeItReturns) {
  HeadlessHost host;
  std::vector<std::string> ran;
  host.RunCommand = [&](const std::string& item) {
    ran.push_back(item + " in " + host.PopupsOpened.back());
  };
  host.PopupChoices = {"RotateRight", "none", "SendToBack"};
  host.Popup("PiecePopup", {10, 20});
  EXPECT_EQ(ran, std::vector<std::string>{"RotateRight in PiecePopup"});
  host.Popup("BoardPopup", {0, 0}); // "none": closed without a choice
  host.Popup("PiecePopup", {5, 5});
  host.Popup("TrayPopup", {5, 5}); // nothing queued: nothing chosen
  EXPECT_EQ(ran,
            (std::vector<std::string>{"RotateRight in PiecePopup", "SendToBack in PiecePopup"}));
  EXPECT_TRUE(host.PopupChoices.empty());
  EXPECT_EQ(host.PopupsOpened,
            (std::vector<std::string>{"PiecePopup", "BoardPopup", "PiecePopup", "TrayPopup"}));

  HeadlessHost noCommands; // a choice with no one to run it is used up all the same
  noCommands.PopupChoices = {"RotateRight", "ArrangeInGrid"};
  noCommands.Popup("PiecePopup", {0, 0});
  EXPECT_EQ(noCommands.PopupChoices, std::deque<std::string>{"ArrangeInGrid"});
}

TEST(HeadlessHost, RecordsTheStatusLinesPaintsTheCursorsAndTheAreaToPaint) {
  HeadlessHost host;
  host.Ctl().SetCaption("StatusLine", "Cutting 5%");
  host.UpdateNow("StatusLine");
  host.UpdateNow("SolvedStatus"); // another control painted at once: not the status line
  SetStatusText(host, "Cutting 10%");
  EXPECT_EQ(host.StatusTexts, (std::vector<std::string>{"Cutting 5%", "Cutting 10%"}));

  host.SetScreenCursor(CursorKind::Hourglass);
  host.SetScreenCursor(CursorKind::Default);
  EXPECT_EQ(host.ScreenCursors,
            (std::vector<CursorKind>{CursorKind::Hourglass, CursorKind::Default}));
  EXPECT_EQ(host.ScreenCursor, CursorKind::Default);

  host.Invalidate({10, 10, 20, 20});
  host.Invalidate({});
  host.Invalidate({30, 5, 40, 15});
  EXPECT_EQ(host.InvalidRect, (gfx::Rect{10, 5, 40, 20})) << "every area to paint, together";
}

} // namespace
