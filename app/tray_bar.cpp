#include "app/tray_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <set>

#include "app/qt_host.h"
#include "game/jigsaw.h"
#include "util/error.h"

namespace {

// A 16 x 16 tray: a frame with its caption strip, empty or holding pieces.
QIcon TrayGlyphIcon(bool pieces, bool plain) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(64, 64, 64));
  painter.setBrush(plain ? QColor(192, 192, 192) : QColor(240, 120, 180));
  painter.drawRect(1, 3, 13, 11);
  painter.fillRect(2, 4, 12, 3, QColor(0, 0, 128));
  if (pieces) {
    painter.fillRect(3, 8, 4, 4, QColor(200, 120, 40));
    painter.fillRect(8, 9, 4, 3, QColor(60, 140, 60));
  }
  return QIcon(pixmap);
}

} // namespace

TTrayBar::TTrayBar(QtHost& host, QWidget* parent, QWidget* board, std::function<TJigsaw*()> game)
    : QFrame(parent), FHost(host), FBoard(board), FGame(std::move(game)),
      FTemplateGlyph(TrayGlyphIcon(false, true)), FEmptyGlyph(TrayGlyphIcon(false, false)),
      FFullGlyph(TrayGlyphIcon(true, false)) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  FHost.Bind(this, "BoxBar", [this](const ControlState& s) {
    setFixedHeight(s.Height);
    setVisible(s.Visible);
  });
  const char* arrows[] = {"SpeedBoxLeft", "SpeedBoxRight", "SpeedBoxUp", "SpeedBoxDown"};
  const Qt::ArrowType kinds[] = {Qt::LeftArrow, Qt::RightArrow, Qt::UpArrow, Qt::DownArrow};
  for (int k = 0; k < 4; ++k) {
    auto* scroll = new QToolButton(this);
    scroll->setArrowType(kinds[k]);
    scroll->setAutoRaise(true);
    // Enabled while there are more buttons that way; a click scrolls by one.
    connect(scroll, &QToolButton::clicked, this, [this, item = std::string(arrows[k])] {
      if (OnScrollClick) OnScrollClick(item);
    });
    FHost.Bind(scroll, arrows[k], [scroll](const ControlState& s) {
      scroll->setGeometry(s.Left, s.Top, s.Width, s.Height);
      scroll->setEnabled(s.Enabled);
      scroll->setVisible(s.Visible);
      scroll->setToolTip(QString::fromStdString(ShortHint(s.Hint)));
    });
  }
  FHost.SetTrayButtonsChanged([this] { SyncLater(); });
}

QToolButton* TTrayBar::Button(int number) const {
  const auto it = FButtons.find(number);
  return it == FButtons.end() ? nullptr : it->second;
}

QToolButton* TTrayBar::MakeButton(int number) {
  auto* button = new QToolButton(this);
  const ControlState& design = FHost.Ctl().Get("BoxBtn");
  button->setFont(ToQFont(design.Font));
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->installEventFilter(this);
  connect(button, &QToolButton::clicked, this, [this, number] {
    if (OnButtonClick) {
      try {
        OnButtonClick(number);
      } catch (const ZoduError& e) {
        FHost.Message(MessageKind::Error, e.what(), MessageButtons::Ok);
      } catch (const std::bad_alloc& e) {
        FHost.Message(MessageKind::Error, ErrorText(e, "do that"), MessageButtons::Ok);
      }
    }
    // The button shows the tray's state, whatever the click did to it.
    Sync();
  });
  FButtons[number] = button;
  return button;
}

void TTrayBar::Sync() {
  FSyncPending = false;
  std::set<int> numbers;
  TJigsaw* game = FGame();
  if (game != nullptr && game->HasTrays()) {
    for (int k = 1; k < game->TrayCount(); ++k) {
      const TBox& tray = game->Tray(k);
      numbers.insert(tray.FNumber);
      QToolButton* button = Button(tray.FNumber);
      if (button == nullptr) button = MakeButton(tray.FNumber);
      const TTrayButton& b = tray.FButton;
      button->setText(QString::fromStdString(b.Caption));
      button->setToolTip(QString::fromStdString(ShortHint(b.Hint)));
      button->setStatusTip(QString::fromStdString(LongHint(b.Hint)));
      button->setChecked(b.Down);
      button->setGeometry(b.Bounds.Left, b.Bounds.Top, b.Bounds.Width(), b.Bounds.Height());
      button->setIcon(b.Glyph == TrayGlyph::Full    ? FFullGlyph
                      : b.Glyph == TrayGlyph::Empty ? FEmptyGlyph
                                                    : FTemplateGlyph);
      button->setVisible(b.Visible);
    }
  }
  for (auto it = FButtons.begin(); it != FButtons.end();) {
    if (numbers.count(it->first) != 0) {
      ++it;
      continue;
    }
    it->second->deleteLater();
    it = FButtons.erase(it);
  }
}

void TTrayBar::SyncLater() {
  if (FSyncPending) return;
  FSyncPending = true;
  QTimer::singleShot(0, this, &TTrayBar::Sync);
}

void TTrayBar::StoreGeometry() {
  const QPoint offset = mapTo(window(), QPoint(0, 0)) - FBoard->mapTo(window(), QPoint(0, 0));
  FHost.Ctl().Change("BoxBar", [&](ControlState& s) {
    const ControlState& board = FHost.Ctl().Get("PaintBox1");
    s.Left = board.Left + offset.x();
    s.Top = board.Top + offset.y();
    s.Width = width();
  });
}

void TTrayBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  StoreGeometry();
  // The buttons that fit follow the bar's new width.
  if (OnResized) OnResized();
}

void TTrayBar::moveEvent(QMoveEvent* event) {
  QFrame::moveEvent(event);
  StoreGeometry();
}

bool TTrayBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return QFrame::eventFilter(watched, event);
  auto* press = static_cast<QMouseEvent*>(event);
  if (press->button() != Qt::RightButton) return QFrame::eventFilter(watched, event);
  for (const auto& [number, button] : FButtons) {
    if (button != watched) continue;
    if (OnButtonRightPress) {
      const QPoint at = press->globalPosition().toPoint();
      OnButtonRightPress(number, at.x(), at.y());
    }
    return true;
  }
  return QFrame::eventFilter(watched, event);
}
