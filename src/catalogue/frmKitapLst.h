#pragma once
#include <QDialog>
#include <array>
#include "catalogue/BookListQueries.h"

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

// The book lists: nine lists of titles, copies and loans with their filters,
// basket marks, printing and Excel export.
class frmKitapLst : public QDialog {
    Q_OBJECT
public:
    explicit frmKitapLst(QWidget* parent = nullptr);

    // The list kind to open (0-8), set by the main window before it shows the window.
    int ListNo = 0;
    bool stopRequested = false;

    // Controls.
    QWidget* picForm;              // holds every control but the progress frame
    QToolBar* toolform;
    QAction* tbKkunye;
    QAction* tbYazdir;
    QAction* tbSepet;
    QAction* tbExcel;
    QAction* tbEk5;
    QAction* tbKapat;
    QComboBox* cmbListtip;
    QLineEdit* txtAra;
    QComboBox* cmbOlcut;
    QComboBox* cmbYer;
    QComboBox* cmbAlan;
    std::array<QRadioButton*, 2> optOlcut{};
    QPushButton* chkSinifSec;
    QPushButton* btnGoster;
    QCheckBox* chkotoList;
    QCheckBox* chkGrupla;
    QCheckBox* chkSinir;
    QLineEdit* txtSinir;
    QLabel* lblSinir;
    QGroupBox* fraOzellik;         // "Kitap Özellikleri"
    QCheckBox* chkOdunc;
    QCheckBox* chkFotokopi;
    QCheckBox* ChkVIP;
    QToolBar* toolIsaretle;
    QAction* isaretleTumu;
    QAction* isaretleKaldir;
    PeriodFilter* tarih;           // frames "Ölçüt Belirleme" and "Zaman Aralığı"
    QGroupBox* fraSinif;           // "Sınıf/Grup Listesi"
    QListWidget* lstSinif;
    QToolButton* btnGizle;
    QToolBar* toolIsaret;
    QAction* isaretTumu;
    QAction* isaretKaldir;
    QLabel* lblGridCaption;        // the grid's caption: the title of what is printed and exported
    QTableView* gridListe;
    ResultModel* adoAra;
    QLabel* lblBilgi;
    ExportProgressFrame* frameBar;

    // Handlers and procedures.
    void Form_Load();
    void cmbListtip_Click();
    void btnGoster_Click();
    void SQLyap();
    void layoutBookListGrid();
    int genislikoku(int position, int defaultWidth) const;
    void gridListe_ColResize(int column);
    void gridListe_HeadClick(int column);
    void gridListe_DblClick();
    void toolform_ButtonClick(const QString& key);
    void toolIsaretle_ButtonClick(const QString& key);
    void toolIsaret_ButtonClick(const QString& key);
    void chkSinifSec_Click();
    void btnGizle_Click();
    void chkotoList_Click();
    void txtSinir_LostFocus();
    bool kayitsilindi();
    void ExcelYaz();
    // The window's key table; true when the key was taken.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    // The statement inputs as the controls stand.
    booklist::Options options() const;
    int listKind() const;
    QString gridCaption() const;
    int rowCount() const;
    int currentRow() const;
    void setCurrentRow(int row);
    // The text a grid cell shows.
    QString cellText(int row, int column) const;
    bool classListOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void listIfAuto();
    void listing(bool searchOnly);
    void fillSortList();
    void listeYukle();
    void basketToggle();
    void wholeListBasket(bool mark);
    void print();
    void printCard();
    void inspect();
    void narrow();
    void selectId(qint64 id);
    qint64 currentId() const;
    QStringList tickedClasses() const;
    void setAllClasses(bool ticked);
    void updateSinifCaption();
    void applyKindVisibility();

    bool listReady = false;
    bool m_loaded = false;
    bool m_fillingSort = false;
    bool m_layingOut = false;
    int m_lastHeader = -1;
    QString m_fetchedSql;
    QVariantList m_fetchedParams;
};

} // namespace vk
