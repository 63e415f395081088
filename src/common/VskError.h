#pragma once
// Base of every error the player raises. The message is the program message
// exactly as the user sees it (message box and stderr); the context is for
// game authors (file, record, chunk id, byte offset) and goes on a second
// stderr line and into the checker's report.
#include <stdexcept>
#include <string>

namespace vsk {

class EVskError : public std::runtime_error {
 public:
  explicit EVskError(const std::string& message, std::string context = {})
      : std::runtime_error(message), context_(std::move(context)) {}
  const std::string& Context() const { return context_; }
  void AddContext(const std::string& more) {
    context_ = context_.empty() ? more : more + ": " + context_;
  }

 private:
  std::string context_;
};

// A data file that ends before its structure does, or whose structure is
// inconsistent with its size.
class EReadError : public EVskError {
 public:
  using EVskError::EVskError;
};

// Internal consistency check ("Fallo al insertar" with the unit's name).
class EAssertionFailed : public EVskError {
 public:
  explicit EAssertionFailed(const std::string& unit)
      : EVskError("Fallo al insertar (" + unit + ")") {}
};

}  // namespace vsk
