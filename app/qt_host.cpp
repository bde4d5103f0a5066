#include "app/qt_host.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <chrono>
#include <xcb/xcb.h>

#include "util/colors.h"

namespace {

// The left, middle and right buttons as the X server has them now (bits 0,
// 1, 2), asked without reading the event queue; none off X11.
uint32_t X11PointerButtons() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection == nullptr) return 0;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return 0;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
  if (reply == nullptr) return 0;
  const uint16_t mask = reply->mask;
  free(reply);
  return ((mask & XCB_BUTTON_MASK_1) ? 1u : 0u) | ((mask & XCB_BUTTON_MASK_2) ? 2u : 0u) |
         ((mask & XCB_BUTTON_MASK_3) ? 4u : 0u);
}

int64_t MonotonicMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace

QtHost::QtHost() : FPointerButtons(X11PointerButtons) {
  Ctl().OnChange = [this](const std::string& name, const ControlState& state) {
    Apply(name, state);
  };
}

void QtHost::Bind(QObject* owner, const std::string& name,
                  std::function<void(const ControlState&)> apply) {
  apply(Ctl().Get(name));
  FBinders.emplace(name, Binder{owner, std::move(apply)});
}

void QtHost::Apply(const std::string& name, const ControlState& state) {
  auto [first, last] = FBinders.equal_range(name);
  for (auto it = first; it != last;) {
    if (!it->second.Owner) {
      it = FBinders.erase(it);
      continue;
    }
    it->second.Apply(state);
    ++it;
  }
}

std::string LongHint(const std::string& hint) {
  auto bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

std::string ShortHint(const std::string& hint) {
  return hint.substr(0, hint.find('|'));
}

void QtHost::BindAction(const std::string& name, QAction* action) {
  Bind(action, name, [action](const ControlState& s) {
    action->setText(QString::fromStdString(s.Caption));
    action->setStatusTip(QString::fromStdString(LongHint(s.Hint)));
    if (action->isCheckable()) action->setChecked(s.Checked);
    action->setEnabled(s.Enabled);
    action->setVisible(s.Visible);
  });
}

void QtHost::BindPopup(const std::string& menu, QMenu* popup) {
  FPopups[menu] = popup;
}

void QtHost::SetModalForm(const std::string& name, std::function<Answer()> show) {
  FModalForms[name] = std::move(show);
}

Answer QtHost::Message(MessageKind kind, const std::string& text, MessageButtons buttons) {
  QMessageBox::Icon icon = QMessageBox::Information;
  QString title = "Information";
  switch (kind) {
  case MessageKind::Warning:
    icon = QMessageBox::Warning;
    title = "Warning";
    break;
  case MessageKind::Information:
    break;
  case MessageKind::Confirmation:
    icon = QMessageBox::Question;
    title = "Confirm";
    break;
  case MessageKind::Error:
    icon = QMessageBox::Critical;
    title = "Error";
    break;
  }
  QMessageBox::StandardButtons set = QMessageBox::Ok;
  switch (buttons) {
  case MessageButtons::Ok:
    set = QMessageBox::Ok;
    break;
  case MessageButtons::OkCancel:
    set = QMessageBox::Ok | QMessageBox::Cancel;
    break;
  case MessageButtons::YesNo:
    set = QMessageBox::Yes | QMessageBox::No;
    break;
  case MessageButtons::YesNoCancel:
    set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    break;
  }
  QMessageBox box(icon, title, QString::fromStdString(text), set, FParent);
  // The welcome window stays on top while the jigsaw is cut; a box raised
  // then (a saved game that cannot be read) must not open behind it.
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  switch (box.exec()) {
  case QMessageBox::Yes:
    return Answer::Yes;
  case QMessageBox::No:
    return Answer::No;
  case QMessageBox::Cancel:
    return Answer::Cancel;
  default:
    return buttons == MessageButtons::OkCancel || buttons == MessageButtons::Ok ? Answer::Ok
                                                                                : Answer::Cancel;
  }
}

void QtHost::Popup(const std::string& menu, gfx::Point screen) {
  auto it = FPopups.find(menu);
  if (it == FPopups.end() || !it->second) return;
  // exec() runs the chosen action's command before it returns.
  it->second->exec(QPoint(screen.X, screen.Y));
}

Answer QtHost::ShowModal(const std::string& form) {
  auto it = FModalForms.find(form);
  return it == FModalForms.end() ? Answer::Cancel : it->second();
}

const QImage* QtHost::StoreImage() const {
  QBackingStore* store = FBoard ? FBoard->backingStore() : nullptr;
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device)
                                                         : nullptr;
}

