#pragma once
#include <QByteArray>
#include <QString>

namespace vk {

// Turkish letter case, independent of the machine's locale:
// i <-> İ and ı <-> I pair as Turkish writing pairs them.
QChar trUpperChar(QChar c);
QChar trLowerChar(QChar c);
QString trUpper(const QString& s);
QString trLower(const QString& s);

// Compares two texts in Turkish alphabetical order, ignoring letter case
// (ICU collator "tr", secondary strength). Returns <0, 0 or >0.
int trCompare(const QString& a, const QString& b);
int trCompareUtf8(const char* a, int aLen, const char* b, int bLen);

// Turkish case-insensitive LIKE: '%' any run, '_' one character, `escape`
// (default '\') makes the next character literal.
bool trLike(const QString& pattern, const QString& text, QChar escape = QLatin1Char('\\'));

// The same on texts that are already folded with trLower.
bool likeMatchFolded(const QString& foldedPattern, const QString& foldedText, QChar escape = QLatin1Char('\\'));

// Escapes '%', '_' and '\' so that a typed text matches itself in trLike.
QString likeEscape(const QString& text);
// "%text%" with the text escaped: a contains-search pattern.
QString likeContains(const QString& text);

// Windows-1254 (Turkish ANSI) bytes of a text; characters outside the code page become '?'.
QByteArray toCp1254(const QString& s);
QString fromCp1254(const QByteArray& bytes);

} // namespace vk
