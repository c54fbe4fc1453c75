#pragma once
#include <QString>
#include <optional>

namespace vk {

// Status codes of the copies in the book entry window's copy list. A stored copy
// carries the sum of on loan 1, lost 5 and worn 7; a copy added while a stored title
// is edited carries 2 (9 when marked worn); 3 marks, inside a save only, an added
// copy that takes back the row of a stored copy removed in the same edit.
namespace copycode {
bool isLost(int code);      // 5, 6, 12, 13
bool isWorn(int code);      // 7, 8, 9, 12, 13
bool isOnLoan(int code);    // 1, 6, 8, 13
bool isNewInEdit(int code); // 2, 9
} // namespace copycode

// The code of a stored copy and the marks shown after its copy number ("(Ö)(K)(Y)").
int copyStatusCode(bool onLoan, bool lost, bool worn);
QString copyStatusSuffix(bool onLoan, bool lost, bool worn);

// The code after the lost mark is toggled (0<->5, 1<->6, 7<->12, 8<->13);
// nothing for a code the lost mark does not apply to.
std::optional<int> lostToggledCode(int code);
// The code after the worn mark is toggled (0<->7, 1<->8, 2<->9, 12->5, 13->6);
// nothing for a code the worn mark does not apply to.
std::optional<int> wornToggledCode(int code);

// An item text after its mark is added or taken away: adding appends the mark,
// taking away removes every occurrence of it.
QString withMark(const QString& itemText, const QString& mark, bool present);

// The copy number of an item text or of a typed copy number: the marks "(Ö)", "(K)",
// "(Y)" and the words "Dışarıda", "Yıpranmış", "Kayıp" are removed in any letter case,
// then every parenthesis. Blanks are kept.
QString copyNumberOf(const QString& text);

// The numbers of a copy range from the texts of its start and count boxes: each
// text's leading number (a point is the decimal separator), the first number the
// start rounded, the last start + count - 1 rounded (halves to even).
struct CopyRange {
    qint64 first = 0;
    qint64 last = -1; // last < first: nothing to add
    bool fits = true;  // both ends within 0..kMaxCopyRangeNumber (or the range is empty)
};
inline constexpr qint64 kMaxCopyRangeNumber = 32767;
CopyRange copyRangeOf(const QString& startText, const QString& countText);

} // namespace vk
