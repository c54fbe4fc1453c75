/*
 * Replaces one value of a book column by another across the catalogue, for up to four columns in
 * one run. The rows of the form are driven by the kRows table: row i links a database column, an
 * old-value combo, a tick box and a new-value combo, and the methods loop over that index. duzelt
 * validates the ticked rows, collects them as ValueReplacement entries and passes them to
 * replaceBookValues in one call. After a success comboLoad reads the column values again and
 * sifirla clears the choices, in that order.
 */
#include "bulk/frmTopluRaf.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include "bulk/BulkUi.h"
#include "bulk/BulkUpdates.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Messages.h"

namespace vk {

namespace {
// One form row: its label, the column it changes, the length limit of the new value and the two
// messages duzelt shows when the old or the new value is missing.
struct ValueRow {
    const char* label;
    const char* column;
    int maxLength;
    const char* missingOld;
    const char* missingNew;
};
// The order is binding: oldCombo, chkOnay and cmbYeni are indexed with the same 0 to 3. The column
// names go into the queries as they stand here.
const ValueRow kRows[4] = {
    {"Kitap Türü", "turu", 50, "Lütfen Değiştirilecek Kitap Türünü Seçiniz",
     "Lütfen Değiştirilmesini istediğiniz Kitap Türünü Giriniz"},
    {"Kitabın Yazarı", "yazari", 40, "Lütfen Değiştirilecek Yazarı Seçiniz",
     "Lütfen Değiştirilmesini istediğiniz Kitap Yazarını Giriniz"},
    {"Yayın Evi", "yayinevi", 50, "Lütfen Değiştirilecek Yayınevini Seçiniz",
     "Lütfen Değiştirilmesini istediğiniz Yayınevini Giriniz"},
    {"Bulunduğu Dolap", "dolap", 50, "Lütfen Değiştirilecek Dolabı Seçiniz",
     "Lütfen Değiştirilmesini istediğiniz Dolabı Giriniz"},
};
} // namespace

frmTopluRaf::frmTopluRaf(QWidget* parent) : FieldsDialog(QStringLiteral("Toplu Kitap Raf Bilgileri Güncelleme"), QStringLiteral("frmTopluRaf"), parent)
{
    QVBoxLayout* root = rootLayout();
    auto* frames = new QHBoxLayout;
    auto* oldFrame = new QGroupBox(QStringLiteral("Yapılacak Değişiklikler"), this);
    auto* newFrame = new QGroupBox(QStringLiteral("Yeni Değerler"), this);
    auto* og = new QGridLayout(oldFrame);
    auto* ng = new QGridLayout(newFrame);
    // Holds the addresses of the named members so that the loop can create the combos and still
    // fill those fields. The order must equal that of oldCombo and kRows.
    std::array<QComboBox**, 4> olds{&cmbKitaptur, &cmbYazar, &cmbYayinevi, &cmbDolap};
    for (int i = 0; i < 4; ++i) {
        // A plain combo without text entry: the old value can be picked from the existing ones but
        // not typed, unlike the new value beside it.
        auto* old = new QComboBox(oldFrame);
        *olds[size_t(i)] = old;
        auto* l = new QLabel(QString::fromUtf8(kRows[i].label), oldFrame);
        l->setBuddy(old);
        og->addWidget(l, i, 0);
        og->addWidget(old, i, 1);
        chkOnay[size_t(i)] = new QCheckBox(QStringLiteral("Değiştir"), newFrame);
        cmbYeni[size_t(i)] = valueCombo({}, newFrame);
        cmbYeni[size_t(i)]->lineEdit()->setMaxLength(kRows[i].maxLength);
        ng->addWidget(chkOnay[size_t(i)], i, 0);
        ng->addWidget(cmbYeni[size_t(i)], i, 1);
        QComboBox* yeni = cmbYeni[size_t(i)];
        // The new value can be edited only while its row is ticked.
        connect(chkOnay[size_t(i)], &QCheckBox::toggled, yeni, &QComboBox::setEnabled);
    }
    frames->addWidget(oldFrame, 1);
    frames->addWidget(newFrame, 1);
    root->addLayout(frames);
    auto* warning = new QLabel(QStringLiteral("Burada Yapacağınız Değişiklikler Çok Sayıda Kayıdı Etkilemektedir."), this);
    warning->setStyleSheet(QStringLiteral("color: red;"));
    root->addWidget(warning);
}

QComboBox* frmTopluRaf::oldCombo(int row) const
{
    // Built from the members on each call, so it is valid once the constructor has created the
    // combos. The row is not range-checked and must be 0 to 3.
    const std::array<QComboBox*, 4> olds{cmbKitaptur, cmbYazar, cmbYayinevi, cmbDolap};
    return olds[size_t(row)];
}

void frmTopluRaf::Form_Load()
{
    comboLoad();
    sifirla();
}

void frmTopluRaf::comboLoad()
{
    for (int i = 0; i < 4; ++i) {
        const QStringList values = bookColumnValues(*appDb(), QString::fromLatin1(kRows[i].column), true);
        // Cleared first because this method runs again after each successful update and would
        // otherwise append the values a second time.
        oldCombo(i)->clear();
        oldCombo(i)->addItems(values);
        setComboValues(cmbYeni[size_t(i)], values);
    }
}

void frmTopluRaf::sifirla()
{
    for (int i = 0; i < 4; ++i) {
        // Qt selects the first item when an empty combo is filled. Index -1 removes that choice,
        // so currentText() is empty and duzelt can tell that no old value was picked.
        oldCombo(i)->setCurrentIndex(-1);
        cmbYeni[size_t(i)]->setEditText(QString());
        chkOnay[size_t(i)]->setChecked(false);
        // Set explicitly because unticking a box that is already unticked emits no toggled signal,
        // as on the first load.
        cmbYeni[size_t(i)]->setEnabled(false);
    }
}

void frmTopluRaf::duzelt()
{
    if (!checkRight(mayChangeBooks(), this)) return;
    const auto warn = [this](const char* text, QWidget* focus) {
        msgBox(QString::fromUtf8(text), MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
        focus->setFocus();
    };
    // Two passes over the ticked rows. This one catches a new value without an old one; a row with
    // both sides empty passes it and is caught by the next loop. After both, each ticked row has
    // an old value and a new value that is more than blanks.
    for (int i = 0; i < 4; ++i)
        if (chkOnay[size_t(i)]->isChecked() && oldCombo(i)->currentText().isEmpty() &&
            !cmbYeni[size_t(i)]->currentText().isEmpty()) {
            warn(kRows[i].missingOld, oldCombo(i));
            return;
        }
    for (int i = 0; i < 4; ++i)
        if (chkOnay[size_t(i)]->isChecked() && cmbYeni[size_t(i)]->currentText().trimmed().isEmpty()) {
            // A new value of blanks alone is no value either.
            warn(kRows[i].missingNew, cmbYeni[size_t(i)]);
            return;
        }
    if (msgBox(QStringLiteral("Yapacağınız değişiklikler çok sayıda kayıtı etkileyeecktir. Devam etmek istiyormusunuz?"),
               MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Onay"), 0, this) != MsgResult::Yes)
        return;
    QList<ValueReplacement> replacements;
    // kEmptyValue is an entry shown in place of a real value. duzelt swaps it on either side of a
    // pair, so the placeholder text itself is not sent to the update.
    const QString empty = QString::fromUtf8(kEmptyValue);
    for (int i = 0; i < 4; ++i) {
        const QString old = oldCombo(i)->currentText();
        if (!chkOnay[size_t(i)]->isChecked() || old.isEmpty()) continue;
        // The new value is trimmed, while the old one stays exactly as listed, since it has to
        // match what the books hold.
        const QString yeni = cmbYeni[size_t(i)]->currentText().trimmed();
        replacements.append({QString::fromLatin1(kRows[i].column), old == empty ? QString(QLatin1String("")) : old,
                             yeni == empty ? QString(QLatin1String("")) : yeni});
    }
    // Reached with an empty list when no row is ticked; the method then ends without a write or a
    // message.
    if (replacements.isEmpty()) return;
    const BulkResult r = replaceBookValues(*appDb(), replacements);
    if (!r.ok) {
        showErrorCode(QStringLiteral("TopluRaf001"));
        return;
    }
    msgBox(QStringLiteral("Değişiklikler Başarıyla yapıldı") + QStringLiteral("\n") + QString::number(r.changed) +
               QStringLiteral(" adet kayıt değiştirildi"),
           MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Bilgi"), 0, this);
    // The replaced values have changed what the columns contain, so the lists are read again.
    // sifirla has to follow, because refilling selects the first old value of each row.
    comboLoad();
    sifirla();
}

} // namespace vk
