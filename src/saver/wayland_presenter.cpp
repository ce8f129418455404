#include "saver/wayland_presenter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/clock.h"
#include "platform/wayland/buffer_budget.h"

namespace {

// A frame callback this late is no display's refresh (every one is well within it, and so is a
// busy compositor's frame): the compositor is not drawing the surface.
constexpr uint32_t kUnseenAfterMs = 100;

}  // namespace

std::unique_ptr<TWaylandPresenter> TWaylandPresenter::Open(std::string& error) {
  const char* why = nullptr;
  auto c = WlConnection::Open(&why);
  if (!c) {
    error = why;
    return nullptr;
  }
  // Full-screen toplevels on a compositor that offers both, for trying them out.
  if (const char* shell = std::getenv("QUORIX_WAYLAND_SHELL");
      shell && std::strcmp(shell, "xdg") == 0 && c->WmBase())
    c->ForgetLayerShell();
  std::unique_ptr<TWaylandPresenter> p(new TWaylandPresenter(std::move(c)));
  TWaylandPresenter* presenter = p.get();
  p->c_->SetOnChange([presenter] { presenter->FollowOutputs(); });
  p->c_->SetInput(&p->listener_, [presenter](wl_surface* surface, double x, double y) {
    presenter->Moved(surface, x, y);
  });
  p->FollowOutputs();
  // The first configures, so that the picture starts at its size.
  if (!p->c_->Roundtrip()) {
    error = "the Wayland compositor closed the connection";
    return nullptr;
  }
  if (!p->fault_.empty()) {
    error = p->fault_;
    return nullptr;
  }
  // The answers to them, black pictures, go at once: the first frame is on the screen while the
  // field is still being made.
  p->c_->Flush();
  return p;
}

TWaylandPresenter::TWaylandPresenter(std::unique_ptr<WlConnection> c)
    : c_(std::move(c)), picture_([shm = c_->Shm()](int width, int height) {
        return std::unique_ptr<PictureBuffer>(ShmBuffer::Make(shm, width, height));
      }) {}

TWaylandPresenter::~TWaylandPresenter() {
  c_->SetOnChange(nullptr);
  c_->SetInput(nullptr, {});
  screens_.clear();
}

// A surface for each complete output, none for those gone; the first output shows the picture.
void TWaylandPresenter::FollowOutputs() {
  if (hidden_)
    return;
  layoutChanged_ = true;
  std::vector<Screen> kept;
  for (const auto& output : c_->Outputs()) {
    if (!output->Done())
      continue;
    Screen screen;
    for (Screen& old : screens_) {
      if (old.Output == output.get())
        screen = std::move(old);
    }
    screen.Output = output.get();
    kept.push_back(std::move(screen));
  }
  screens_ = std::move(kept);  // the surfaces of outputs gone go with the old list
  const WlOutput* main = screens_.empty() ? nullptr : screens_.front().Output;
  if (main != mainOutput_) {
    // The picture moves to another output: what showed black there shows the streaks now, in
    // buffers of its own, as the old surface's may never come back.
    mainOutput_ = main;
    picture_.Drop();
    if (!screens_.empty()) {
      Screen& first = screens_.front();
      first.Black.reset();
      first.Surface.reset();
    }
  }
  for (Screen& screen : screens_) {
    if (screen.Surface || screen.Closed)
      continue;
    screen.Surface = std::make_unique<WlScreenSurface>(
        c_->Compositor(), c_->LayerShell(), c_->WmBase(), c_->FractionalScales(), c_->Viewporter(),
        *screen.Output, WlScreenSurface::Handlers{});
    const WlScreenSurface* surface = screen.Surface.get();
    screen.Surface->SetHandlers(
        {[this, surface] { Configured(surface); }, [this, surface] { ClosedBy(surface); }});
  }
}

TWaylandPresenter::Screen* TWaylandPresenter::Main() {
  return screens_.empty() ? nullptr : &screens_.front();
}

// The surfaces are up since Open, mapped by the commits that answer their first configures.
void TWaylandPresenter::Show() {}

