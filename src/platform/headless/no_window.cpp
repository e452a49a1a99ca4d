// Built without the SDL backend: every run is headless.

#include "platform/platform_impl.h"

std::unique_ptr<Backend> makeSdlBackend(std::string& error) {
  error = "built without window support";
  return nullptr;
}
