#pragma once
#include <QString>
#include "shared/Money.h"

namespace vk {

// Lending rules: the member's loan profile first, the live settings second. A
// missing or deleted profile resets the caller's profileId to 0. A setting that
// cannot be read shows the standard error box with its code and gives the Part's value.
Money lateFeePerDay(qint64& profileId);
int maxBooksPerMember(qint64& profileId);
int loanDays(bool isVip, qint64& profileId);
Money blockLimit();
// The late fee that the member's open overdue loans have accrued up to today.
Money overdueFine(qint64 memberId, qint64& profileId);
// "Sınıf " (with its trailing blank) when members are grouped by class, else "Grup".
QString groupLabel();

} // namespace vk
