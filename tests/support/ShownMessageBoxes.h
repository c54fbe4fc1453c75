#pragma once

namespace vk::test {

// While one lives, each message box that the test dialogs answer shows as a window of its own
// that takes the activation while it is answered and gives it up on closing, as a box on screen
// does: a window that relies on the focus coming back to it is caught.
class ShownMessageBoxes {
public:
    ShownMessageBoxes();
    ~ShownMessageBoxes();
    ShownMessageBoxes(const ShownMessageBoxes&) = delete;
    ShownMessageBoxes& operator=(const ShownMessageBoxes&) = delete;
};

} // namespace vk::test