FieldSize TWaylandPresenter::Size() const {
  if (picture_.Width() > 0)
    return {picture_.Width(), picture_.Height()};
  if (!screens_.empty()) {
    const WlOutput& output = *screens_.front().Output;
    return {output.PixelWidth(), output.PixelHeight()};
  }
  return {0, 0};
}

// The buffers the surfaces' sizes take, two for the picture and one black for each other
// output: more than the saver allocates ends it, as soon as the compositor asks for them.
bool TWaylandPresenter::WithinBudget() {
  if (!fault_.empty())
    return false;
  std::vector<OutputBuffers> wanted;
  for (const Screen& screen : screens_) {
    if (!screen.Surface || !screen.Surface->Ready())
      continue;
    wanted.push_back({screen.Output->Name(), screen.Surface->PixelWidth(),
                      screen.Surface->PixelHeight(),
                      &screen == &screens_.front() ? int(StrokePicture::kMostBuffers) : 1});
  }
  fault_ = BufferBudgetFault(wanted);
  if (fault_.empty())
    return true;
  // Before the first frame Open() says it; later it ends the run.
  picture_.Drop();
  for (Screen& screen : screens_)
    screen.Black.reset();
  if (listener_.Close) {
    std::fprintf(stderr, "quorix: %s\n", fault_.c_str());
    listener_.Close();
  }
  return false;
}

// The compositor asks for a commit: the whole picture (or the black) at the surface's size.
void TWaylandPresenter::Configured(const WlScreenSurface* surface) {
  if (hidden_ || !WithinBudget())
    return;
  for (Screen& screen : screens_) {
    if (screen.Surface.get() != surface)
      continue;
    if (&screen == Main()) {
      picture_.Resize(surface->PixelWidth(), surface->PixelHeight());
      ShowPicture(*screen.Surface, true);
    } else {
      ShowBlack(screen);
    }
  }
}

// A black that never changes: one buffer, shown again while the compositor still holds it.
void TWaylandPresenter::ShowBlack(Screen& screen) {
  WlScreenSurface& surface = *screen.Surface;
  if (!screen.Black || screen.Black->Width() != surface.PixelWidth() ||
      screen.Black->Height() != surface.PixelHeight())
    screen.Black = ShmBuffer::Make(c_->Shm(), surface.PixelWidth(), surface.PixelHeight());
  if (screen.Black)
    surface.Commit(screen.Black->Handle(), {}, false);
}

// One commit a frame at most: while the compositor has not drawn the last one, the strokes
// gather and go with the next. The picture that answers a configure is black but for a few
// strokes at most: the first streaks follow it at once, without waiting for its frame.
void TWaylandPresenter::ShowPicture(WlScreenSurface& surface, bool whole) {
  if (surface.FramePending() && !whole && !answeredConfigure_)
    return;
  auto frame = picture_.NextFrame(whole);
  if (!frame)
    return;
  if (!surface.FramePending())
    frameAskedAt_ = TickCount();
  surface.Commit(static_cast<ShmBuffer*>(frame->Buffer)->Handle(), frame->Damage, true);
  frame->Buffer->Committed();
  answeredConfigure_ = whole;
}

void TWaylandPresenter::ClosedBy(const WlScreenSurface* surface) {
  for (Screen& screen : screens_) {
    if (screen.Surface.get() == surface) {
      screen.Closed = true;
      screen.Black.reset();
      // Destroyed outside its own listener.
      closed_.push_back(std::move(screen.Surface));
    }
  }
}

void TWaylandPresenter::Present() {
  closed_.clear();
  if (hidden_ || Gone())
    return;
  if (Supplanted()) {
    if (listener_.Close)
      listener_.Close();
    return;
  }
  if (OnLayers())
    KeepKeyboard();
  Screen* main = Main();
  if (main && main->Surface && main->Surface->Ready() && fault_.empty())
    ShowPicture(*main->Surface, main->Surface->ConfigureUnanswered());
}

// KWin sends no frame callbacks to what its lock screen covers, and sway none to an output
// switched off: stepping on would cost the CPU for strokes that nobody sees, for as long as the
// lock lasts. The callback coming back ends it.
bool TWaylandPresenter::Unseen() {
  if (hidden_ || Gone())
    return false;
  const Screen* main = Main();
  return main && main->Surface && main->Surface->FramePending() &&
         uint32_t(TickCount() - frameAskedAt_) > kUnseenAfterMs;
}

