#include "app/order.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialog_controls.h"
#include "app/form_colors.h"
#include "app/qt_host.h"
#include "util/error.h"

namespace {

const std::string P = "OrderDlg.";
constexpr int PrintSharpness = 3;

} // namespace

FormFit FitFormToScreen(QSize designed, QSize available, QSize frame, int scrollBar) {
  const QSize room = (available - frame).expandedTo(QSize(4 * scrollBar, 4 * scrollBar));
  bool across = designed.width() > room.width();
  bool down = designed.height() > room.height();
  // A bar takes room from the other side, which may then need a bar of its own.
  for (int pass = 0; pass < 2; ++pass) {
    across = across || (down && designed.width() + scrollBar > room.width());
    down = down || (across && designed.height() + scrollBar > room.height());
  }
  const QSize size(std::min(designed.width() + (down ? scrollBar : 0), room.width()),
                   std::min(designed.height() + (across ? scrollBar : 0), room.height()));
  return {size, across || down};
}

TOrderDlg::TOrderDlg(QtHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      FHost(host), FSheet(new QWidget(this)), FScroller(new QScrollArea(this)), FForm(host),
      FPrinter(QPrinter::HighResolution) {
  FScroller->setFrameShape(QFrame::NoFrame);
  FScroller->setWidget(FSheet);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FScroller);
  // Tab and a failed check alike bring the focused field into view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && FSheet->isAncestorOf(now)) FScroller->ensureWidgetVisible(now);
  });
  FForm.FormCreate();
  BindControls();
  ShowHintsOnStatusLine(FHost, this);
  FHost.SetModalForm("OrderDlg", [dialog = QPointer<TOrderDlg>(this)] {
    return dialog && dialog->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
  });
}

void TOrderDlg::BindControls() {
  FHost.Bind(this, P + "OrderDlg", [this](const ControlState& s) {
    setWindowTitle(QString::fromStdString(s.Caption));
    if (!s.Font.Name.empty()) setFont(ToQFont(s.Font));
    FSheet->setFixedSize(s.Width, s.Height);
    FitToScreen();
  });
  auto* bevel = new QFrame(FSheet);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  BindPlace(FHost, this, bevel, P + "Bevel1");
  // The white copies first, so that the navy texts lie over them.
  for (const char* name :
       {"ProductShad", "Product", "EditionShad", "Edition", "Distrib", "ProdCode"})
    BindLabel(FHost, this, FSheet, P + name, LabelSizing::Fixed);
  for (const char* name : {"Version", "Label1", "Label2", "Label3", "Label4", "Label5", "Label6",
                           "Label7", "Label8", "TotalText"})
    BindLabel(FHost, this, FSheet, P + name, LabelSizing::Auto);
  auto* memo = new QTextEdit(FSheet);
  memo->setReadOnly(true);
  memo->setFocusPolicy(Qt::NoFocus);
  FHost.Bind(this, P + "Memo1", [memo](const ControlState& s) {
    memo->setGeometry(s.Left, s.Top, s.Width, s.Height);
    memo->setPlainText(QString::fromStdString(s.Caption));
  });
  BindHint(FHost, this, memo, P + "Memo1");
  BindFields();
  BindBoxes();
  BindButtons();
}

void TOrderDlg::BindFields() {
  for (const char* name :
       {"Name", "Address", "City", "Country", "Zip", "Phone", "Email", "Source"}) {
    auto* edit = new QLineEdit(FSheet);
    const std::string entry = P + name;
    FHost.Bind(this, entry, [edit](const ControlState& s) {
      edit->setGeometry(s.Left, s.Top, s.Width, s.Height);
      // Only a text set from elsewhere replaces what is being typed.
      if (edit->text().toStdString() != s.Caption) edit->setText(QString::fromStdString(s.Caption));
    });
    connect(edit, &QLineEdit::textEdited, this, [this, entry](const QString& text) {
      FHost.Ctl().SetCaption(entry, text.toStdString());
    });
    FFocusable[name] = edit;
  }
}

void TOrderDlg::BindBoxes() {
  for (int k = 1; k <= 4; ++k) {
    const std::string name = k <= 3 ? "EditionBox" + std::to_string(k) : "CheckBoxSH";
    auto* box = new QCheckBox(FSheet);
    FHost.Bind(this, P + name, [box](const ControlState& s) {
      box->setGeometry(s.Left, s.Top, s.Width, s.Height);
      box->setText(QString::fromStdString(s.Caption));
      box->setChecked(s.Checked);
      box->setVisible(s.Visible);
    });
    BindHint(FHost, this, box, P + name);
    connect(box, &QCheckBox::clicked, this, [this, k, name](bool checked) {
      FHost.Ctl().SetChecked(P + name, checked);
      if (k <= 3)
        FForm.EditionBoxClick(k);
      else
        FForm.ShippingBoxClick();
    });
    FFocusable[name] = box;
  }
}

