/*
 * Matches picture files to members and stores them as the members' photos. The photo column of the
 * list carries the state between the steps: fototara writes a file path or a failure reason into
 * it for each ticked row, btnDegistir_Click sets a path by hand, and duzelt later copies the rows
 * whose cell counts as found. rowChanged shows the stored and the incoming picture of the current
 * row side by side through fotogoster. Scanning and choosing change just the list; the photos are
 * written in duzelt, after a confirmation.
 */
#include "bulk/frmTopluUyeFoto.h"
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include "bulk/BulkPhotos.h"
#include "bulk/BulkUpdates.h"
#include "members/PhotoStore.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/ExcelExport.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"

namespace vk {

namespace {
// Must stay equal to the position of "Fotoğraf" in the header list of photoLayout.
constexpr int kPhotoColumn = 5;
// The marker that separates a failure reason from a path. isFound treats a cell with other text as
// a path, so each reason written to the photo column has to start with this word.
const QString kNotFound = QStringLiteral("Bulunamadı");
// Indexed by the position of the entries in lstDosyaTur; the two lists must keep the same order
// and length.
const char* const kExtensions[5] = {".jpg", ".jpeg", ".gif", ".bmp", ".tif"};

WorkListWindow::Layout photoLayout()
{
    WorkListWindow::Layout l;
    l.kind = WorkListWindow::Kind::Members;
    l.caption = QStringLiteral("Toplu Üye Fotoğraf Güncelleme");
    l.helpPage = QStringLiteral("frmTopluUyeFoto");
    // Seven columns here and seven widths below. The tick sits in the last column, 6, and the
    // member number in column 1 serves as the key.
    l.headers = QStringList{QString(),
                            QStringLiteral("Numarası"),
                            QStringLiteral("Adı"),
                            QStringLiteral("Soyadı"),
                            QStringLiteral("Sınıfı"),
                            QStringLiteral("Fotoğraf"),
                            QStringLiteral("Seç")};
    l.widths = {15, 1000, 1800, 1800, 1500, 4000, 700};
    l.keyColumn = 1;
    l.checkColumn = 6;
    l.bar = {{"Klasörü Tara[F6]", "fototara", "Klasördeki fotoğraları taramak için tıklayınız"},
             {"Değişiklikleri Güncelle[F2]", "duzelt", "Değişikliklerin uygulanması için tıklayınız"},
             {"Listeyi Temizle[F9]", "ltemizle", "Listenin temizlenmesi için tıklayınız"},
             {"İşlem Sepeti[F8]", "sepet"},
             {"Kapat[ESC]", "kapat", "Formu kapatmak için tıklayın"},
             {"Yardım [F1]", "yardim"}};
    // Here the shortcut starts the folder scan, through the same command key as the bar button.
    l.f6Key = QStringLiteral("fototara");
    l.notFoundText = QStringLiteral("Girdiğiniz üye numarasına uygun kayıt bulunamadı");
    l.finderTarget = 9;
    return l;
}

// Looks at the text alone and does not touch the disk: an empty cell and "Bulunamadı" give false,
// "C:\foto\122.jpg" gives true. Whether the file still exists is settled when it is read.
bool isFound(const QString& cell) { return !cell.trimmed().isEmpty() && !cell.startsWith(kNotFound); }
} // namespace

frmTopluUyeFoto::frmTopluUyeFoto(QWidget* parent) : WorkListWindow(photoLayout(), parent)
{
    auto* fields = new QWidget(this);
    auto* h = new QHBoxLayout(fields);
    h->setContentsMargins(0, 0, 0, 0);

    auto* left = new QVBoxLayout;
    auto* folderFrame = new QGroupBox(QStringLiteral("Resim Dosyalarının Okunacağı Klasörü Seçiniz"), fields);
    auto* fl = new QGridLayout(folderFrame);
    lblPath = new QLabel(folderFrame);
    // Without this QLabel guesses the format, and a folder name that looks like markup would be
    // rendered instead of shown literally. The label also serves as the storage for the chosen
    // folder, which fototara reads back.
    lblPath->setTextFormat(Qt::PlainText);
    lblPath->setFrameShape(QFrame::Box);
    lblPath->setMinimumWidth(260);
    btnGozat = new QPushButton(QStringLiteral("Gözat..."), folderFrame);
    connect(btnGozat, &QPushButton::clicked, this, [this] { btnGozat_Click(); });
    auto* rule = new QLabel(QStringLiteral("Dosya isimlerini üye numaraları olarak ayarlayınız. (Ör. 122 Nolu Ayşe Yılmaz "
                                           "isimli üyenin resim dosyası adı 122.JPG veya 122.JPEG veya 122.GIF veya "
                                           "122.BMP veya 122.TIF olmalıdır"),
                            folderFrame);
    rule->setWordWrap(true);
    rule->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    fl->addWidget(lblPath, 0, 0);
    fl->addWidget(btnGozat, 0, 1);
    fl->addWidget(rule, 1, 0, 1, 2);
    left->addWidget(folderFrame);
    auto* typeFrame = new QGroupBox(QStringLiteral("Taranacak Dosya Türleri"), fields);
    auto* tl = new QVBoxLayout(typeFrame);
    lstDosyaTur = new QListWidget(typeFrame);
    // The entries stand in the order of kExtensions, since fototara turns the position of a ticked
    // entry into an extension.
    for (const char* t : {"JPG Dosyaları", "JPEG Dosyaları", "GIF Dosyaları", "BMP Dosyaları", "TIF Dosyaları"}) {
        auto* item = new QListWidgetItem(QString::fromUtf8(t), lstDosyaTur);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    lstDosyaTur->setMaximumHeight(110);
    tl->addWidget(lstDosyaTur);
    left->addWidget(typeFrame);
    auto* steps = new QGroupBox(QStringLiteral("İşlem Basamakları"), fields);
    auto* sl = new QVBoxLayout(steps);
    for (const char* s : {"1- Resim dosyalarının bulunduğu klasörü seçiniz", "2- Klasörü Tara butonuna basınız",
                          "3- Değişiklik yapacağınız kayıtları listeye ekleyiniz.",
                          "4- Değişiklikleri Güncelle butonuna basınız"}) {
        auto* l = new QLabel(QString::fromUtf8(s), steps);
        l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
        sl->addWidget(l);
    }
    left->addWidget(steps);
    h->addLayout(left, 1);

    const char* frames[2] = {"Kayıtlı Fotoğrafı", "Alınacak Fotoğraf"};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QGroupBox(QString::fromUtf8(frames[i]), fields);
        auto* bl = new QVBoxLayout(box);
        // Index 0 is the stored photo and index 1 the incoming one; fotogoster picks the box by
        // that rule.
        imgFoto[size_t(i)] = new QLabel(box);
        // The fixed size also sets the size of the preview, because fotogoster scales each picture
        // to the label.
        imgFoto[size_t(i)]->setFixedSize(120, 150);
        imgFoto[size_t(i)]->setFrameShape(QFrame::Box);
        imgFoto[size_t(i)]->setAlignment(Qt::AlignCenter);
        bl->addWidget(imgFoto[size_t(i)]);
        h->addWidget(box);
    }
    btnDegistir = new QPushButton(QStringLiteral("Fotoğrafı Değiştir...[F10]"), fields);
    connect(btnDegistir, &QPushButton::clicked, this, [this] { btnDegistir_Click(); });
    h->addWidget(btnDegistir, 0, Qt::AlignBottom);
    setFieldsWidget(fields);
}

void frmTopluUyeFoto::Form_Load()
{
    liste->horizontalHeaderItem(4)->setText(liveSettings().chkSinif == 1 ? QStringLiteral("Sınıfı") : QStringLiteral("Grubu"));
    loadList();
    lblPath->clear();
    for (int i = 0; i < lstDosyaTur->count(); ++i) lstDosyaTur->item(i)->setCheckState(Qt::Unchecked);
    for (QLabel* img : imgFoto) img->clear();
    // Switched on last, when the list is loaded and the boxes are cleared. While it is false,
    // rowChanged draws nothing.
    previewEnabled = true;
}

// Handles the scan and the update; other keys pass through here without effect.
void frmTopluUyeFoto::command(const QString& key)
{
    if (key == QLatin1String("fototara")) fototara();
    else if (key == QLatin1String("duzelt")) duzelt();
}

QString frmTopluUyeFoto::photoCell(int row) const { return cell(row, kPhotoColumn); }

// Writes columns 0 to 4 only. The photo cell and the tick belong to the user's work, so a path
// already found stays in place when the row is filled again.
void frmTopluUyeFoto::fillRow(int row, const ResultSet& rs)
{
    liste->item(row, 0)->setText(QString::number(rs.integer(QStringLiteral("id"))));
    liste->item(row, 1)->setText(rs.text(QStringLiteral("numara")));
    liste->item(row, 2)->setText(rs.text(QStringLiteral("ad")));
    liste->item(row, 3)->setText(rs.text(QStringLiteral("soyadi")));
    liste->item(row, 4)->setText(rs.text(QStringLiteral("sinif")));
}

void frmTopluUyeFoto::btnGozat_Click()
{
    FileRequest request;
    request.kind = FileRequest::Folder;
    request.title = QStringLiteral("Klasör seçiniz...");
    const QString folder = dialogs().file(request, this);
    // A cancelled dialog returns an empty name and keeps the folder chosen before. The path is
    // shown with native separators; fototara converts it back.
    if (!folder.isEmpty()) lblPath->setText(QDir::toNativeSeparators(folder));
}

// Draws one of the two preview boxes and returns true only if a picture was really shown. With
// stored set, the path argument is ignored and the file is looked up from the id of the current
// row.
bool frmTopluUyeFoto::fotogoster(bool stored, const QString& path)
{
    QLabel* box = imgFoto[stored ? 0 : 1];
    // Cleared before the checks, so that each early return leaves an empty box and not the picture
    // of the member shown before.
    box->clear();
    QString file = path;
    if (stored) {
        const int row = currentDataRow();
        if (row < 0) return false;
        file = memberPhotoPath(rowId(row));
    }
    if (file.trimmed().isEmpty() || !QFileInfo(file).isFile()) return false;
    // Read as the photo store takes a picture in: what shows here is what the apply stores.
    const QImage image = PhotoStore::readPicture(file).image;
    if (image.isNull()) return false;
    // The picture fills the whole label without keeping its proportions: a square 600 x 600 photo
    // is drawn as 120 x 150.
    box->setPixmap(QPixmap::fromImage(image).scaled(box->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
}

void frmTopluUyeFoto::rowChanged()
{
    const int row = currentDataRow();
    if (row < 0 || !previewEnabled) return;
    fotogoster(true, QString());
    const QString incoming = photoCell(row);
    // A failure reason is not a path, so it is replaced by an empty string, which makes fotogoster
    // clear the incoming box.
    fotogoster(false, isFound(incoming) ? incoming : QString());
}

// Needs a folder, at least one ticked file type and at least one row before it starts. It then
// walks the list once and leaves its results in the photo column, where duzelt picks them up.
void frmTopluUyeFoto::fototara()
{
    if (lblPath->text().isEmpty()) {
        msgBox(QStringLiteral("Lütfen resimlerin bulunduğu klasörü seçiniz"), MsgIcon::Critical, MsgButtons::Ok,
               QStringLiteral("Hata"), 0, this);
        return;
    }
    QStringList extensions;
    for (int i = 0; i < lstDosyaTur->count(); ++i)
        if (lstDosyaTur->item(i)->checkState() == Qt::Checked) extensions << QString::fromLatin1(kExtensions[i]);
    if (extensions.isEmpty()) {
        msgBox(QStringLiteral("Lütfen en az 1 adet dosya türü seçiniz seçiniz"), MsgIcon::Critical, MsgButtons::Ok,
               QStringLiteral("Hata"), 0, this);
        return;
    }
    if (dataRows() == 0) {
        msgBox(QStringLiteral("Lütfen değişiklik yapmak istediğiniz kayıtları listeye ekleyiniz"), MsgIcon::Exclamation,
               MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    // The folder is listed once; each member's file is picked among its entries.
    const PhotoFolder folder(QDir::fromNativeSeparators(lblPath->text()));
    // Reset before the loop, as a stop left over from an earlier scan would end this one after its
    // first row.
    stopRequested = false;
    const int n = dataRows();
    showProgress(n);
    for (int row = 0; row < n; ++row) {
        // Rows without a tick keep their photo cell, yet they count in the progress so that the
        // bar still reaches n.
        if (isTicked(row)) {
            const PhotoMatch m = folder.find(cell(row, 1), extensions);
            liste->item(row, kPhotoColumn)->setText(m.found() ? m.path : m.reason);
            fotogoster(false, m.path);
        }
        // Shows the number, name and surname, for example "122-Ad Soyad. Lütfen bekleyiniz", with
        // row + 1 as the count of finished rows.
        stepProgress(row + 1, n, cell(row, 1) + QLatin1Char('-') + cell(row, 2) + QLatin1Char(' ') + cell(row, 3) +
                                     QStringLiteral(". Lütfen bekleyiniz"));
        // The hook is optional and gets the number of rows done. It runs before the stop test, so
        // a stop it requests takes effect at once, after a complete row; results written so far
        // remain in the list.
        if (afterRow) afterRow(row + 1);
        if (stopRequested) break;
    }
    // Reached both at the normal end and after a stop, so the progress display does not stay open.
    hideProgress();
}

// Sets the photo path of a single row by hand. Nothing is stored yet; the row must also be ticked
// for duzelt to take it.
void frmTopluUyeFoto::btnDegistir_Click()
{
    if (dataRows() == 0) {
        msgBox(QStringLiteral("Lütfen kayıt ekleyiniz"), MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Hata"), 0, this);
        return;
    }
    FileRequest request;
    request.kind = FileRequest::Open;
    request.title = QStringLiteral("Fotoğraf Aç");
    request.filter = QStringLiteral("JPG Dosyaları (*.jpg);;Gif Dosyaları (*.gif);;Tif Dosyaları (*.tif);;BMP Dosyaları (*.bmp)");
    const QString file = dialogs().file(request, this);
    if (file.isEmpty()) return;
    // Both folders are resolved to canonical form, so links and ".." parts cannot make the same
    // folder look different. canonicalFilePath() returns an empty string for a path that does not
    // exist, hence the isEmpty test below: without it two unresolved folders would compare as
    // equal.
    const QString fotoDir = QFileInfo(Paths::fotoDir()).canonicalFilePath();
    const QString chosenDir = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    if (!fotoDir.isEmpty() && chosenDir == fotoDir) {
        msgBox(QStringLiteral("Bu klasöre erişim izniniz yok."), MsgIcon::Critical, MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    // Doubles as the check of the file: a picture that cannot be read leaves the photo cell as it
    // was.
    if (!fotogoster(false, file)) return;
    // With no current row the path goes to row 0, which exists because an empty list was turned
    // away above.
    const int row = std::max(0, currentDataRow());
    liste->item(row, kPhotoColumn)->setText(QFileInfo(file).absoluteFilePath());
}

void frmTopluUyeFoto::duzelt()
{
    if (!checkRight(mayChangeMembers(), this)) return;
    if (dataRows() == 0) {
        msgBox(QStringLiteral("Lütfen değişiklik yapmak istediğiniz kayıtları listeye ekleyiniz"), MsgIcon::Exclamation,
               MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    if (msgBox(QStringLiteral("Yaptığınız değişiklikler listedeki seçilen tüm üye kayıtlarına uygulanacak devam etmek "
                              "istiyormusnuz?"),
               MsgIcon::Question, MsgButtons::YesNo, appTitle(), 0, this) != MsgResult::Yes)
        return;
    // Takes a row only if it is ticked and its cell holds a path. With three ticked rows, one of
    // them "Bulunamadı", two copies are collected.
    QList<PhotoCopy> copies;
    for (int row = 0; row < dataRows(); ++row)
        if (isTicked(row) && isFound(photoCell(row))) copies.append({rowId(row), photoCell(row).trimmed()});
    if (copies.isEmpty()) {
        msgBox(QStringLiteral("Hiçbir Değişiklik yapılamdı. Ayarlarınzıı kontrol ediniz"), MsgIcon::Information,
               MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    // The whole list is handed over in one call, and a failure leaves the cells untouched, so the
    // update can be started again without a new scan.
    const PhotoResult r = storeMemberPhotos(copies, photoStager);
    if (!r.ok) {
        // A file that could not be taken in (changed or replaced since the scan) is named.
        if (r.error.isEmpty() || r.refused) showErrorCode(QStringLiteral("UyeFotoIMG001"));
        else
            msgBox(QStringLiteral("Hata Kodu:UyeFotoIMG001\r\n\r\n") + r.error +
                       QStringLiteral("\r\n\r\nHiçbir üyenin fotoğrafı değiştirilmedi."),
                   MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Hata"), 0, this);
        return;
    }
    msgBox(QStringLiteral("Değişiklikler Tamamlandı. Lütfen Listenizi Kontrol Ediniz") + QStringLiteral("\n") +
               QString::number(r.stored) + QStringLiteral(" adet fotoğraf kaydedildi"),
           MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, this);
    // The current row did not change, so its previews are redrawn explicitly to show the photo
    // just stored.
    rowChanged();
}

bool frmTopluUyeFoto::Form_KeyDown(int key)
{
    // F10 works only while the window is not busy; during a running operation the key goes to the
    // base class like the others.
    if (key == Qt::Key_F10 && !busy()) {
        btnDegistir_Click();
        return true;
    }
    return WorkListWindow::Form_KeyDown(key);
}

void frmTopluUyeFoto::SepetYukle()
{
    // Loading the basket can move the current row many times, and each move would read two
    // pictures from disk. The previews are therefore off during the load and on again afterwards.
    previewEnabled = false;
    WorkListWindow::SepetYukle();
    previewEnabled = true;
}

} // namespace vk
