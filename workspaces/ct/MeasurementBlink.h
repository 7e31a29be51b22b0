#pragma once
// The blink of a measurement chosen in the measurement list: timer 1000 highlights it, timer
// 1001 takes the highlight off, each 100 ms, 11 highlighted phases in all. The blink keeps a
// copy of the list node (counted references), so a widget deleted from the list meanwhile
// stays alive until the blink lets it go. A new blink switches the running one off first.
#include "ports/CtToolPorts.h"

namespace ctslices {

class MeasurementBlink {
 public:
  static constexpr unsigned kOnTimer = 1000;
  static constexpr unsigned kOffTimer = 1001;
  static constexpr int kPeriodMs = 100;
  static constexpr int kLastPhase = 10;  ///< phases 0..10 are highlighted

  /// What the page does with its timers after a tick.
  struct Step {
    bool kill = false;   ///< kill the timer that ticked
    unsigned start = 0;  ///< then start this timer (kPeriodMs), 0 for none
  };

  /// Takes node as the target: a running blink's highlight goes off and the count starts at
  /// 0. The page then (re)starts timer 1000 and kills 1001.
  void Start(const MeasurementNode& node);
  /// Timer 1000 or 1001 ticked.
  Step Tick(unsigned timerId);
  bool Running() const { return target_.widget != nullptr; }
  int Counter() const { return counter_; }
  vtkAbstractWidget* Target() const { return target_.widget; }

 private:
  void Highlight(int on);

  MeasurementNode target_;
  int counter_ = 0;
};

}  // namespace ctslices