std::optional<QtHost::StorePlace> QtHost::BoardInStore() const {
  const QImage* image = StoreImage();
  if (!image) return std::nullopt;
  const QPoint at = FBoard->mapTo(FBoard->window(), QPoint(0, 0));
  const int width = FBoard->width(), height = FBoard->height();
  // Rows end to end in the surface's format. RGB32 takes 0x00RRGGBB as it is;
  // so does a store that is premultiplied ARGB for quicker painting only, of a
  // window whose pixels have no alpha, whose alpha byte the window system
  // never reads.
  const QWindow* window = FBoard->window()->windowHandle();
  const bool sameFormat = image->format() == QImage::Format_RGB32 ||
                          (image->format() == QImage::Format_ARGB32_Premultiplied && window &&
                           !window->format().hasAlpha());
  if (!sameFormat || image->devicePixelRatio() != 1.0 || FBoard->devicePixelRatio() != 1.0 ||
      at.x() != 0 || width != image->width() || image->bytesPerLine() != width * 4 || at.y() < 0 ||
      at.y() + height > image->height())
    return std::nullopt;
  // constBits: bits() would detach the store's own image from its memory.
  const uchar* bits = image->constBits();
  auto* pixels =
      reinterpret_cast<uint32_t*>(const_cast<uchar*>(bits) + at.y() * image->bytesPerLine());
  return StorePlace{image, bits, image->size(), pixels, width, height};
}

gfx::Bitmap& QtHost::Screen() {
  // A SetSize gave the surface pixels of its own.
  if (FScreenPlace && FScreen.Bits() != FScreenPlace->Pixels) FScreenPlace.reset();
  if (!FScreenPlace) return FScreen;
  const std::optional<StorePlace> now = BoardInStore();
  if (now == FScreenPlace) return FScreen;
  const StorePlace was = *std::exchange(FScreenPlace, std::nullopt);
  const QImage* image = StoreImage();
  const bool storeKept =
      image == was.Image && image->constBits() == was.StoreBits && image->size() == was.StoreSize;
  if (storeKept && FBoard && FBoard->size() != QSize(was.Width, was.Height)) {
    // A resize moves no pixels in the store (a shown board's empties the
    // surface first): the old place still holds it.
    FScreen = gfx::Bitmap(FScreen);
    return FScreen;
  }
  // The store moved the board's pixels, or went with them: the whole board is
  // painted anew, in the store where it can lie.
  if (now && now->Width == was.Width && now->Height == was.Height) {
    FScreen.Borrow(now->Pixels, now->Width, now->Height);
    FScreenPlace = now;
  } else {
    FScreen.SetSize(was.Width, was.Height);
  }
  FPresented = QRegion();
  if (FBoard) FBoard->update();
  return FScreen;
}

void QtHost::BoardResizing() {
  if (!FScreenPlace || FScreen.Bits() != FScreenPlace->Pixels) return;
  FScreenPlace.reset();
  FScreen = gfx::Bitmap();
}

bool QtHost::PlaceScreenInStore() {
  Screen();
  if (FScreenPlace) return true;
  const std::optional<StorePlace> place = BoardInStore();
  if (!place || FScreen.Width() != place->Width || FScreen.Height() != place->Height) return false;
  std::copy_n(FScreen.Bits(), size_t(place->Width) * place->Height, place->Pixels);
  FScreen.Borrow(place->Pixels, place->Width, place->Height);
  FScreenPlace = place;
  return true;
}

