/*
 * Supplies the member-specific parts of the shared Excel wizard: its texts, the field table of
 * MemberImport, and the choice between refusing and overwriting a member whose number exists. The
 * constructor adds that choice to a place prepared by the base class. makeImporter turns the state
 * of the buttons and boxes into MemberImport options, so the rules for a row stay in MemberImport
 * and this class only collects answers.
 */
#include "import/frmExcelUyeAl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "import/MemberImport.h"
#include "platform/Clock.h"
#include "shared/Db.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"

namespace vk {

namespace {
ExcelImportWizard::Texts memberTexts()
{
    ExcelImportWizard::Texts t;
    t.caption = QStringLiteral("Excel' den Üye Aktarma Sihirbazı");
    t.pageKey = QStringLiteral("frmExcelUyeAl");
    t.openErrorCode = QStringLiteral("ExcelU001");
    t.writeErrorCode = QStringLiteral("ExcelUyeYaz001");
    t.failedTitle = QStringLiteral("Kaydedilemeyen Üyeler");
    t.keyCaption = QStringLiteral("Okunan Üye Numarası");
    t.nameCaption = QStringLiteral("Okunan Üye Adı ");
    t.barcodeCaption = QStringLiteral("Üye İşlemlerimde Barkod Okuyucu Kullanıyorum");
    t.barcodeHint = QStringLiteral("Eğer Üye Numarasını Üye kartından barkodunu okutarak Excel ortamına aktarmışsanız bu "
                                   "seçeneği işaretleyiniz");
    // The last line tells the user the rule that isWomanWord applies; a word accepted there has to
    // be named here as well.
    t.yesNoFields = {QStringLiteral("- Süresiz Üye"), QStringLiteral("- VIP Üye"), QStringLiteral("- Üyelik Durumu"),
                     QStringLiteral("- Bloke Durumu"),
                     QStringLiteral("- Cinsiyet: Erkek için: E,Erkek  Bayan için: B,Bayan,K,Kız ifadeleri girilmelidir. "
                                    "Bunların dışındaki ifadeler Cinsiyet alanı için erkek olarak kabul edilir.")};
    // The 30 quoted here is the name limit that MemberImport::importRow enforces.
    t.sizeExample = QStringLiteral("- Alan boyutundan daha büyük uzunluktaki bir ifade(Örn:Üye Adı en fazla 30 karakter "
                                   "olmalıdır. Bu seçenek işaretlenirse 30 harften");
    t.sizeExample2 = QStringLiteral("  daha uzun olanlar kaydedilmez aksi halde ilk 30 karakter okunarak kaydedilir)");
    t.failedOpenLeavesNoSheet = true;
    return t;
}
} // namespace

frmExcelUyeAl::frmExcelUyeAl(QWidget* parent) : ExcelImportWizard(memberTexts(), MemberImport::fieldTable(), parent)
{
    // Looked up by object name in what the base constructor has built; it has to exist before the
    // layout is made.
    auto* host = findChild<QWidget*>(QStringLiteral("duplicateOptions"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QGroupBox(QStringLiteral("Aynı Barkod Numarasına Sahip Kitaplar"));
    auto* fl = new QVBoxLayout(frame);
    for (const QString& caption : {QStringLiteral("Aynı Numaralı öğrencileri kaydetme"),
                                   QStringLiteral("Aynı Numaralı öğrencileri eski kaydını üzerine yaz")}) {
        auto* r = new QRadioButton(caption);
        // True only on the first pass, while the list is still empty, so refusing is the choice
        // marked for the start.
        r->setProperty("chosenAtStart", optBarkod.isEmpty());
        r->installEventFilter(this);
        // The position in the list carries the meaning: 0 refuses, 1 overwrites.
        optBarkod << r;
        fl->addWidget(r);
    }
    layout->addWidget(frame);
}

// The importer keeps a reference to the database, which must therefore be open now and outlive the
// importer.
std::unique_ptr<RowImporter> frmExcelUyeAl::makeImporter()
{
    MemberImport::Options o;
    o.readerOption = chkBarkod->isChecked();
    // value(1) gives a null pointer when the list has no second button, and the row is then
    // treated as not to be overwritten.
    o.overwrite = optBarkod.value(1) && optBarkod[1]->isChecked();
    o.refuseTooLong = chkHata->isChecked();
    o.caseMode = cmbBuyukKucuk->currentIndex() < 0 ? int(textCaseMode) : cmbBuyukKucuk->currentIndex();
    o.user = currentUserLabel;
    // Taken once, so all rows saved through this importer carry the same time stamp.
    o.now = Clock::now();
    return std::make_unique<MemberImport>(*appDb(), o);
}

} // namespace vk
