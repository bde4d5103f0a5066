#include "app/splash.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTextOption>
#include <QTimer>
#include <QToolButton>

#include "app/qt_host.h"
#include "app/web.h"
#include "host/forms.h"
#include "util/maker.h"

namespace {

const std::string P = "SplashForm.";

Qt::Alignment AlignmentOf(int alignment) {
  switch (alignment) {
  case taRightJustify:
    return Qt::AlignRight;
  case taCenter:
    return Qt::AlignHCenter;
  default:
    return Qt::AlignLeft;
  }
}

void Place(QWidget* w, const ControlState& s) {
  w->setGeometry(s.Left, s.Top, s.Width, s.Height);
  w->setVisible(s.Visible);
}

QToolButton* MakeButton(QWidget* parent, QStyle::StandardPixmap glyph) {
  auto* button = new QToolButton(parent);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIcon(parent->style()->standardIcon(glyph));
  button->setIconSize(QSize(24, 24));
  return button;
}

} // namespace

TSplashForm::TSplashForm(QtHost& host, QWidget* parent, TKind kind) : QDialog(parent), FHost(host) {
  // Above the main window as its dialog, never above the order form it opens.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Modal from its first showing: the welcome window stays up through the
  // cut, and a press on the board waits until it is answered.
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(maker::ProductName);
  FormCreate(kind);
  BindControls();
  if (kind == Farewell) MakeCloseButton();
  CenterOnScreen();
}

void TSplashForm::FormCreate(TKind kind) {
  // A newly made welcome window has its designed texts, whatever an earlier
  // one showed; the farewell's the session has just set.
  if (kind == Welcome) DefineSplashControls(FHost.Ctl());
  FHost.Ctl().SetCaption(P + "Product", maker::ProductName);
  FHost.Ctl().SetCaption(P + "ProductShad", maker::ProductName);
  FHost.Ctl().SetCaption(P + "Version", maker::ProductVersion);
  FHost.Ctl().SetCaption(P + "Notice", maker::Notice);
  FHost.Ctl().SetCaption(P + "WebBtn", maker::WebSiteAddress);
}

