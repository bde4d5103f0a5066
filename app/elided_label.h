// TElidedLabel: a one-line label whose text, when longer than the label, ends
// in an ellipsis instead of being cut off; text() keeps the whole text. By
// default it asks for no width at all, so a long status line hint cannot
// widen its window. WantWholeText makes it ask for its whole text (a status
// panel): a layout gives it that room while the window has it, and a window
// made narrower still (a window manager may ignore the minimum) shrinks it,
// elided, beside its neighbours instead of over them.
#pragma once
#include <QLabel>

class TElidedLabel : public QLabel {
  Q_OBJECT
public:
  explicit TElidedLabel(QWidget* parent);

  // Asks for the whole text, and never less than least pixels for it, with
  // air pixels beside it on either side.
  void WantWholeText(int least, int air);
  // What the label shows at its width: the text, or its start and an ellipsis.
  QString ShownText() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRect TextArea() const;

  bool FWholeText = false;
  int FLeast = 0;
  int FAir = 0;
};
