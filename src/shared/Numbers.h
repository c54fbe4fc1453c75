#pragma once
#include <QString>
#include <optional>

namespace vk {

// The one book-number rule: the text typed or scanned into a book number box
// becomes the stored 13-character form. Without the reader option it is padded
// with "0" to 13 characters; with it, the text is completed to its EAN-13 and
// stored as "0" followed by its first 12 characters (the code without its check
// digit, moved one place to the right).
QString storedBookBarcode(const QString& typed, bool readerOption);
// What a book number box under the reader option shows once it is left: the typed
// text (blanks trimmed) completed to its EAN-13: 12 characters get a leading "0",
// fewer are completed with their check digit, longer ones stay as they are.
QString completedReaderCode(const QString& typed);
// How a book number box shows a stored number: its EAN-13 with the reader option,
// the stored form itself without it.
QString bookBarcodeDisplay(const QString& stored, bool readerOption);

// The one member-number rule. With the reader option the number must be digits;
// it is stored as at most 10 digits without leading zeros and without the EAN-13
// check digit of a scanned card. Without it the number is stored as typed, less
// surrounding blanks. Nothing when the reader option is on and the text is not a number.
std::optional<QString> memberCardNumber(const QString& typed, bool readerOption);

// A member photo: data/Foto/<md5 of the member id>.jpg under the program folder.
QString memberPhotoPath(qint64 memberId);

} // namespace vk