void QtHost::Present(const gfx::Rect& rect) {
  if (!FBoard || rect.IsEmpty()) return;
  FPresented += QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
  FBoard->repaint(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void QtHost::Invalidate(const gfx::Rect& rect) {
  if (FBoard && !rect.IsEmpty()) FBoard->update(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void QtHost::UpdateNow(const std::string& control) {
  if (control == "StatusLine" && FStatus) {
    // Progress comes in steps of 5 % from work that may take a few
    // milliseconds in all, and each painting at once costs about as much as
    // the work: more than 25 a second are never seen, so the others wait for
    // the next turn of the event loop.
    const int64_t now = MonotonicMicroseconds();
    if (now - FStatusPaintedAt < 40000) {
      FStatus->update();
    } else {
      FStatus->repaint();
      FStatusPaintedAt = MonotonicMicroseconds();
    }
  }
  if (control != "PaintBox1" || !FBoard) return;
  // A command chosen from a menu may busy-wait (a hint's flashes) before the
  // event loop paints what the menu covered: the whole window is painted then.
  if (FWindowStale) {
    FWindowStale = false;
    FBoard->window()->repaint();
  } else {
    FBoard->repaint();
  }
}

gfx::Point QtHost::BoardToScreen(gfx::Point board) {
  if (!FBoard) return board;
  QPoint p = FBoard->mapToGlobal(QPoint(board.X, board.Y));
  return {p.x(), p.y()};
}

void QtHost::ProcessMessages() {
  QApplication::processEvents();
  // The presses just served are waiting no longer.
  FButtonsSeen = FPointerButtons ? FPointerButtons() : 0;
}

bool QtHost::MouseButtonWaiting() {
  // The pointer is asked, never the event queue: serving the queue here would
  // run timers, resizes and queued calls in the middle of a glide. A button
  // gone down since the last look is a press waiting; a glide asks all the
  // time it waits, so the server is asked at most every millisecond.
  const int64_t now = MonotonicMicroseconds();
  if (!FPointerButtons || now - FButtonsReadAt < 1000) return false;
  FButtonsReadAt = now;
  const uint32_t buttons = FPointerButtons();
  const bool pressed = (buttons & ~FButtonsSeen) != 0;
  FButtonsSeen = buttons;
  return pressed;
}

bool QtHost::IsShiftDown() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool QtHost::IsCtrlDown() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool QtHost::IsLeftButtonDown() {
  return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

namespace {

Qt::CursorShape ShapeOf(CursorKind cursor) {
  switch (cursor) {
  case CursorKind::Hourglass:
    return Qt::WaitCursor;
  case CursorKind::Grab:
    return Qt::ClosedHandCursor;
  case CursorKind::SizeNS:
    return Qt::SizeVerCursor;
  case CursorKind::SizeWE:
    return Qt::SizeHorCursor;
  case CursorKind::SizeNWSE:
    return Qt::SizeFDiagCursor;
  case CursorKind::SizeNESW:
    return Qt::SizeBDiagCursor;
  case CursorKind::SizeAll:
    return Qt::SizeAllCursor;
  case CursorKind::HandPoint:
    return Qt::PointingHandCursor;
  case CursorKind::Default:
    break;
  }
  return Qt::ArrowCursor;
}

uint32_t ColorValue(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

} // namespace

void QtHost::SetScreenCursor(CursorKind cursor) {
  // The screen cursor overrides every widget's own, as the hourglass must.
  if (FHourglass) QApplication::restoreOverrideCursor();
  FHourglass = cursor != CursorKind::Default;
  if (FHourglass) QApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
}

void QtHost::SetBoardCursor(CursorKind cursor) {
  if (FBoard) FBoard->setCursor(ShapeOf(cursor));
}

int QtHost::ScreenColorDepth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 24;
}

void QtHost::ShowTip(const std::string& tip) {
  const std::string& shown = Ctl().Get("StatusLine").Caption;
  if (tip.empty()) {
    if (!FTipShown.empty() && shown == FTipShown) Ctl().SetCaption("StatusLine", "");
    FTipShown.clear();
    return;
  }
  FTipShown = tip;
  Ctl().SetCaption("StatusLine", tip);
}

gfx::Point QtHost::LargestBoard() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || !FBoard) return Host::LargestBoard();
  // The menus, bars and frame around the board keep their size.
  const QWidget* window = FBoard->window();
  const QSize around = window->frameGeometry().size() - FBoard->size();
  const QSize room = screen->availableGeometry().size() - around;
  return {std::max(room.width(), 1), std::max(room.height(), 1)};
}

bool QtHost::IsPlayWindowActive() {
  QWidget* active = QApplication::activeWindow();
  if (!active) return false;
  for (const QPointer<QWidget>& window : FPlayWindows)
    if (window && window == active) return true;
  return false;
}

bool QtHost::IsApplicationActive() {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

uint32_t QtHost::SystemColor(int index) {
  QPalette p = QApplication::palette();
  switch (index) {
  case COLOR_WINDOW:
    return ColorValue(p.color(QPalette::Base));
  case COLOR_WINDOWTEXT:
    return ColorValue(p.color(QPalette::Text));
  case COLOR_BTNFACE:
    return ColorValue(p.color(QPalette::Button));
  case COLOR_BTNTEXT:
    return ColorValue(p.color(QPalette::ButtonText));
  case COLOR_BTNSHADOW:
    return ColorValue(p.color(QPalette::Dark));
  case COLOR_BTNHIGHLIGHT:
    return ColorValue(p.color(QPalette::Light));
  case COLOR_HIGHLIGHT:
    return ColorValue(p.color(QPalette::Highlight));
  case COLOR_HIGHLIGHTTEXT:
    return ColorValue(p.color(QPalette::HighlightedText));
  default:
    return Host::SystemColor(index);
  }
}

void QtHost::PlaySoundSlot(int slot) {
  if (FPlaySound) FPlaySound(slot);
}

void QtHost::TrayButtonsChanged() {
  if (FTrayButtonsChanged) FTrayButtonsChanged();
}

QColor ToQColor(Host& host, uint32_t color) {
  if (color & 0x80000000u) color = host.SystemColor(static_cast<int>(color & 0xFF));
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QFont ToQFont(const FontSpec& design) {
  QFont font(QString::fromStdString(design.Name));
  // A negative height is the character height; a positive one the whole cell,
  // of which the character takes the font's ascent and descent less leading.
  int height = design.Height < 0 ? -design.Height : design.Height;
  font.setPixelSize(height > 0 ? height : 13);
  if (design.Height > 0) {
    QFontMetrics metrics(font);
    int cell = metrics.height() + metrics.leading();
    if (cell > 0 && cell != height) font.setPixelSize(std::max(1, height * height / cell));
  }
  font.setBold(design.Style & fsBold);
  font.setItalic(design.Style & fsItalic);
  font.setUnderline(design.Style & fsUnderline);
  font.setStrikeOut(design.Style & fsStrikeOut);
  if (design.Pitch == 2) font.setFixedPitch(true);
  return font;
}
