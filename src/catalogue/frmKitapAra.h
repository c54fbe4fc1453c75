#pragma once
#include <QDialog>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;

namespace vk {

class ExportProgressFrame;
class ResultModel;

// The book search: finds titles by a text in one chosen field, shows the copies
// and the summary of the title under the cursor, keeps basket marks and exports.
class frmKitapAra : public QDialog {
    Q_OBJECT
public:
    explicit frmKitapAra(QWidget* parent = nullptr);

    bool stopRequested = false;

    // Controls.
    QGroupBox* fraArama;           // "Arama Kriterleri"
    QLineEdit* txtAra;
    QComboBox* cmbOlcut;
    QComboBox* cmbYer;
    QComboBox* cmbAlan;
    std::array<QRadioButton*, 2> optOlcut{};
    QCheckBox* chkotoList;
    QPushButton* btnGoster;
    QLabel* lblAranan;
    QLabel* lblGridCaption;        // "Kitap Listesi"
    QTableView* gridListe;
    ResultModel* adoAra;
    QGroupBox* Frame1;             // copies panel "Kitap Detay Listesi"
    QLabel* lblDetayCaption;       // "Kitap Bilgisi:" and the title
    QTableView* gridDetay;
    ResultModel* adoKodlar;
    QToolButton* btnGizle;
    QCheckBox* chkDetay;
    QPlainTextEdit* txtInfo;
    QToolBar* toolform;
    QAction* tbKkunye;
    QAction* tbSepet;
    QAction* tbExcel;
    QAction* tbExcelTumu;          // drop-down "tumu"
    QAction* tbExcelSepet;         // drop-down "sepet"
    QAction* tbKapat;
    QMenu* mnuMain;
    QAction* mnuKitap;
    QAction* mnuExcel;
    QAction* mnuSepet;
    QAction* mnuListele;
    std::array<QAction*, 2> mnuSira{};
    ExportProgressFrame* frameBar;

    // Handlers and procedures.
    void Form_Load();
    void olcutYukle();
    void SQLyap();
    void layoutBookGrid();
    void fitBookColumns();
    void btnGoster_Click();
    void enableDrm(bool aktif);
    void ExcelYaz(bool tumu);
    void gridListe_RowColChange();
    void gridListe_DblClick();
    void gridListe_HeadClick(int column);
    void toolform_ButtonClick(const QString& key);
    void toolform_ButtonMenuClick(const QString& key);
    void mnuSira_Click(int index);
    void chkDetay_Click();
    void chkotoList_Click();
    void btnGizle_Click();
    // The window's key table; true when the key was taken (X always passes on).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    int rowCount() const;
    int currentRow() const;
    void setCurrentRow(int row);
    bool exporting() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void basketToggle();
    void inspect();
    void rebindAndList();
    QString sortField() const;
    QString listStatement() const;
    void listing(bool searchOnly);

    bool formReady = false;
    bool m_loaded = false;
    int m_lastHeader = -1;
    QString m_fetchedSql;
};

} // namespace vk
