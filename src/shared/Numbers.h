#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vk {

class Database;

// The most characters a book or member number, or the code printed for one, has: a longer
// text names no record and is never cut to one.
constexpr int kLongestNumber = 13;
// The most characters a stored member number has.
constexpr int kLongestMemberNumber = 10;
// The characters a number box takes: more than any number, so that a longer scan reaches
// its check whole and is refused by name instead of being cut to another number.
constexpr int kNumberBoxLength = 20;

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
// What a scanner's run read, as the code printed: a label of a school's book numbers begins
// with "0", which is a UPC-A symbol, and many readers send such a symbol as its 12 digits. A
// scanned run of 12 digits whose last is their UPC-A check digit is therefore the 13-digit
// code "0" + those digits, and is read exactly as that code is; any other run is what it
// read. Only for a scan: 12 digits typed by hand are read as typed.
QString scannedCode(const QString& scanned);
// The stored forms a typed or scanned book number is looked up by, in this order; the
// first that names a book wins, and no form is ever a cut of the text.
// With the reader option a number of digits is read by the scan rule first (its stored
// form under the option), then as stored, as storing takes it: 12 or 13 digits only when
// the last is their code's check digit. Text with letters, more than 13 characters, or 12
// or 13 digits whose last is no check digit is looked up as stored only. Without the option a
// whole valid EAN-13 is read first as the label it is (its scanned form, "0" and its first 12
// digits), then as stored; so are 12 digits that are a label's UPC-A symbol (ending in its check
// digit); any other text is looked up as stored only.
QStringList bookBarcodeLookups(const QString& typed, bool readerOption);
// The text a book number box is given for a stored number (a finder's hand-back, a
// refresh after an edit) so that its lookup finds that very number again: under the
// reader option its printed code when one reads back to it, otherwise the number itself.
QString bookLookupText(const QString& stored, bool readerOption);
// The EAN-13 that a label, card or export row of a book carries: the code of the stored
// number when that code, scanned, is looked up back to this very number; nothing when
// it is not (a number with letters, for one, would print another book's code).
std::optional<QString> bookBarcodeSymbol(const QString& stored);
// The number book entry proposes for the next automatic book number `next`: its 12 digits,
// with the check digit of its code under the reader option (as a scan of it reads).
QString automaticBookNumber(qint64 next, bool readerOption);

// The one member-number rule. With the reader option the number must be digits;
// it is stored as at most 10 digits without leading zeros and without the EAN-13
// check digit of a scanned card. Without it the number is stored as typed, less
// surrounding blanks. Nothing when the reader option is on and the text is not a number,
// is a card of 12 or 13 digits whose last is no check digit, or its number has more than
// 10 digits (it is never cut or shifted to another member's number).
std::optional<QString> memberCardNumber(const QString& typed, bool readerOption);
// True when a stored member number is in the form the reader option stores: digits
// without leading zeros, at most 10 of them, so that its EAN-13 reads back to it.
bool isReaderMemberNumber(const QString& stored);
// The stored numbers a typed or scanned member number is looked up by, in this order:
// the text as typed (less blanks), then, with the reader option, its stored form when
// that differs. A number stored as typed (letters, leading zeros) is so found as it
// is written on its card, never as another member's number.
QStringList memberNumberLookups(const QString& typed, bool readerOption);
// The text a member number box is given for a stored number (a member loaded, the reader
// option switched over an untouched number): under the reader option the card's code when
// the number is in reader form, otherwise the number itself.
QString memberLookupText(const QString& stored, bool readerOption);
// The text a member number box shows when the reader option is switched over a typed
// number: switched on, a number of at most 10 digits gets its card's check digit; switched
// off, only a whole card code (of either form) becomes its number again. Any other text
// stays, so that switching never changes the number nor turns a refused one into another.
QString memberNumberSwitched(const QString& text, bool readerOption);
// The EAN-13 that a label, card or export row of a member carries: the range code of the
// stored number (memberRangeCode) when it is in reader form, under either option; nothing
// otherwise.
std::optional<QString> memberBarcodeSymbol(const QString& stored);

