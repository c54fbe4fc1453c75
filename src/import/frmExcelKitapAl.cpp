/*
 * Supplies the book-specific parts of the shared Excel wizard: its texts, the field table of
 * BookImport, the choices for books that already exist, and the importer itself. The constructor
 * fills a place the base class has prepared with two groups of radio buttons. makeImporter later
 * reads those buttons and the base's own boxes and packs the answers into the options of a new
 * BookImport.
 */
#include "import/frmExcelKitapAl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "catalogue/TitleStore.h"
#include "import/BookImport.h"
#include "platform/Clock.h"
#include "shared/Db.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"

namespace vk {

namespace {
// A free function, since the texts are an argument of the base constructor and are needed before
// this object's own members can be used.
ExcelImportWizard::Texts bookTexts()
{
    ExcelImportWizard::Texts t;
    t.caption = QStringLiteral("Excel' den Kitap Aktarma Sihirbazı");
    t.pageKey = QStringLiteral("frmExcelKitapAl");
    t.openErrorCode = QStringLiteral("ExcelK001");
    t.writeErrorCode = QStringLiteral("ExcelKitapYaz001");
    t.failedTitle = QStringLiteral("Kaydedilemeyen Kitaplar");
    t.keyCaption = QStringLiteral("Okunan Kitap Barkodu");
    t.nameCaption = QStringLiteral("Okunan Kitap Adı ");
    t.barcodeCaption = QStringLiteral("Kitap İşlemlerimde Barkod Okuyucu Kullanıyorum");
    t.barcodeHint = QStringLiteral("Eğer Kitap Numarasını Kitabın barkodunu okutarak Excel ortamına aktarmışsanız bu "
                                   "seçeneği işaretleyiniz");
    t.yesNoFields = {QStringLiteral("- VIP Üyeler Alabilir"), QStringLiteral("- Ödünç Verilemez"),
                     QStringLiteral("- Fotokopi için verilemez")};
    t.sizeExample = QStringLiteral("- Alan boyutundan daha büyük uzunluktaki bir ifade(Örn:Kitap Türü en fazla 50 karakter "
                                   "olmalıdır. Bu seçenek işaretlenirse 50 harften");
    t.sizeExample2 = QStringLiteral("  daha uzun olanlar kaydedilmez aksi halde ilk 50 karakter okunarak kaydedilir)");
    return t;
}

// The starting choice is only noted in the "chosenAtStart" property; the button is not checked
// here. The button has no parent until addWidget hands it to the widget that owns the layout.
QRadioButton* option(QList<QRadioButton*>& list, QVBoxLayout* into, const QString& caption, bool chosen)
{
    auto* r = new QRadioButton(caption);
    r->setProperty("chosenAtStart", chosen);
    list << r;
    into->addWidget(r);
    return r;
}
} // namespace

frmExcelKitapAl::frmExcelKitapAl(QWidget* parent) : ExcelImportWizard(bookTexts(), BookImport::fieldTable(), parent)
{
    // The base constructor must already have created a child widget with this name, because the
    // layout is installed on it.
    auto* host = findChild<QWidget*>(QStringLiteral("duplicateOptions"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // Radio buttons exclude each other within one parent, so the two boxes keep the barcode choice
    // and the name choice independent.
    auto* byBarcode = new QGroupBox(QStringLiteral("Aynı Barkod Numarasına Sahip Kitaplar"));
    auto* bl = new QVBoxLayout(byBarcode);
    auto* byName = new QGroupBox(QStringLiteral("Aynı İsimdeki Kitaplar"));
    auto* nl = new QVBoxLayout(byName);
    // Positions as the options are numbered: 0, 1 by barcode; 2, 3, 4 by name.
    optBarkod.resize(5);
    QList<QRadioButton*> made;
    optBarkod[0] = option(made, bl, QStringLiteral("Aynı Barkod Numarasına sahip kitapları kaydetme"), true);
    optBarkod[1] = option(made, bl, QStringLiteral("Aynı Barkod Numarasına sahip kitapları üzerine yaz"), false);
    // Position 3 is created before 2 so that refusing stands first on screen; makeImporter goes by
    // position, not by this order.
    optBarkod[3] = option(made, nl, QStringLiteral("Aynı İsimde kitapları kaydetme"), true);
    optBarkod[2] = option(made, nl, QStringLiteral("Aynı İsimde kitapların üzerine yaz"), false);
    optBarkod[4] = option(made, nl, QStringLiteral("Aynı İsimde Kitapları Farklı Kaydet"), false);
    // Lets this window's eventFilter see the events of each button before the button does.
    for (QRadioButton* r : made) r->installEventFilter(this);
    layout->addWidget(byBarcode);
    layout->addWidget(byName);
    // The counter row exists before the first run.
    if (appDb()) TitleStore(*appDb()).prepareSchema();
}

// Needs an open database, as appDb() is dereferenced without a test.
std::unique_ptr<RowImporter> frmExcelKitapAl::makeImporter()
{
    BookImport::Options o;
    o.readerOption = chkBarkod->isChecked();
    o.overwriteBarcode = optBarkod[1]->isChecked();
    // Refuse is also the result when no button of the name group is checked, so nothing is
    // overwritten or added twice without an explicit choice.
    o.sameName = optBarkod[2]->isChecked()   ? BookImport::SameName::Overwrite
                 : optBarkod[4]->isChecked() ? BookImport::SameName::AddAgain
                                             : BookImport::SameName::Refuse;
    o.refuseTooLong = chkHata->isChecked();
    // A combo box with nothing selected has index -1; the program-wide textCaseMode is used then.
    o.caseMode = cmbBuyukKucuk->currentIndex() < 0 ? int(textCaseMode) : cmbBuyukKucuk->currentIndex();
    o.user = currentUserLabel;
    o.today = Clock::today();
    return std::make_unique<BookImport>(*appDb(), o);
}

} // namespace vk
