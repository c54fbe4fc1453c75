#pragma once
#include <QDialog>
#include <array>
#include "memberlists/MemberListQueries.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;

namespace vk {

class ExportProgressFrame;
class PeriodFilter;
class ResultModel;

// The member lists: all members, the members holding books, the top readers and
// the debtors, with their filters, basket marks, printing, Ek-1 cards, the member's
// loan history and the Excel export.
class frmUyeliste : public QDialog {
    Q_OBJECT
public:
    explicit frmUyeliste(QWidget* parent = nullptr);

    // The list kind to open (0-3), set by the main window before it shows the window.
    int ListNo = 0;
    bool stopRequested = false;
    bool formReady = false;

    // Controls.
    QWidget* picForm;              // every control but the progress frame
    QToolBar* toolform;
    QAction* tbUyekunye;
    QAction* tbYazdir;
    QAction* tbExcel;
    QAction* tbEk1;
    QAction* tbSepet;
    QAction* tbKapat;
    QLineEdit* txtAra;
    QComboBox* cmbOlcut;
    QComboBox* cmbYer;
    QComboBox* cmbAlan;
    std::array<QRadioButton*, 2> optOlcut{};
    QPushButton* btnGoster;
    QCheckBox* chkotoList;
    std::array<QCheckBox*, 6> chkUyeDurum{};
    std::array<QLabel*, 3> lbDurumAcikla{};
    QComboBox* cmbCinsiyet;
    QCheckBox* chkGrupla;
    QComboBox* cmbListtip;
    QWidget* pictureOlcut;         // the top readers' strip
    QComboBox* cmbListOlcut;
    QPushButton* chkSinifSec;
    PeriodFilter* tarih;           // frames "Ölçüt Belirleme" (Frame3) and "Zaman Aralığı" (Frame4)
    QGroupBox* frameOlcut;         // "Kitap Türü"
    QListWidget* lstKitapTur;
    QToolBar* toolKitapTurIsaret;
    QToolButton* btnGizle;
    QLabel* lblGridCaption;        // the list grid's caption: the title printed and exported
    QTableView* gridListe;
    ResultModel* adoAra;
    QGroupBox* Frame1;             // the class list
    QListWidget* lstSinif;
    QToolBar* toolIsaret;
    QLabel* lblKitapCaption;
    QTableView* gridKitap;
    ResultModel* adoKitap;
    QLabel* lblbilgi;
    QLabel* lblFiltreBilgi;
    ExportProgressFrame* frameBar;

    // The sentence of the chosen range that the top readers' print carries.
    QString frame4Tag;

    // Handlers and procedures.
    void Form_Load();
    void cmbListtip_Click();
    void btnGoster_Click();
    void sqlBaglan();
    void layoutMemberGrid();
    int genislikoku(int position, int defaultWidth) const;
    void gridListe_ColResize(int column);
    void gridListe_HeadClick(int column);
    void gridListe_DblClick();
    void loadHeldBooks();
    void toolform_ButtonClick(const QString& key);
    void toolIsaret_ButtonClick(const QString& key);
    void toolKitapTurIsaret_ButtonClick(const QString& key);
    void chkSinifSec_Click();
    void btnGizle_Click();
    void chkUyeDurum_Click();
    void chkotoList_Click();
    void lblFiltreBilgi_Click();
    void enableDrm(bool aktif);
    void ExcelYaz();
    // The window's key table; true when the key was taken.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    // The statement inputs as the controls stand.
    memberlist::Options options() const;
    int listKind() const;
    QString gridCaption() const;
    int rowCount() const;
    int currentRow() const;
    void setCurrentRow(int row);
    QString cellText(int row, int column) const;
    bool exporting() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void listIfAuto();
    void listing(bool searchOnly);
    void fillSortList();
    void listeYukle();
    void olcutYukle();
    void basketToggle();
    void print();
    void printCard();
    void inspect();
    void periodChanged();
    void selectId(qint64 id);
    qint64 currentId() const;
    void setAllTicked(QListWidget* list, bool ticked);
    void updateSinifSec();
    void applyKindLayout();

    bool m_loaded = false;
    bool m_fillingSort = false;
    bool m_layingOut = false;
    int m_lastHeader = -1;
    QString m_fetchedSql;
    QVariantList m_fetchedParams;
};

} // namespace vk
