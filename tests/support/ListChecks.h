#pragma once
#include <QStringList>
#include <gtest/gtest.h>

namespace vk {
class ResultModel;
}

namespace vk::test {

// Puts a file where the export folder should be, so that no workbook can be written there.
::testing::AssertionResult blockExportFolder();

// Texts written in UTF-8 as a list.
inline QStringList u8(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list) out << QString::fromUtf8(s);
    return out;
}

// Each row of a list as the values of `fields` joined by "|".
QStringList joinedRows(const ResultModel& list, const QStringList& fields);

} // namespace vk::test