void TWaylandPresenter::Hide() {
  if (hidden_)
    return;
  hidden_ = true;
  if (Gone())
    return;
  screens_.clear();
  closed_.clear();
}

// Full-screen toplevels have no place above every window: the picture's, put out of the active
// place by another window, with the keyboard gone from all of ours, ends the saver as input
// would. Only the picture's counts: weston 10 leaves a black one on another output "activated"
// when a new window takes the keyboard from it. Layer surfaces stay on top whatever comes.
bool TWaylandPresenter::Supplanted() const {
  if (OnLayers() || screens_.empty() || KeyboardOurs())
    return false;
  const Screen& main = screens_.front();
  if (main.Surface && main.Surface->Active())
    return false;
  return EverFocused();
}

// A window that opens while we run takes the keyboard from our layers under KWin, and the user's
// key would go to it while the saver runs on above it: the keyboard is asked back, once each
// time it goes.
void TWaylandPresenter::KeepKeyboard() {
  if (KeyboardOurs()) {
    keyboardAsked_ = false;
    return;
  }
  Screen* main = Main();
  if (!EverFocused() || keyboardAsked_ || !main || !main->Surface || !main->Surface->Ready())
    return;
  main->Surface->AskForKeyboard();
  keyboardAsked_ = true;
}

// Some seat's keyboard is on one of our surfaces.
bool TWaylandPresenter::KeyboardOurs() const {
  for (const auto& seat : c_->Seats()) {
    for (const Screen& screen : screens_) {
      if (screen.Surface && seat->Focused() == screen.Surface->Surface())
        return true;
    }
  }
  return false;
}

// Some seat's keyboard has been on ours since the start: one that never came proves nothing.
bool TWaylandPresenter::EverFocused() const {
  for (const auto& seat : c_->Seats()) {
    if (seat->EverFocused())
      return true;
  }
  return false;
}

// The compositor gone ends the run at once: even a frame's wait, which a hand-edited Delay can
// make weeks long, stops (a socket that has hung up would wake every sleep of it at once).
void TWaylandPresenter::Dispatch(bool readable) {
  c_->Dispatch(readable);
  if ((Gone() || PointerWentElsewhere()) && listener_.Close)
    listener_.Close();
}

// The pointer has left our surfaces for another client's (a popup or a notification that KWin
// stacks above our layers): the user moved onto it, or the user's next movement and clicks go to
// it. It ends the saver as a movement does. A move between two of our outputs is a leave and an
// enter in the same batch of events, which cancel out. Leaves from surfaces of ours that are
// going (destroyed, or closed by the compositor) and those of a batch in which the outputs
// changed are no doing of the user's.
bool TWaylandPresenter::PointerWentElsewhere() {
  bool elsewhere = false;
  for (const auto& seat : c_->Seats()) {
    if (!seat->Left())
      continue;
    for (const Screen& screen : screens_) {
      if (screen.Surface && !screen.Closed && seat->LeftFrom() == screen.Surface->Surface())
        elsewhere = true;
    }
    seat->ForgetLeave();
  }
  bool layoutChanged = layoutChanged_;
  layoutChanged_ = false;
  for (const auto& output : c_->Outputs())
    layoutChanged = layoutChanged || output->Changing();
  return elsewhere && !layoutChanged && !hidden_;
}

// Positions in the layout's own coordinates, so that a move from one output to another counts.
// While the outputs are being rearranged the compositor moves our surfaces under the pointer,
// and tells of it before the outputs' new places: those reports are no movement of the user's.
void TWaylandPresenter::Moved(wl_surface* surface, double x, double y) {
  for (const auto& output : c_->Outputs()) {
    if (output->Changing())
      return;
  }
  for (const Screen& screen : screens_) {
    if (!screen.Surface || screen.Surface->Surface() != surface)
      continue;
    if (listener_.Move)
      listener_.Move(screen.Output->X() + int(std::floor(x)),
                     screen.Output->Y() + int(std::floor(y)), 0);
    return;
  }
}
