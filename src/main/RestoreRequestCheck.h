#pragma once
#include <functional>

namespace vk {

// The start-up check of a restore request beyond its partner value, installed by the
// backup subsystem (which knows what the request names). It tells the librarian why
// a request is refused and removes it. Without one installed every request passes.
using RestoreRequestCheck = std::function<bool()>;
void setRestoreRequestCheck(RestoreRequestCheck check);
bool restoreRequestAccepted();

} // namespace vk
