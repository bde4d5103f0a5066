#include "host/headless_host.h"

#include "host/forms.h"

HeadlessHost::HeadlessHost() {
  DefineAllControls(Ctl());
}

Answer HeadlessHost::NextAnswer(MessageButtons buttons) {
  if (!Answers.empty()) {
    Answer a = Answers.front();
    Answers.pop_front();
    return a;
  }
  return (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) ? Answer::Yes
                                                                                      : Answer::Ok;
}

Answer HeadlessHost::Message(MessageKind, const std::string& text, MessageButtons buttons) {
  Messages.push_back(text);
  return NextAnswer(buttons);
}

void HeadlessHost::Popup(const std::string& menu, gfx::Point) {
  PopupsOpened.push_back(menu);
  if (PopupChoices.empty()) return;
  std::string item = PopupChoices.front();
  PopupChoices.pop_front();
  if (item != "none" && RunCommand) RunCommand(item);
}

void HeadlessHost::ProcessMessages() {
  if (OnProcessMessages) OnProcessMessages();
}

Answer HeadlessHost::ShowModal(const std::string& form) {
  ModalForms.push_back(form);
  if (OnShowModal) OnShowModal(form);
  return NextAnswer(MessageButtons::OkCancel);
}

void HeadlessHost::Present(const gfx::Rect&) {
  ++Presents;
}

void HeadlessHost::Invalidate(const gfx::Rect& rect) {
  InvalidRect = gfx::Union(InvalidRect, rect);
}

void HeadlessHost::UpdateNow(const std::string& control) {
  if (control == "StatusLine") StatusTexts.push_back(Ctl().Get("StatusLine").Caption);
}

void HeadlessHost::SetScreenCursor(CursorKind cursor) {
  ScreenCursor = cursor;
  ScreenCursors.push_back(cursor);
}
