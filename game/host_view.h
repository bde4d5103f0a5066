// THostView: the board view and work report of the game object over the Host.
// The screen, repaints, cursor, progress, sounds and colours go to the Host's
// calls of the same meaning; the board's size and colour and the menus' marks
// are read from the control registry, and the tray bar's scroll buttons and
// visibility are set there. It owns nothing but the reference to the Host.
// TViewOfHost holds the view for the game object, and TOverHost builds one
// lower layer over a Host as TJigsaw builds its own, for the tests and
// benchmarks that drive that layer alone.
#pragma once
#include "board/board_view.h"
#include "game/options.h"
#include "host/host.h"

class THostView : public TBoardView {
public:
  explicit THostView(Host& host) : FHost(host) {}

  void Progress(int done, int total, const std::string& prefix) override;
  void ClearProgress() override;
  void ShowBusy(bool busy) override;

  gfx::Bitmap& Screen() override;
  void Present(const gfx::Rect& rect) override;
  void Invalidate(const gfx::Rect& rect) override;
  void PaintBoardNow() override;
  bool MouseButtonWaiting() override;
  gfx::Point BoardSize() override;
  uint32_t MainColor() override;
  bool MenuGhostPicture() override;
  int MenuOutlineStyle() override;
  uint32_t SystemColor(int index) override;
  int ScreenColorDepth() override;
  void PlaySoundSlot(int slot) override;
  // The bar ("BoxBar") on the board's ("PaintBox1") coordinates and its
  // template button ("BoxBtn").
  TTrayBarRoom TrayBarRoom() override;
  // The bar lies along the bottom of the window: its buttons run from left to
  // right between the left and the right scroll button, and the up and down
  // ones are hidden.
  void ShowTrayBar(const TTrayBarShown& bar) override;
  void TrayButtonsChanged() override;

private:
  Host& FHost;
};

// The Host with its view, in a base that comes before the layers of a game
// object, so that they are built with a view that already exists; a member
// would be built after them.
class TViewOfHost {
protected:
  explicit TViewOfHost(Host& host) : FHost(host), FHostView(host) {}
  Host& FHost;
  THostView FHostView;
};

// Layer (TPieces, TBoxes or TMove) over host, its options read from the menus.
template <class Layer> class TOverHost : private TViewOfHost, public Layer {
public:
  explicit TOverHost(Host& host) : TViewOfHost(host), Layer(FHostView) {
    ReadOptionsFromMenus(host.Ctl(), this->Config());
  }
};