// Member cards and member labels printed from now on carry a code from a range no book label takes
// (EAN-13 restricted-circulation range): "2", the member number in 11 digits, its check digit.
bool isMemberRangeCode(const QString& typed);                 // 13 digits (blanks trimmed), first '2', valid check digit
std::optional<QString> memberOfRangeCode(const QString& typed); // the member number it carries (no leading zeros), or nothing
std::optional<QString> memberRangeCode(const QString& stored);  // the code for a stored number in reader form (isReaderMemberNumber), else nothing
// The member a typed or scanned number names, by its look-up forms in order: a range code names its member under
// either option; a member who has been given a card of the new range (uye.yenikart=1) is NOT named by the old
// 13-digit form of his number (that code is only a book's label). Without the reader option the old form names
// its member only while he may still hold such a card (uye.eskikart=1). 0 when none, nothing when the database failed.
std::optional<qint64> memberNamedBy(Database& db, const QString& typed, bool readerOption, qint64 exceptId = 0);
// Whether a member may still hold a card of the old form (uye.eskikart): a member of a library from before cards
// of the members' range came. Only his old card's code, which is also a book's label, is ever asked about.
bool mayHoldOldCard(Database& db, qint64 memberId);
// The member given a card of the range whose old card this code is, and who may still hold it (yenikart=1,
// eskikart=1); 0 when none; nothing when the database failed.
std::optional<qint64> oldCardHolder(Database& db, const QString& typed);
// The same from a typed number's look-up forms (memberNumberLookups: the text as typed, or the
// number a range code carries, first): the first form that names a member by that rule, with
// his id; id 0 when none does; nothing when the database failed.
struct MemberNamed {
    QString form;
    qint64 id = 0;
};
std::optional<MemberNamed> memberNamedByForms(Database& db, const QStringList& forms, qint64 exceptId = 0);
// True for the old card code of a member number: 13 digits (12 when a scanner drops the leading
// zero) ending in their check digit, outside the member range. It is also a book's label.
bool isOldCardForm(const QString& typed);
// Records that a member has been given a card or label of the new range (one UPDATE; true on success).
bool markNewCard(Database& db, qint64 memberId);
// The same for every member of a printed sheet, in one transaction; true on success.
bool markNewCards(Database& db, const QList<qint64>& memberIds);
// Records the members given a code of the range by a sheet that was printed; the standard
// error box with `errorCode` when the library could not record it.
void recordNewCards(const QList<qint64>& memberIds, const QString& errorCode);

// Which record holds a stored number: the id of the book (the member) that is not deleted
// and holds exactly this form, as its column compares text (letter case aside), other than
// `exceptId`; 0 when none does; nothing when the database could not answer. Every check of
// a number against the library (look-ups, duplicates, imports, work lists) asks these.
std::optional<qint64> bookHolder(Database& db, const QString& stored, qint64 exceptId = 0);
std::optional<qint64> memberHolder(Database& db, const QString& stored, qint64 exceptId = 0);
// The holder of the first of the forms that a record holds, in their order; 0 when none does.
std::optional<qint64> bookHolder(Database& db, const QStringList& forms, qint64 exceptId = 0);
std::optional<qint64> memberHolder(Database& db, const QStringList& forms, qint64 exceptId = 0);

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
// The stored number a typed or scanned text stands for where a window lists or searches
// numbers: the one a record holds (findBookNumber), or, when none does, its first look-up
// form (the form the option stores it in).
QString bookNumberNamed(const QString& typed, bool readerOption);
// The same for a member: the number a member holds, or, when none does, the option's own
// form of the text (memberCardNumber) when that can be a member number at all; nothing
// otherwise.
std::optional<QString> memberNumberNamed(const QString& typed, bool readerOption);
// The Turkish refusal of the old card code of a member who was given a card of the member
// range: it names the code, which is a book's label now.
QString oldCardNamesNobody(const QString& typed);
// True when a text can be a member number at all: at most 10 characters, or a number whose
// value has at most 10 digits.
bool canBeMemberNumber(const QString& number);

