#include "app/solve.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <algorithm>

#include "app/qt_host.h"
#include "game/jigsaw.h"

TPieGauge::TPieGauge(QWidget* parent) : QWidget(parent), FColor(Qt::blue) {}

void TPieGauge::SetProgress(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == FProgress) return;
  FProgress = percent;
  update();
}

void TPieGauge::SetColor(const QColor& color) {
  FColor = color;
  update();
}

void TPieGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  const int side = std::min(width(), height()) - 4;
  const QRectF disc((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  painter.setPen(QPen(palette().color(QPalette::Dark), 1));
  painter.setBrush(palette().color(QPalette::Button));
  painter.drawEllipse(disc);
  if (FProgress > 0) {
    painter.setBrush(FColor);
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock:
    // from twelve o'clock clockwise.
    painter.drawPie(disc, 90 * 16, -FProgress * 360 * 16 / 100);
  }
  const QString text = QString::number(FProgress) + "%";
  QFont font = painter.font();
  font.setBold(true);
  const QFontMetricsF metrics(font);
  const QRectF box = metrics.tightBoundingRect(text);
  QPainterPath path;
  path.addText(width() / 2.0 - box.center().x(), height() / 2.0 - box.center().y(), font, text);
  // The percentage stays readable over both colours: black in a white rim.
  painter.strokePath(path, QPen(Qt::white, 3));
  painter.fillPath(path, Qt::black);
}

TSolveDlg::TSolveDlg(QtHost& host, QWidget* owner, std::function<TJigsaw*()> game)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), FHost(host), FGame(std::move(game)) {
  const std::string p = "SolveDlg.";
  const Controls& c = host.Ctl();
  auto place = [&](QWidget* w, const std::string& name) {
    const ControlState& s = c.Get(p + name);
    w->setGeometry(s.Left, s.Top, s.Width, s.Height);
  };

  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);
  place(panel, "Panel1");
  FGauge = new TPieGauge(panel);
  // The gauge fills the panel inside its bevel.
  FGauge->setGeometry(panel->contentsRect());
  auto* stop = new QPushButton(this);
  stop->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  place(stop, "OKBtn");
  FSpeedBar = new QSlider(Qt::Horizontal, this);
  FSpeedBar->setRange(1, 10);
  FSpeedBar->setPageStep(1);
  FSpeedBar->setTickPosition(QSlider::TicksBelow);
  place(FSpeedBar, "SpeedBar");

  host.Bind(this, p + "SolveDlg", [this](const ControlState& s) {
    setWindowTitle(QString::fromStdString(s.Caption));
    setFont(ToQFont(s.Font));
    setFixedSize(s.Width, s.Height);
    if (s.Visible == isVisible()) return;
    if (s.Visible) {
      // First shown over the board's top right corner, beside the puzzle;
      // afterwards where the player left it.
      if (!FPlaced && parentWidget()) {
        const QRect owner = parentWidget()->geometry();
        move(owner.right() - s.Width - 24, owner.top() + 60);
        FPlaced = true;
      }
      show();
      raise();
    } else {
      hide();
    }
  });
  host.Bind(stop, p + "OKBtn",
            [stop](const ControlState& s) { stop->setText(QString::fromStdString(s.Caption)); });
  host.Bind(FGauge, p + "SolveGauge", [this, &host](const ControlState& s) {
    FGauge->SetProgress(s.Tag);
    FGauge->SetColor(ToQColor(host, s.Color));
    FGauge->setToolTip(QString::fromStdString(ShortHint(s.Hint)));
  });
  host.Bind(FSpeedBar, p + "SpeedBar",
            [this](const ControlState& s) { FSpeedBar->setValue(s.Tag); });
  connect(FSpeedBar, &QSlider::valueChanged, this, [this, p](int value) {
    FHost.Ctl().Change(p + "SpeedBar", [value](ControlState& s) { s.Tag = value; });
  });
  connect(stop, &QPushButton::clicked, this, &QWidget::close);
}

void TSolveDlg::closeEvent(QCloseEvent* event) {
  // Auto-solve ends at its next message processing; the command that
  // started it hides the window for good when it returns.
  if (TJigsaw* game = FGame()) game->StopSolving();
  FHost.Ctl().SetVisible("SolveDlg.SolveDlg", false);
  event->accept();
}
