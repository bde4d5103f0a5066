// TOverlayForm: the picture window, a small always-on-top tool window that
// shows the whole picture beside the board. Its place, client size, caption and
// visibility follow the "OverlayForm" control, which the engine reads and
// snaps to the picture's shape; a resize by the user is written there first.
// It never paints or fits while no jigsaw is played.
#pragma once
#include <QWidget>
#include <functional>

class QtHost;
class TJigsaw;
namespace gfx {
class Bitmap;
}
class TPictureBox;

class TOverlayForm : public QWidget {
  Q_OBJECT
public:
  // game: the jigsaw being played, or nullptr while none is (a restart
  // replaces the game object, so it is asked for at every use).
  TOverlayForm(QtHost& host, QWidget* owner, std::function<TJigsaw*()> game);

  // The close box hid the window ("OverlayForm" Visible is false already).
  std::function<void()> OnClosed;

  // The picture was cut again or replaced: paint it anew.
  void PictureChanged();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void FormResize();
  bool PaintBox1Paint(gfx::Bitmap& target);

  QtHost& FHost;
  std::function<TJigsaw*()> FGame;
  TPictureBox* PaintBox1 = nullptr;
  // Set while the registry's size is being applied, so that it is not taken
  // for the user's own resize and written back.
  bool FApplying = false;
};
