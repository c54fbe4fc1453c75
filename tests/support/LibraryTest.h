#pragma once
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/TestDialogs.h"
#include "support/TestShell.h"

namespace vk::test {

// A fresh program folder with a new database, fixed clock (2026-03-10 10:00),
// recorded dialogs and shell, no logged-in user and start-value settings.
// A dialog left unanswered in the queue fails the test at its end.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the test database and fails the test when it does not run.
    void sql(const QString& statement, const QVariantList& params = {});
    qint64 insert(const QString& statement, const QVariantList& params = {});
    QVariant scalar(const QString& statement, const QVariantList& params = {});

    QString root() const { return m_dir.path(); }
    TestDialogs dialogs;
    TestShell shell;

private:
    QTemporaryDir m_dir;
};

} // namespace vk::test
