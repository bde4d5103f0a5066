#include "app/scale.h"

#include "util/error.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

#include "app/dialog_controls.h"
#include "app/form_colors.h"
#include "app/glyphs.h"
#include "app/qt_host.h"

namespace {

const std::string P = "PieceSizeDlg.";

// The paint box: the chooser's preview, exactly as the engine drew it.
class TPreviewBox : public QWidget {
public:
  TPreviewBox(const TPieceSizeChooser& chooser, QWidget* parent)
      : QWidget(parent), FChooser(chooser) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const gfx::Bitmap& preview = FChooser.Preview();
    const QImage image(reinterpret_cast<const uchar*>(preview.Bits()), preview.Width(),
                       preview.Height(), preview.Width() * 4, QImage::Format_RGB32);
    QPainter(this).drawImage(0, 0, image);
  }

private:
  const TPieceSizeChooser& FChooser;
};

// A round indicator lamp: lit in its colour when checked, dark when not.
class TLamp : public QWidget {
public:
  TLamp(QtHost& host, QWidget* parent) : QWidget(parent), FHost(host) {}
  void SetState(const ControlState& s) {
    FLit = s.Checked;
    FColor = ToQColor(FHost, s.Color);
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 32), 1));
    p.setBrush(FLit ? FColor : FColor.darker(300));
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }

private:
  QtHost& FHost;
  bool FLit = false;
  QColor FColor;
};

QFrame* Panel(QWidget* parent, int lineWidth) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(lineWidth);
  return panel;
}

} // namespace

TPieceSizeDlg::TPieceSizeDlg(QtHost& host, QWidget* owner, TPieceSizeChooser& chooser)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      FHost(host), FChooser(chooser) {
  BindControls();
  ShowHintsOnStatusLine(FHost, this);
  CenterOnScreen(this);
  FHost.SetModalForm("PieceSizeDlg", [dialog = QPointer<TPieceSizeDlg>(this)] {
    return dialog && dialog->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
  });
}

void TPieceSizeDlg::Act(const std::function<void()>& action) {
  try {
    action();
  } catch (const ZoduError& e) {
    FHost.Message(MessageKind::Error, e.what(), MessageButtons::Ok);
  } catch (const std::bad_alloc& e) {
    FHost.Message(MessageKind::Error, ErrorText(e, "cut the jigsaw again"), MessageButtons::Ok);
  }
  PaintBox1->update();
}

void TPieceSizeDlg::BindControls() {
  BindDialogForm(FHost, this, P + "PieceSizeDlg");
  QFrame* panel1 = Panel(this, 2);
  BindPlace(FHost, this, panel1, P + "Panel1");
  PaintBox1 = new TPreviewBox(FChooser, panel1);
  BindPlace(FHost, this, PaintBox1, P + "PaintBox1");
  BindStyleButtons();
  BindBars();

  auto* apply = new QToolButton(this);
  FHost.Bind(this, P + "ApplyBtn", [apply](const ControlState& s) {
    apply->setText(QString::fromStdString(s.Caption));
    apply->setGeometry(s.Left, s.Top, s.Width, s.Height);
  });
  BindHint(FHost, this, apply, P + "ApplyBtn");
  connect(apply, &QToolButton::clicked, this, [this] { Act([this] { FChooser.ApplyClick(); }); });

  // OK closes; the chooser applies what changed once the dialog has answered.
  QPushButton* ok = BindOkButton(FHost, this, this, P + "OKBtn");
  BindHint(FHost, this, ok, P + "OKBtn");
  ok->setFocus();
  QPushButton* cancel =
      BindButton(FHost, this, this, P + "CancelBtn", QStyle::SP_DialogCancelButton);
  QPushButton* help = BindButton(FHost, this, this, P + "HelpBtn", QStyle::SP_DialogHelpButton);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { FHost.ShowModal("QuickHelpDlg"); });
}

void TPieceSizeDlg::BindStyleButtons() {
  for (int k = 0; k < 6; ++k) {
    auto* button = new QToolButton(this);
    button->setIcon(StyleGlyph(k + 1));
    button->setIconSize(QSize(StyleGlyphSize, StyleGlyphSize));
    button->setCursor(Qt::PointingHandCursor);
    BindPlace(FHost, this, button, P + StyleButtons[k]);
    BindHint(FHost, this, button, P + StyleButtons[k]);
    connect(button, &QToolButton::clicked, this,
            [this, style = k + 1] { Act([&] { FChooser.StyleClick(style); }); });
    auto* lamp = new TLamp(FHost, this);
    FHost.Bind(this, P + StyleLamps[k], [lamp](const ControlState& s) {
      lamp->setGeometry(s.Left, s.Top, s.Width, s.Height);
      lamp->SetState(s);
    });
  }
}

void TPieceSizeDlg::BindBars() {
  const struct {
    const char* Label;
    const char* Panel;
    const char* Value;
    const char* Bar;
    int Max, Small, Large;
    bool Scale;
  } bars[] = {
      {"Label1", "Panel2", "LabelScale", "ScrollBarScale", ScaleBarMax, ScaleBarSmallChange,
       ScaleBarLargeChange, true},
      {"Label4", "Panel3", "LabelOdd", "ScrollBarOdd", OddnessBarMax, 1, 2, false},
  };
  for (const auto& b : bars) {
    BindLabel(FHost, this, this, P + b.Label, LabelSizing::Auto);
    QFrame* panel = Panel(this, 1);
    BindPlace(FHost, this, panel, P + b.Panel);
    QLabel* value = BindLabel(FHost, this, panel, P + b.Value, LabelSizing::Fixed);
    BindHint(FHost, this, value, P + b.Value);
    auto* bar = new QScrollBar(Qt::Horizontal, panel);
    bar->setRange(b.Scale ? ScaleBarMin : 0, b.Max);
    bar->setSingleStep(b.Small);
    bar->setPageStep(b.Large);
    FHost.Bind(this, P + b.Bar, [bar](const ControlState& s) {
      bar->setGeometry(s.Left, s.Top, s.Width, s.Height);
      // The position the chooser settled on, which may spring back from the user's.
      const QSignalBlocker quiet(bar);
      bar->setValue(s.Tag);
    });
    BindHint(FHost, this, bar, P + b.Bar);
    connect(bar, &QScrollBar::valueChanged, this, [this, scale = b.Scale](int position) {
      Act([&] {
        if (scale)
          FChooser.SetScalePosition(position);
        else
          FChooser.SetOddnessPosition(position);
      });
    });
  }
}

void TPieceSizeDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) AdjustFormColors(this);
}
