#include <QCoreApplication>
#include <gtest/gtest.h>
#include "platform/QtTranslations.h"
#include "support/QtPrinters.h"

// Qt's own dialogs speak Turkish once the catalogue is loaded: the print dialog, the file
// dialog and its overwrite question.
TEST(QtTranslationsTest, QtDialogTextsComeInTurkish)
{
    ASSERT_TRUE(vk::installQtTurkish());
    EXPECT_TRUE(vk::installQtTurkish()); // once is enough
    struct Text {
        const char* context;
        const char* source;
    };
    for (const Text& t : {Text{"QPrintDialog", "Print"}, Text{"QFileDialog", "Look in:"}, Text{"QFileDialog", "File &name:"},
                          Text{"QFileDialog", "%1 already exists.\nDo you want to replace it?"}}) {
        const QString turkish = QCoreApplication::translate(t.context, t.source);
        EXPECT_NE(turkish, QString::fromUtf8(t.source)) << t.context << ": " << t.source;
    }
}
