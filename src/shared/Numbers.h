#pragma once
#include <QString>
#include <QStringList>
#include <functional>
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
// True for 13 digits whose last is the EAN-13 check digit of the first twelve.
bool isValidEan13(const QString& code);
// The stored forms a typed or scanned book number is looked up by, in this order; the
// first that names a book wins, and no form is ever a cut of the text.
// With the reader option a whole valid EAN-13, or a shorter number of digits, is read
// by the scan rule first (its stored form under the option), then as stored; text with
// letters, more than 13 characters or 13 digits whose last is no check digit is looked
// up as stored only. Without the option the text as stored comes first, then, for a
// whole valid EAN-13 alone, its scanned form ("0" and its first 12 digits).
QStringList bookBarcodeLookups(const QString& typed, bool readerOption);
// The text a book number box is given for a stored number (a finder's hand-back, a
// refresh after an edit) so that its lookup finds that very number again: under the
// reader option its printed code when one reads back to it, otherwise the number itself.
QString bookLookupText(const QString& stored, bool readerOption);
// The EAN-13 that a label, card or export row of a book carries: the code of the stored
// number when that code, scanned, is looked up back to this very number; nothing when
// it is not (a number with letters, for one, would print another book's code).
std::optional<QString> bookBarcodeSymbol(const QString& stored);

// The one member-number rule. With the reader option the number must be digits;
// it is stored as at most 10 digits without leading zeros and without the EAN-13
// check digit of a scanned card. Without it the number is stored as typed, less
// surrounding blanks. Nothing when the reader option is on and the text is not a number,
// or its number has more than 10 digits (it is never cut to another member's number).
std::optional<QString> memberCardNumber(const QString& typed, bool readerOption);
// True when a stored member number is in the form the reader option stores: digits
// without leading zeros, at most 10 of them, so that its EAN-13 reads back to it.
bool isReaderMemberNumber(const QString& stored);
// The stored numbers a typed or scanned member number is looked up by, in this order:
// the text as typed (less blanks), then, with the reader option, its stored form when
// that differs. A number stored as typed (letters, leading zeros) is so found as it
// is written on its card, never as another member's number.
QStringList memberNumberLookups(const QString& typed, bool readerOption);
// The EAN-13 that a label, card or export row of a member carries: `ean13` of the
// stored number when it is in reader form, nothing otherwise.
std::optional<QString> memberBarcodeSymbol(const QString& stored);

// Says whether a record that is not deleted holds exactly this stored number.
using NumberHeld = std::function<bool(const QString& stored)>;
// The first of the look-up forms that a record holds; nothing when none does.
std::optional<QString> firstHeldForm(const QStringList& forms, const NumberHeld& held);

// The stored number that a typed or scanned number names in the library, by the look-up
// forms above (the first form a record holds): every window that finds a book or a member
// by its number asks these. Nothing when no record holds any form.
std::optional<QString> findBookNumber(const QString& typed, bool readerOption);
std::optional<QString> findMemberNumber(const QString& typed, bool readerOption);
// True when a book (a member) that is not deleted holds this stored number.
bool bookNumberHeld(const QString& stored);
bool memberNumberHeld(const QString& stored);

// The EAN-13 that a label or card prints for a stored number: its code only when scanning
// that code, under the reader option in force, reaches this very number among its look-up
// forms before any form that another record holds. Nothing when the scan would name another
// record or could never name this number: the number is then printed as text in the
// barcode's place.
std::optional<QString> printedBookCode(const QString& stored, bool readerOption, const NumberHeld& held);
std::optional<QString> printedMemberCode(const QString& stored, bool readerOption, const NumberHeld& held);
// The same against the library database.
std::optional<QString> printedBookCode(const QString& stored, bool readerOption);
std::optional<QString> printedMemberCode(const QString& stored, bool readerOption);

// A member photo: data/Foto/<md5 of the member id>.jpg under the program folder.
QString memberPhotoPath(qint64 memberId);

// Storing: the one form a book or member number is written in, or why it cannot be.

// Why a number may not be stored as it was typed, scanned or read from a sheet.
enum class NumberRefusal {
    None,
    Empty,      // nothing but blanks
    NotANumber, // under the member reader option: not all digits
    TooLong,    // longer than its column: it would have to be cut
    CheckDigit, // read as a scanned code, its last digit is not the code's check digit
};

// The form a number is stored in, or why it is refused. A number is stored whole: it is
// never cut, and never changed into the stored form of another number. `reason` is the
// Turkish sentence that tells the librarian why, naming the number; empty when stored.
struct NumberToStore {
    QString number;
    NumberRefusal refusal = NumberRefusal::None;
    QString reason;
    bool ok() const { return refusal == NumberRefusal::None; }
};

// A book number as book entry and the book import store it: the
// storedBookBarcode form, with and without the reader option alike for every number
// that is no scan. With the option, a number of digits is read as a scanned code: 12 or
// 13 digits must end in their check digit (it is the digit the stored form drops), or
// the number would be stored as another code's; a text with letters is stored as it is
// without the option (the scan rule would make it the number of its leading digits).
// Nothing longer than 13 characters is stored.
NumberToStore bookNumberToStore(const QString& typed, bool readerOption);
// The text a book number box shows for the number typed in it once it is left: under
// the reader option a number of digits is completed to its code (completedReaderCode),
// any other text stays as typed.
QString bookNumberAsEntered(const QString& typed, bool readerOption);
// The text a book number box shows when the reader option is switched: switched on, a
// number of at most 12 digits gets its check digit; switched off, a whole EAN-13 becomes
// its stored form. Any other text stays, so that switching never changes the number.
QString bookNumberSwitched(const QString& text, bool readerOption);

// A member number as member entry and the member import store it: memberCardNumber.
// Without the reader option at most 10 characters, stored as typed less blanks. With it
// digits only; a card of 12 or more digits must end in its check digit; a number of
// more than 10 digits is refused (it is never cut to the last 10, another member's).
NumberToStore memberNumberToStore(const QString& typed, bool readerOption);

} // namespace vk
