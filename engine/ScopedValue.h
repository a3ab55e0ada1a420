#pragma once
// Sets a value for the length of a scope and puts back the one it found, so nested scopes (an
// effect inside an effect, a dialog over a dialog) can neither leave it stuck nor end it early.
namespace qrl {

template <typename T>
class ScopedValue {
 public:
  ScopedValue(T& value, T during) : value_(value), saved_(value) { value_ = during; }
  ~ScopedValue() { value_ = saved_; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& value_;
  T saved_;
};

}  // namespace qrl
