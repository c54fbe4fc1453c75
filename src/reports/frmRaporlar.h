#pragma once
#include <QDialog>
#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolBar;

namespace vk {

class ExportProgressFrame;
class PeriodFilter;
class ResultModel;

// The transaction reports: the copies lent in a period and still out, or the copies
// taken back in a period, for every librarian or the ticked ones; prints as
// "Raporlama" and exports to a spreadsheet. Reads only.
class frmRaporlar : public QDialog {
    Q_OBJECT
public:
    explicit frmRaporlar(QWidget* parent = nullptr);

    void Form_Load();
    void SQLyap();                 // lists with the chosen criteria
    void userLoad();               // the accounts into lstUser
    void enableDrm(bool enabled);
    void ExcelYaz();
    void btnListele_Click() { SQLyap(); }
    void toolform_ButtonClick(const QString& key);
    void gridKitaplar_HeadClick(int column);
    void lstUser_Click();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    bool exporting() const;
    int rowCount() const;
    // The text a grid column shows in a row, as the grid shows it.
    QString cellText(int row, int column) const;
    QString columnCaption(int column) const;

    QToolBar* toolform;
    QAction* actYazdir;
    QAction* actExcel;
    QAction* actKapat;
    QGroupBox* Frame1;
    QComboBox* cmbListtip;
    PeriodFilter* tarih;           // frames "Tarih " (Frame3) and "Zaman Aralığı" (Frame4)
    QComboBox* cmbAlan;
    std::array<QRadioButton*, 2> optOlcut{};
    QPushButton* btnListele;
    QLabel* Label1;
    std::array<QRadioButton*, 2> optuser{};
    QGroupBox* Frame2;
    QListWidget* lstUser;
    QLabel* lblGridCaption;        // the grid's caption
    QTableView* gridKitaplar;
    ResultModel* adoAra;
    QLabel* lblBilgi;
    ExportProgressFrame* frameBar;

    bool isLoaded = false;
    bool stopRequested = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutLoanGrid();
    void print();

    bool m_fillingSort = false;
    int m_lastHeader = -1;
};

} // namespace vk
