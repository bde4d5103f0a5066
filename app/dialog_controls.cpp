#include "app/dialog_controls.h"

#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QVariant>

#include "app/qt_host.h"

namespace {

const char* const DesignColor = "zoduDesignColor";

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

// Hands every status tip that reaches the form to the status line.
class TStatusTipFilter : public QObject {
public:
  TStatusTipFilter(QtHost& host, QObject* parent) : QObject(parent), FHost(host) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A closed dialog's hint does not stay behind on the status line.
    if (event->type() == QEvent::Hide && watched == parent()) FHost.ShowTip("");
    if (event->type() != QEvent::StatusTip) return QObject::eventFilter(watched, event);
    FHost.ShowTip(static_cast<QStatusTipEvent*>(event)->tip().toStdString());
    return true;
  }

private:
  QtHost& FHost;
};

void Place(QWidget* w, const ControlState& s) {
  w->setGeometry(s.Left, s.Top, s.Width, s.Height);
  w->setVisible(s.Visible);
}

// The entry's font colour into role, when it differs from the colour last applied.
void ApplyDesignColor(QtHost& host, QWidget* w, QPalette::ColorRole role, uint32_t color) {
  QVariant last = w->property(DesignColor);
  if (last.isValid() && last.toUInt() == color) return;
  w->setProperty(DesignColor, color);
  QPalette p = w->palette();
  p.setColor(role, ToQColor(host, color));
  w->setPalette(p);
}

void ApplyFont(QWidget* w, const FontSpec& font) {
  if (!font.Name.empty()) w->setFont(ToQFont(font));
}

} // namespace

void BindDialogForm(QtHost& host, QDialog* form, const std::string& name) {
  host.Bind(form, name, [form](const ControlState& s) {
    form->setWindowTitle(QString::fromStdString(s.Caption));
    form->setFixedSize(s.Width, s.Height);
    ApplyFont(form, s.Font);
  });
}

QLabel* BindLabel(QtHost& host, QWidget* form, QWidget* parent, const std::string& name,
                  LabelSizing sizing) {
  auto* label = new QLabel(parent);
  label->setWordWrap(sizing == LabelSizing::Wrapped);
  // A label of fixed size is never measured anew (AdjustFormColors).
  if (sizing != LabelSizing::Auto) label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  host.Bind(form, name, [&host, label, sizing](const ControlState& s) {
    ApplyFont(label, s.Font);
    ApplyDesignColor(host, label, QPalette::WindowText, s.Font.Color);
    label->setText(QString::fromStdString(s.Caption));
    label->setAlignment(AlignmentOf(s.Alignment) | Qt::AlignTop);
    if (sizing == LabelSizing::Auto) {
      label->move(s.Left, s.Top);
      label->adjustSize();
      label->setVisible(s.Visible);
    } else {
      Place(label, s);
    }
  });
  return label;
}

QGroupBox* BindGroupBox(QtHost& host, QWidget* form, QWidget* parent, const std::string& name) {
  auto* box = new QGroupBox(parent);
  host.Bind(form, name, [&host, box](const ControlState& s) {
    ApplyFont(box, s.Font);
    ApplyDesignColor(host, box, QPalette::WindowText, s.Font.Color);
    box->setTitle(QString::fromStdString(s.Caption));
    Place(box, s);
  });
  return box;
}

QPushButton* BindOkButton(QtHost& host, QDialog* form, QWidget* parent, const std::string& name) {
  auto* button = new QPushButton(parent);
  button->setIcon(form->style()->standardIcon(QStyle::SP_DialogOkButton));
  button->setDefault(true);
  QObject::connect(button, &QPushButton::clicked, form, &QDialog::accept);
  host.Bind(form, name, [&host, button](const ControlState& s) {
    ApplyFont(button, s.Font);
    ApplyDesignColor(host, button, QPalette::ButtonText, s.Font.Color);
    button->setText(QString::fromStdString(s.Caption));
    button->setEnabled(s.Enabled);
    Place(button, s);
  });
  return button;
}

QPushButton* BindButton(QtHost& host, QWidget* form, QWidget* parent, const std::string& name,
                        int standardGlyph) {
  auto* button = new QPushButton(parent);
  button->setIcon(form->style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardGlyph)));
  host.Bind(form, name, [&host, button](const ControlState& s) {
    ApplyFont(button, s.Font);
    ApplyDesignColor(host, button, QPalette::ButtonText, s.Font.Color);
    button->setText(QString::fromStdString(s.Caption));
    button->setEnabled(s.Enabled);
    Place(button, s);
  });
  return button;
}

void BindPlace(QtHost& host, QWidget* form, QWidget* control, const std::string& name) {
  host.Bind(form, name, [control](const ControlState& s) { Place(control, s); });
}

void BindHint(QtHost& host, QWidget* form, QWidget* control, const std::string& name) {
  host.Bind(form, name, [control](const ControlState& s) {
    control->setToolTip(QString::fromStdString(ShortHint(s.Hint)));
    control->setStatusTip(QString::fromStdString(LongHint(s.Hint)));
  });
}

void ShowHintsOnStatusLine(QtHost& host, QWidget* form) {
  form->installEventFilter(new TStatusTipFilter(host, form));
}

void CenterOnScreen(QWidget* form) {
  if (QScreen* screen = QGuiApplication::primaryScreen())
    form->move(screen->availableGeometry().center() -
               QPoint(form->width() / 2, form->height() / 2));
}
