#include "game/dialogs.h"

#include "game/jigsaw.h"
#include "util/maker.h"

void BackgroundColorClick(TJigsaw& jigsaw) {
  Host& host = jigsaw.GetHost();
  Controls& c = host.Ctl();
  c.Change("ColorDialog1", [&](ControlState& s) { s.Color = c.Get("MainForm").Color; });
  if (host.ShowModal("ColorDialog1") != Answer::Ok) return;
  c.Change("MainForm", [&](ControlState& s) { s.Color = c.Get("ColorDialog1").Color; });
  const ControlState& box = c.Get("PaintBox1");
  jigsaw.ResizeBoard(box.Width, box.Height, jigsaw.IsPlaying());
  host.Invalidate({0, 0, box.Width, box.Height});
}

int RightMouseButtonClick(Host& host, int rightMouseAction) {
  Controls& c = host.Ctl();
  c.Change("MouseDlg.MouseAction", [&](ControlState& s) { s.Tag = rightMouseAction; });
  if (host.ShowModal("MouseDlg") == Answer::Ok)
    rightMouseAction = c.Get("MouseDlg.MouseAction").Tag;
  if (rightMouseAction != 0 && !c.Checked("Rotation"))
    host.Message(MessageKind::Information, AlternativeMouseText, MessageButtons::Ok);
  return rightMouseAction;
}

Answer ShowAboutBox(Host& host) {
  const std::string p = "AboutBox.";
  Controls& c = host.Ctl();
  c.SetCaption(p + "AboutBox", "About Pemberloft Zodu");
  c.SetCaption(p + "ProductName", maker::ProductName);
  c.SetCaption(p + "ProductShad", maker::ProductName);
  c.SetCaption(p + "Notice", maker::NoticeFirstLine);
  c.SetCaption(p + "Version", maker::ProductVersion);
  c.SetCaption(p + "Comment", "");
  // The notice starts half a line below the version and takes its second line.
  const ControlState& version = c.Get(p + "Version");
  const int top = version.Top + version.Height * 3 / 2;
  c.Change(p + "Notice", [&](ControlState& s) {
    s.Top = top;
    s.Caption += std::string("\n") + maker::NoticeSecondLine;
  });
  return host.ShowModal("AboutBox");
}
