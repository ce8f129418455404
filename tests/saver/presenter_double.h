// A presenter with no display behind it: the strokes are recorded, input is sent by the test.
#pragma once

#include <vector>

#include "field_doubles.h"
#include "saver/presenter.h"

class RecordingPresenter : public TPresenter {
 public:
  explicit RecordingPresenter(FieldSize size = {640, 480}) : size_(size) {}

  void Listen(SaverInput input) override { Input = std::move(input); }
  void Show() override { Shown = true; }
  void TakeInput() override { ++InputAsked; }
  void Hide() override { Shown = false; }

  FieldSize Size() const override { return size_; }
  Canvas& Strokes() override { return Recorded; }
  void Present() override {
    Frames.push_back(std::move(Recorded.Strokes));
    Recorded.Strokes.clear();
  }
  bool Gone() const override { return IsGone; }
  bool Unseen() override { return IsUnseen; }

  int Descriptor() const override { return -1; }
  bool Pending() override { return false; }
  void Dispatch(bool) override {}

  void Resize(FieldSize size) { size_ = size; }

  SaverInput Input;
  RecordingCanvas Recorded;
  std::vector<std::vector<Stroke>> Frames;
  bool Shown = false;
  bool IsGone = false;
  bool IsUnseen = false;
  int InputAsked = 0;

 private:
  FieldSize size_;
};
