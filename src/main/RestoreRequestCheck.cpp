/*
 * Keeps one check for the whole process, in a function-local static created on first use.
 */
#include "main/RestoreRequestCheck.h"

namespace vk {

namespace {
RestoreRequestCheck& check()
{
    static RestoreRequestCheck c;
    return c;
}
} // namespace

void setRestoreRequestCheck(RestoreRequestCheck c) { check() = std::move(c); }
bool restoreRequestAccepted() { return !check() || check()(); }

} // namespace vk
