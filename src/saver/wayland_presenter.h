// The saver on Wayland, as a client of its own: one surface per output above every window (the
// layer shell's overlay layer, or full-screen toplevels where the compositor has none), the
// streaks on the first output, black on the others. Outputs that come, go or change get a
// surface, lose it, or get their whole picture again. The strokes go straight into our buffers
// (see platform/core/stroke_picture.h), one commit a frame at most, paced by the compositor's frame
// callbacks; the cursor is hidden over our surfaces; input from every seat.
//
// The compositor going away, or a protocol error, makes it Gone().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/stroke_picture.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/screen_surface.h"
#include "platform/wayland/seat.h"
#include "platform/wayland/shm_buffer.h"
#include "saver/presenter.h"

class TWaylandPresenter final : public TPresenter {
 public:
  // Null, with one line in `error`, where no compositor answers or it cannot show us.
  static std::unique_ptr<TWaylandPresenter> Open(std::string& error);
  ~TWaylandPresenter() override;

  void Listen(SaverInput input) override { listener_ = std::move(input); }
  void Show() override;
  void TakeInput() override {}
  void Hide() override;

  FieldSize Size() const override;
  Canvas& Strokes() override { return picture_; }
  void Present() override;
  bool Unseen() override;
  bool Gone() const override { return c_->Broken(); }

  int Descriptor() const override { return c_->Descriptor(); }
  bool Pending() override { return c_->Pending(); }
  void Dispatch(bool readable) override;
  bool WaitsToWrite() const override { return c_->WaitsToWrite(); }

  // On the layer shell (else on full-screen toplevels).
  bool OnLayers() const { return c_->LayerShell() != nullptr; }

 private:
  struct Screen {
    const WlOutput* Output = nullptr;
    std::unique_ptr<WlScreenSurface> Surface;
    std::unique_ptr<ShmBuffer> Black;
    bool Closed = false;  // the compositor took it away; not made again for this output
  };

  explicit TWaylandPresenter(std::unique_ptr<WlConnection> c);
  void FollowOutputs();
  void Configured(const WlScreenSurface* surface);
  void ClosedBy(const WlScreenSurface* surface);
  bool WithinBudget();
  void ShowBlack(Screen& screen);
  void ShowPicture(WlScreenSurface& surface, bool whole);
  void Moved(wl_surface* surface, double x, double y);
  bool PointerWentElsewhere();
  Screen* Main();
  bool Supplanted() const;
  void KeepKeyboard();
  bool KeyboardOurs() const;
  bool EverFocused() const;

  std::unique_ptr<WlConnection> c_;
  StrokePicture picture_;
  std::vector<Screen> screens_;  // in the outputs' order: the first shows the picture
  const WlOutput* mainOutput_ = nullptr;
  std::vector<std::unique_ptr<WlScreenSurface>> closed_;
  SaverInput listener_;
  bool hidden_ = false;
  bool keyboardAsked_ = false;
  bool layoutChanged_ = false;      // an output came, went or changed since the last dispatch
  bool answeredConfigure_ = false;  // the last commit answered a configure
  uint32_t frameAskedAt_ = 0;       // the tick of the commit whose frame callback is awaited
  std::string fault_;  // the buffers the compositor asks for are too many  // asked for since it
                       // went; not again until it comes back
};