void TOrderDlg::BindButtons() {
  QPushButton* print = BindButton(FHost, this, FSheet, P + "OKBtn", QStyle::SP_DialogOkButton);
  print->setDefault(true);
  connect(print, &QPushButton::clicked, this, &TOrderDlg::OKBtnClick);
  QPushButton* cancel =
      BindButton(FHost, this, FSheet, P + "CancelBtn", QStyle::SP_DialogCancelButton);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  QPushButton* setup =
      BindButton(FHost, this, FSheet, P + "BitBtn2", QStyle::SP_FileDialogDetailedView);
  connect(setup, &QPushButton::clicked, this, &TOrderDlg::BitBtn2Click);

  auto* more = new QToolButton(FSheet);
  more->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  more->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
  more->setIconSize(QSize(32, 32));
  FHost.Bind(this, P + "MoreBtn", [more](const ControlState& s) {
    more->setGeometry(s.Left, s.Top, s.Width, s.Height);
    more->setText(QString::fromStdString(s.Caption));
  });
  BindHint(FHost, this, more, P + "MoreBtn");
  connect(more, &QToolButton::clicked, this, [this] { FForm.MoreBtnClick(); });
}

void TOrderDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // The screen may have changed, or its scale, since the last showing.
  FitToScreen();
  AdjustFormColors(FSheet);
  FForm.FormShow();
  FocusActiveControl();
}

void TOrderDlg::FitToScreen() {
  QScreen* screen = this->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize frame = FrameSize();
  const FormFit fit = FitFormToScreen(FSheet->size(), area.size(), frame,
                                      FScroller->verticalScrollBar()->sizeHint().width());
  setFixedSize(fit.Size);
  QRect outer(frameGeometry().topLeft(), fit.Size + frame);
  if (isVisible() && area.contains(outer)) return;
  outer.moveTopLeft(area.topLeft() + QPoint(std::max(0, (area.width() - outer.width()) / 2),
                                            std::max(0, (area.height() - outer.height()) / 2)));
  move(outer.topLeft());
}

QSize TOrderDlg::FrameSize() const {
  const QSize own = frameGeometry().size() - geometry().size();
  if (!own.isNull()) return own;
  if (QWidget* owner = parentWidget(); owner && owner->isVisible())
    return owner->window()->frameGeometry().size() - owner->window()->geometry().size();
  return {};
}

void TOrderDlg::FocusActiveControl() {
  auto it = FFocusable.find(FForm.ActiveControl());
  if (it == FFocusable.end()) return;
  it->second->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(it->second); edit && FForm.SelectAllText())
    edit->selectAll();
}

void TOrderDlg::OKBtnClick() {
  if (FForm.PrintClick([this] { PrintForm(); }))
    accept();
  else
    FocusActiveControl();
}

void TOrderDlg::BitBtn2Click() {
  QPrintDialog setup(&FPrinter, this);
  setup.setWindowTitle("Print Setup");
  setup.exec();
}

void TOrderDlg::PrintForm() {
  const bool toFile = !FPrinter.outputFileName().isEmpty();
  if (!toFile && (FPrinter.printerName().isEmpty() || QPrinterInfo::availablePrinters().isEmpty()))
    throw ZoduError(NoPrinterText);
  // The whole form's image, however far it is scrolled, on white, drawn at
  // three times its size so that it stays sharp on paper, then fitted to the page.
  const QPalette saved = FSheet->palette();
  QPalette white = saved;
  white.setColor(QPalette::Window, Qt::white);
  FSheet->setPalette(white);
  const QSize form = FSheet->size();
  QImage image(form * PrintSharpness, QImage::Format_RGB32);
  image.setDevicePixelRatio(PrintSharpness);
  FSheet->render(&image, QPoint(), QRegion(), RenderFlags(DrawWindowBackground | DrawChildren));
  FSheet->setPalette(saved);
  QPainter painter;
  const bool started = painter.begin(&FPrinter);
  if (started) {
    const QRect page = painter.viewport();
    const double fit =
        std::min(double(page.width()) / form.width(), double(page.height()) / form.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, form.width() * fit, form.height() * fit), image);
    painter.end();
  }
  if (!started)
    throw ZoduError("The order form could not be printed on " +
                    (toFile ? FPrinter.outputFileName() : FPrinter.printerName()).toStdString() +
                    ".");
}
