/*
 * Drives a wizard that renames classes in bulk when pupils move up a level. Form_Load calls grid,
 * which loads the classes and their levels into m_classes and the table, row for row. The table's
 * third column is the pending plan: duzelt fills it from the chosen level range, and the edit and
 * clear commands change single cells. Nothing reaches the database until uygula reads that column
 * back, turns it into a list of renames and hands them to renameClasses. After a successful run
 * the table is loaded again, which empties the plan.
 */
#include "bulk/frmSinifAtla.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>
#include "bulk/BulkUi.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include "shared/ToolIcons.h"

namespace vk {

// The second string of each bar button is the key that bar_ButtonClick compares, so the two must
// stay in step. Only the controls are built here; the classes and the last change text come with
// Form_Load.
frmSinifAtla::frmSinifAtla(QWidget* parent)
    : BulkDialog(QStringLiteral("Sınıf Atlatma Sihirbazı"),
                 {{"Değişiklikleri Göster[F2]", "duzelt"},
                  {"Değişiklikleri Uygula [F6]", "uygula"},
                  {"Kapat[ESC]", "kapat"},
                  {"Yardım [F1]", "yardim"}},
                 parent)
{
    // Here the F2 key shows the changes before they are made.
    setToolIcon(barButtons.value(QStringLiteral("duzelt")), ToolIcon::Preview);
    QVBoxLayout* root = rootLayout();
    lblDegisiklik = new QLabel(this);
    lblDegisiklik->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    root->addWidget(lblDegisiklik);
    auto* advice = new QLabel(QStringLiteral("Sınıf Atlatma işleminden önce yedek almanız önerilir."), this);
    advice->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    root->addWidget(advice);

    auto* defs = new QGroupBox(QStringLiteral("Tanımlamalar"), this);
    auto* dg = new QGridLayout(defs);
    QStringList levels;
    // The entries run from 0 to 15 in order, so a combo's index is the level itself. grid and
    // duzelt use currentIndex as a level number and would go wrong if an entry were added in
    // front.
    for (int i = 0; i <= 15; ++i) levels << QString::number(i);
    cmbEnKucuk = new QComboBox(defs);
    cmbEnKucuk->addItems(levels);
    cmbEnBuyuk = new QComboBox(defs);
    cmbEnBuyuk->addItems(levels);
    txtMezun = new QLineEdit(QStringLiteral("Mezun"), defs);
    txtMezun->setMaxLength(10);
    const struct {
        const char* text;
        QWidget* field;
    } rows[] = {{"En Küçük Sınıf Basamak Düzeyiniz", cmbEnKucuk},
                {"En Büyük Sınıf Basamak Düzeyiniz", cmbEnBuyuk},
                {"Mezun Olan Sınıfın Aktarılacağı Grup", txtMezun}};
    int r = 0;
    for (const auto& row : rows) {
        auto* l = new QLabel(QString::fromUtf8(row.text), defs);
        l->setBuddy(row.field);
        dg->addWidget(l, r, 0);
        dg->addWidget(row.field, r, 1);
        ++r;
    }
    root->addWidget(defs);

    auto* classes = new QGroupBox(QStringLiteral("Sınıf/Grup Bilgileri"), this);
    auto* cv = new QVBoxLayout(classes);
    gridSiniflar = new QTableWidget(0, 3, classes);
    gridSiniflar->setHorizontalHeaderLabels(
        {QStringLiteral("Sınıflar/Gruplar"), QStringLiteral("Sınıf/Grup Düzeyi"), QStringLiteral("Değişiklik Sonrası")});
    // Integer division makes this 166 pixels, and 146 for the third column.
    gridSiniflar->setColumnWidth(0, 2500 / 15);
    gridSiniflar->setColumnWidth(1, 130); // wide enough for its heading
    gridSiniflar->setColumnWidth(2, 2200 / 15);
    // With typing in cells switched off, a double click is free to open the input box of
    // btnDuzenle_Click, which trims what is entered.
    gridSiniflar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSiniflar->setSelectionMode(QAbstractItemView::ContiguousSelection);
    gridSiniflar->setMinimumHeight(240);
    connect(gridSiniflar, &QTableWidget::cellDoubleClicked, this, [this] { btnDuzenle_Click(); });
    cv->addWidget(gridSiniflar);
    frameBar = new QFrame(classes);
    auto* fb = new QVBoxLayout(frameBar);
    pbarBilgi = new QProgressBar(frameBar);
    lblInfo = new QLabel(frameBar);
    // Class names from the database are shown here, so the label must not read markup into them.
    lblInfo->setTextFormat(Qt::PlainText);
    lblInfo->setAlignment(Qt::AlignCenter);
    fb->addWidget(pbarBilgi);
    fb->addWidget(lblInfo);
    frameBar->hide();
    cv->addWidget(frameBar);
    auto* editLine = new QHBoxLayout;
    btnDuzenle = new QPushButton(QStringLiteral("Seçileni Düzenle [F5]"), classes);
    btnTemizle = new QPushButton(QStringLiteral("Seçileni Temizle [F9]"), classes);
    connect(btnDuzenle, &QPushButton::clicked, this, [this] { btnDuzenle_Click(); });
    connect(btnTemizle, &QPushButton::clicked, this, [this] { btnTemizle_Click(); });
    editLine->addWidget(new QLabel(QStringLiteral("Elle Değişiklik yapmak için"), classes));
    editLine->addWidget(btnDuzenle);
    editLine->addWidget(new QLabel(QStringLiteral("veya çift tıkla"), classes));
    editLine->addStretch(1);
    editLine->addWidget(new QLabel(QStringLiteral("Değişiklik yapılamasını istemiyorum"), classes));
    editLine->addWidget(btnTemizle);
    cv->addLayout(editLine);
    root->addWidget(classes, 1);
    auto* notice = new QLabel(
        QStringLiteral("Burada Yapacağınız Değişiklikler Değişiklikleri Uygula Butonuna basana kadar Geçerli olmayacaktır."),
        this);
    notice->setStyleSheet(QStringLiteral("color: red;"));
    root->addWidget(notice);
}

void frmSinifAtla::Form_Load()
{
    grid();
    const QString change = regReadString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Change"));
    lblDegisiklik->setText(change.isEmpty() ? QStringLiteral("En Son Değişiklik yapılmadı")
                                            : QStringLiteral("En Son Değişiklik:") + change);
}

// Loads the classes afresh and drops any plan still in the third column. Both combos are first set
// to no choice, so with no classes they stay that way and duzelt refuses to plan.
void frmSinifAtla::grid()
{
    m_classes = classLevels(*appDb());
    cmbEnKucuk->setCurrentIndex(-1);
    cmbEnBuyuk->setCurrentIndex(-1);
    gridSiniflar->setRowCount(0);
    for (const ClassLevel& c : m_classes) {
        const int row = gridSiniflar->rowCount();
        gridSiniflar->insertRow(row);
        auto* name = new QTableWidgetItem(c.sinif);
        auto* level = new QTableWidgetItem(QString::number(c.level));
        // Enabled but not selectable, so a selection can only cover the third column. A click here
        // still makes the row current, which is what btnDuzenle_Click goes by.
        name->setFlags(Qt::ItemIsEnabled);
        level->setFlags(Qt::ItemIsEnabled);
        gridSiniflar->setItem(row, 0, name);
        gridSiniflar->setItem(row, 1, level);
        // Each row gets an empty item at once, because duzelt, btnDuzenle_Click and
        // btnTemizle_Click write to it without a null check.
        gridSiniflar->setItem(row, 2, new QTableWidgetItem);
    }
    if (!m_classes.isEmpty()) {
        // Relies on the list running from the highest level to the lowest: levels 8, 7, 6, 5 give
        // 8 as the largest and 5 as the smallest. The clamp keeps the index within the combo's
        // entries, so a level of 17 selects 15.
        cmbEnBuyuk->setCurrentIndex(std::min(15, std::max(0, m_classes.first().level)));
        cmbEnKucuk->setCurrentIndex(std::max(0, std::min(15, m_classes.last().level)));
    }
}

QString frmSinifAtla::planned(int row) const
{
    const QTableWidgetItem* it = gridSiniflar->item(row, 2);
    return it ? it->text() : QString();
}

// Checks the three inputs in turn, stopping at the first one missing, then overwrites the third
// column with the plan, hand edits included. Plan entry r belongs to row r, so the plan may not be
// longer than the table.
void frmSinifAtla::duzelt()
{
    // Returns nothing, which lets each check below show its message, move the focus and leave
    // duzelt in one statement.
    const auto refuse = [this](const char* text, QWidget* focus) {
        msgBox(QString::fromUtf8(text), MsgIcon::Critical, MsgButtons::Ok, appTitle(), 0, this);
        focus->setFocus();
    };
    if (cmbEnKucuk->currentIndex() < 0) return refuse("Lütfen En Küçük Sınıf Düzeyini Seçiniz", cmbEnKucuk);
    if (cmbEnBuyuk->currentIndex() < 0) return refuse("Lütfen En Büyük Sınıf Düzeyini Seçiniz", cmbEnBuyuk);
    const QString leavers = txtMezun->text().trimmed();
    if (leavers.isEmpty()) return refuse("Lütfen Mezun Olacak Sınıfın aktarılacağı Grubu giriniz", txtMezun);
    const QStringList plan = planPromotion(m_classes, cmbEnKucuk->currentIndex(), cmbEnBuyuk->currentIndex(), leavers);
    for (int r = 0; r < plan.size(); ++r) gridSiniflar->item(r, 2)->setText(plan[r]);
}

void frmSinifAtla::btnDuzenle_Click()
{
    const int row = gridSiniflar->currentRow();
    if (row < 0 || row >= gridSiniflar->rowCount()) return;
    // The double click may have landed on another column; this moves the current cell to the one
    // being changed.
    gridSiniflar->setCurrentCell(row, 2);
    const QString current = planned(row);
    const std::optional<QString> answer =
        dialogs().input(QStringLiteral("Yeni Sınıf/Grubu Giriniz"), QStringLiteral("Değiştir"), current, this);
    if (!answer) return;
    const QString text = answer->trimmed();
    // An empty entry leaves the cell as it was; emptying a cell is the task of btnTemizle_Click.
    if (text.isEmpty() || text == current) return;
    gridSiniflar->item(row, 2)->setText(text);
}

// Empties the text but keeps the items, and uygula then skips those rows.
void frmSinifAtla::btnTemizle_Click()
{
    for (const QTableWidgetSelectionRange& range : gridSiniflar->selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) gridSiniflar->item(r, 2)->setText(QString());
}

void frmSinifAtla::uygula()
{
    if (!checkRight(mayChangeMembers(), this)) return;
    // The question opens with the last change text, so the user sees when classes were last moved
    // before agreeing.
    if (msgBox(lblDegisiklik->text() + QStringLiteral("\nİşleme devam ederseniz çok sayıda kayıt etkilenecek\nDevam etmek "
                                                      "istiyormusunuz?"),
               MsgIcon::Critical, MsgButtons::YesNo, appTitle(), 0, this) != MsgResult::Yes)
        return;
    // Highest level first, so that a class takes the old name of the class above it
    // only after that class has moved on.
    QList<ClassRename> renames;
    const QString noChange = QString::fromUtf8(kNoChange);
    // Rows are taken top down to keep the grid's order. With 8A to Mezun and 7A to 8A, the other
    // order would first merge 7A into 8A and then send both to Mezun.
    for (int r = 0; r < gridSiniflar->rowCount(); ++r) {
        const QString from = gridSiniflar->item(r, 0)->text();
        const QString to = planned(r).trimmed();
        // An empty cell, the no-change text and a name equal to the present one all mean that the
        // class stays as it is.
        if (to.isEmpty() || to == noChange || to == from) continue;
        renames.append({from, to});
    }
    frameBar->show();
    pbarBilgi->setRange(0, int(renames.size()));
    // This loop only displays the coming renames; the database work follows in the single
    // renameClasses call.
    for (int i = 0; i < renames.size(); ++i) {
        lblInfo->setText(renames[i].from + QStringLiteral("==>") + renames[i].to);
        pbarBilgi->setValue(i + 1);
        // Lets the label and bar repaint while this handler is still running.
        QCoreApplication::processEvents();
        if (rowPause > 0) QThread::msleep(ulong(rowPause));
    }
    const PromotionResult result = renameClasses(*appDb(), renames);
    frameBar->hide();
    // Leaving before grid keeps the plan in the table, and the last change text stays as it was.
    if (!result.ok) {
        showErrorCode(QStringLiteral("SinifAtla001"));
        return;
    }
    msgBox(QString::number(result.classes) + QStringLiteral(" adet sınıfta değişiklik yapıldı"), MsgIcon::Information,
           MsgButtons::Ok, appTitle(), 0, this);
    // The old names no longer match the database, and the emptied plan cannot be applied a second
    // time.
    grid();
    // A run that changed no class keeps the earlier date. The text is stored in the form in which
    // Form_Load shows it, so it is not parsed again.
    if (result.classes > 0) {
        const QDateTime now = Clock::now();
        const QString change =
            now.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('-') + now.time().toString(QStringLiteral("HH:mm:ss"));
        regWriteString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Change"), change);
        lblDegisiklik->setText(QStringLiteral("En Son Değişiklik:") + change);
    }
}

void frmSinifAtla::bar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("duzelt")) duzelt();
    else if (key == QLatin1String("uygula")) uygula();
    else if (key == QLatin1String("kapat")) close();
    else if (key == QLatin1String("yardim")) showHelp(QStringLiteral("frmSinifAtla"));
}

// Offers the bar's commands by key, plus F5 and F9 for the two buttons under the table. Returns
// true for a key it has handled and false for others.
bool frmSinifAtla::Form_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmSinifAtla")); return true;
    case Qt::Key_F2: duzelt(); return true;
    case Qt::Key_F5: btnDuzenle_Click(); return true;
    case Qt::Key_F6: uygula(); return true;
    case Qt::Key_F9: btnTemizle_Click(); return true;
    case Qt::Key_Escape: close(); return true;
    default: return false;
    }
}

} // namespace vk
