#include "app/overlay.h"

#include <QCloseEvent>
#include <QResizeEvent>

#include "app/picture_box.h"
#include "app/qt_host.h"
#include "game/jigsaw.h"

namespace {

const std::string Name = "OverlayForm";

} // namespace

TOverlayForm::TOverlayForm(QtHost& host, QWidget* owner, std::function<TJigsaw*()> game)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      FHost(host), FGame(std::move(game)) {
  PaintBox1 = new TPictureBox(this);
  PaintBox1->OnPaint = [this](gfx::Bitmap& target) { return PaintBox1Paint(target); };

  const ControlState& design = FHost.Ctl().Get(Name);
  move(design.Left, design.Top);
  FHost.Bind(this, Name, [this](const ControlState& s) {
    setWindowTitle(QString::fromStdString(s.Caption));
    if (width() != s.Width || height() != s.Height) {
      FApplying = true;
      resize(s.Width, s.Height);
      FApplying = false;
    }
    // A hidden window keeps its place and size for the next showing.
    setVisible(s.Visible);
  });
}

void TOverlayForm::PictureChanged() {
  PaintBox1->update();
}

bool TOverlayForm::PaintBox1Paint(gfx::Bitmap& target) {
  TJigsaw* jigsaw = FGame();
  if (!jigsaw) return false;
  jigsaw->DrawPicture(target);
  return true;
}

void TOverlayForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PaintBox1->setGeometry(rect());
  if (FApplying) return;
  // The size the registry asked for arriving late from the window system is
  // not a resize by the user.
  const ControlState& s = FHost.Ctl().Get(Name);
  if (s.Width == width() && s.Height == height()) return;
  FormResize();
}

void TOverlayForm::FormResize() {
  FHost.Ctl().Change(Name, [this](ControlState& s) {
    s.Width = width();
    s.Height = height();
  });
  if (TJigsaw* jigsaw = FGame()) jigsaw->FitPictureWindow();
}

void TOverlayForm::closeEvent(QCloseEvent* event) {
  // Hidden, never destroyed: the next showing finds its last place and size.
  FHost.Ctl().SetVisible(Name, false);
  event->accept();
  if (OnClosed) OnClosed();
}
