#pragma once
#include <QPixmap>

class QLabel;

namespace vk {

// The fixed picture that shows where a member has no photo.
QPixmap memberPhotoPlaceholder();
// Shows the member's photo file in `image` (laid over the placeholder); a missing or
// unreadable file leaves it empty and hidden, without a message. True when shown.
bool showMemberPhoto(QLabel* image, qint64 memberId);

} // namespace vk