void TSplashForm::BindControls() {
  setAutoFillBackground(true);
  FHost.Bind(this, P + "SplashForm", [this](const ControlState& s) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(FHost, s.Color));
    setPalette(pal);
    setFixedSize(s.Width, s.Height);
    // Put away during the cut; shown again only modally.
    if (!s.Visible) hide();
  });

  auto* panel1 = new QFrame(this);
  panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel1->setLineWidth(4);
  panel1->setAutoFillBackground(true);
  QPalette face = panel1->palette();
  face.setColor(QPalette::Window, ToQColor(FHost, 0x80000000u | 15));
  panel1->setPalette(face);
  FHost.Bind(this, P + "Panel1", [panel1](const ControlState& s) { Place(panel1, s); });

  auto label = [this, panel1](const std::string& name, bool wrap) {
    auto* l = new QLabel(panel1);
    l->setWordWrap(wrap);
    FHost.Bind(this, P + name, [this, l](const ControlState& s) {
      Place(l, s);
      l->setText(QString::fromStdString(s.Caption));
      l->setAlignment(AlignmentOf(s.Alignment) | (l->wordWrap() ? Qt::AlignTop : Qt::AlignVCenter));
      if (!s.Font.Name.empty()) l->setFont(ToQFont(s.Font));
      QPalette pal = l->palette();
      pal.setColor(QPalette::WindowText, ToQColor(FHost, s.Font.Color));
      l->setPalette(pal);
    });
    return l;
  };
  label("ProductShad", false);
  label("Product", false); // made after its shadow, so it lies on top
  label("Version", false);
  label("Notice", false);

  auto* panel2 = new QFrame(panel1);
  panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel2->setLineWidth(1);
  FHost.Bind(this, P + "Panel2", [panel2](const ControlState& s) { Place(panel2, s); });
  auto* zoduLab = new QLabel(panel2);
  zoduLab->setWordWrap(true);
  zoduLab->setAlignment(Qt::AlignCenter);
  zoduLab->setMargin(3);
  FHost.Bind(this, P + "ZoduLab", [zoduLab, panel2](const ControlState& s) {
    zoduLab->setGeometry(0, 0, panel2->width(), panel2->height());
    zoduLab->setText(QString::fromStdString(s.Caption));
  });

  FWebBtn = MakeButton(panel1, QStyle::SP_DriveNetIcon);
  FWebBtn->setCursor(Qt::PointingHandCursor);
  FHost.Bind(this, P + "WebBtn", [this](const ControlState& s) {
    Place(FWebBtn, s);
    FWebBtn->setText(QString::fromStdString(s.Caption));
    FWebBtn->setToolTip(QString::fromStdString(s.Hint));
    FWebBtn->setEnabled(s.Enabled);
    QPalette pal = FWebBtn->palette();
    pal.setColor(QPalette::ButtonText, ToQColor(FHost, s.Font.Color));
    FWebBtn->setPalette(pal);
  });
  connect(FWebBtn, &QToolButton::clicked, this, &TSplashForm::WebBtnClick);

  FOrderBtn = MakeButton(panel1, QStyle::SP_FileDialogDetailedView);
  FOkBtn = MakeButton(panel1, QStyle::SP_MediaPlay);
  for (auto [name, button] : {std::pair{"OrderBtn", FOrderBtn}, std::pair{"OkBtn", FOkBtn}}) {
    QToolButton* b = button;
    FHost.Bind(this, P + name, [this, b](const ControlState& s) {
      Place(b, s);
      b->setText(QString::fromStdString(s.Caption));
      b->setEnabled(s.Enabled);
      // A press made while the jigsaw was being cut counts once it is ready.
      if (b == FOkBtn && s.Enabled && FPressWaiting) {
        FPressWaiting = false;
        QTimer::singleShot(0, FOkBtn, &QToolButton::click);
      }
    });
  }
  connect(FOrderBtn, &QToolButton::clicked, this, &TSplashForm::OrderBtnClick);
  connect(FOkBtn, &QToolButton::clicked, this, &QDialog::accept);

  FSaveResumeBox = new QCheckBox(panel1);
  FHost.Bind(this, P + "SaveResumeBox", [this](const ControlState& s) {
    Place(FSaveResumeBox, s);
    FSaveResumeBox->setText(QString::fromStdString(s.Caption));
    FSaveResumeBox->setChecked(s.Checked);
  });
  connect(FSaveResumeBox, &QCheckBox::toggled, this,
          [this](bool on) { FHost.Ctl().SetChecked(P + "SaveResumeBox", on); });

  auto* memo = new QTextEdit(panel1);
  memo->setReadOnly(true);
  memo->setFocusPolicy(Qt::NoFocus);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FHost.Bind(this, P + "Memo1", [this, memo](const ControlState& s) {
    Place(memo, s);
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, ToQColor(FHost, s.Color));
    pal.setColor(QPalette::Text, ToQColor(FHost, s.Font.Color));
    memo->setPalette(pal);
    if (!s.Font.Name.empty()) memo->document()->setDefaultFont(ToQFont(s.Font));
    QTextOption option = memo->document()->defaultTextOption();
    option.setAlignment(AlignmentOf(s.Alignment));
    memo->document()->setDefaultTextOption(option);
    memo->setPlainText(QString::fromStdString(s.Caption));
  });
}

void TSplashForm::MakeCloseButton() {
  FOkBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  FOkBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FOkBtn->setLayoutDirection(Qt::RightToLeft);
  disconnect(FOkBtn, &QToolButton::clicked, this, &QDialog::accept);
  connect(FOkBtn, &QToolButton::clicked, this, &QDialog::reject);
  FCloseKind = true;
}

void TSplashForm::keyPressEvent(QKeyEvent* event) {
  // "&Play..." is the default and the cancel button; "&Close" the cancel button.
  bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  bool escape = event->key() == Qt::Key_Escape;
  if (escape || (enter && !FCloseKind)) {
    if (FOkBtn->isEnabled())
      FOkBtn->click();
    else
      FPressWaiting = true;
    return;
  }
  QDialog::keyPressEvent(event);
}

void TSplashForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  activateWindow();
  FOkBtn->setFocus();
}

void TSplashForm::ShortenOkButton() {
  FOkBtn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FOkBtn->setLayoutDirection(Qt::RightToLeft);
}

void TSplashForm::CenterOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void TSplashForm::WebBtnClick() {
  OpenWebPage(FHost, FWebBtn->text().toStdString());
}

void TSplashForm::OrderBtnClick() {
  FHost.ShowModal("OrderDlg");
}
