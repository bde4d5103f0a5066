#include "app/about.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "app/dialog_controls.h"
#include "app/program_icon.h"
#include "app/qt_host.h"
#include "app/web.h"

namespace {

const std::string P = "AboutBox.";

// Runs its action on a left click.
class TClickFilter : public QObject {
public:
  TClickFilter(QObject* parent, std::function<void()> click)
      : QObject(parent), FClick(std::move(click)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      FClick();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> FClick;
};

} // namespace

TAboutBox::TAboutBox(QtHost& host, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      FHost(host) {
  BindControls();
  CenterOnScreen(this);
  FHost.SetModalForm("AboutBox", [dialog = QPointer<TAboutBox>(this)] {
    return dialog && dialog->exec() == QDialog::Accepted ? Answer::Ok : Answer::Cancel;
  });
}

void TAboutBox::BindControls() {
  BindDialogForm(FHost, this, P + "AboutBox");
  // A raised inner and a lowered outer bevel.
  auto* panel1 = new QFrame(this);
  panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  panel1->setLineWidth(1);
  panel1->setMidLineWidth(0);
  BindPlace(FHost, this, panel1, P + "Panel1");
  auto* programIcon = new TProgramIcon(panel1);
  BindPlace(FHost, this, programIcon, P + "ProgramIcon");
  // The white name first, so that the red one lies over it.
  for (const char* name : {"ProductShad", "ProductName", "Version", "Notice", "Comment"})
    BindLabel(FHost, this, panel1, P + name, LabelSizing::Auto);

  QLabel* webLab = BindLabel(FHost, this, this, P + "WebLab", LabelSizing::Auto);
  webLab->setCursor(Qt::PointingHandCursor);
  webLab->installEventFilter(new TClickFilter(webLab, [this] { WebLabClick(); }));
  BindOkButton(FHost, this, this, P + "OKButton")->setFocus();
}

void TAboutBox::WebLabClick() {
  OpenWebPage(FHost, FHost.Ctl().Get(P + "WebLab").Caption);
}