// True when a typed or scanned text is longer than any number or code (kLongestNumber): it
// names no record, and a window refuses it by name rather than cut it.
bool longerThanAnyNumber(const QString& typed);
// The Turkish refusal of such a text where a book (a member) number is looked up; it names
// the text.
QString bookNumberTooLongToFind(const QString& typed);
QString memberNumberTooLongToFind(const QString& typed);
// True when a book label may not be made for a number that no book holds: its value has
// more digits than the 12 a code holds, and its own code would not read back to it under
// the option.
bool bookNumberTooLongForLabel(const QString& stored, bool readerOption);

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

// The form a member label or card list shows a member number in: left-padded with "0" to
// 13 characters (a longer text stays as it is). Such a text names no member (nor, under
// the reader option, the one it pads): windows and lists show shownMemberNumber instead.
QString paddedMemberNumber(const QString& number);

// The one form every window and list shows a member's number in, so that the number shown,
// typed or scanned, names that member: the number as the member number box shows it under the
// option (memberLookupText: his card's code for a number in reader form under the reader
// option, the stored number itself otherwise), where his card's code is that of his card of
// the member range when he was given one (his old card's code is only a book's label then).
QString shownMemberNumber(const QString& stored, bool newCard, bool readerOption);
// Whether a member was given a card of the member range (uye.yenikart); false when the
// database cannot say.
bool hasNewCard(Database& db, qint64 memberId);

// Book labels that name one book alone.

// A book as a refusal or a report names it: its stored number and its title.
struct BookNamed {
    qint64 id = 0;
    QString barkod;
    QString adi;
};
// The printed code whose scan is read first (bookBarcodeLookups, under either option) as the
// stored number `stored`: the EAN-13 of its last twelve digits when it is "0" and twelve
// digits and that code is not the number itself; nothing otherwise.
std::optional<QString> codeReadFirstAs(const QString& stored);
// The book, other than `exceptId`, whose printed label a book stored as `stored` would take
// over: the book that holds that code (codeReadFirstAs) as its own number and prints it (the
// code is the EAN-13 of itself, with no leading zero, and no code of the members' range). id 0
// when none; nothing when the database failed.
std::optional<BookNamed> labelTakenOverBy(Database& db, const QString& stored, qint64 exceptId = 0);
// The Turkish refusal of a number typed or read as `typed` whose stored form would take over
// the label of `other`: it names the number and the other book.
QString labelTakenOverText(const QString& typed, const BookNamed& other);
// A book whose labels, printed before, now name another book: a whole code the book holds
// is read first as the other book's number.
struct LabelNamingAnother {
    BookNamed labelled; // the book the labels were printed for
    BookNamed named;    // the book a scan of them now finds
};
// Whether the labels printed for this book now name another book; nothing when they do not
// (or the database failed).
std::optional<LabelNamingAnother> labelNamesAnother(Database& db, const BookNamed& book);
// Every such book of the library, in order of their numbers; nothing when the database failed.
std::optional<QList<LabelNamingAnother>> labelsNamingAnotherBook(Database& db);
// Books whose number's code is a code of the members' range: the labels printed for them
// before are read as a member's card. Nothing when the database failed.
std::optional<QList<BookNamed>> labelsReadAsMemberCards(Database& db);
// Whether the labels printed before for the book stored as `stored` are read as a member's card.
bool labelReadAsMemberCard(const QString& stored);
// The Turkish notice of a book added to the label list whose earlier labels are read as a
// member's card, with what to do about them.
QString labelReadAsMemberCardText(const BookNamed& book);
// The Turkish notice of a book added to the label list whose earlier labels name another book.
QString labelNamesAnotherText(const LabelNamingAnother& pair);

// The code of a plain count, as a sample sheet's slot carries its slot number (0 for a
// blank label's row): the EAN-13 of the count.
QString countCode(int count);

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
