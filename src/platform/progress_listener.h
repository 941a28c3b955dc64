#pragma once
// What a long operation of the core (the pitch tracker's run) tells while it
// works: that it begins, the fraction done (0 to 1) after each step, that it
// has ended. A front end shows it as its progress notice; an operation given
// no listener tells nobody.
//
// Thread affinity: every call comes from the thread that called the operation.

namespace talvoro {

class ProgressListener {
 public:
  virtual ~ProgressListener() = default;
  virtual void begin() = 0;
  virtual void report(double fractionDone) = 0;
  virtual void end() = 0;
};

}  // namespace talvoro
