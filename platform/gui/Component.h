// What every component of a stored form shares: whether its stored settings are being read, and
// whether it sits in a form designer (design mode), where it shows itself but does not run.
#pragma once

class TComponentState {
 public:
  virtual ~TComponentState() = default;

  bool Loading() const { return FLoading; }
  bool Designing() const { return FDesigning; }
  void SetDesigning(bool value) { FDesigning = value; }

  // The form reader brackets the reading of a component's settings with these.
  void BeginLoading() { FLoading = true; }
  void EndLoading() {
    FLoading = false;
    Loaded();
  }

 protected:
  // Runs once every setting of the form has been read.
  virtual void Loaded() {}

 private:
  bool FLoading = false;
  bool FDesigning = false;
};
