#pragma once
#include <QDialog>
#include <QString>
#include <map>

class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class QToolBar;

namespace vk {

class ResultModel;

// The loan-profile editor "Üye Ödünç Profili": named sets of loan days, daily late
// fee and book limit. New-profile mode after opening; a click on a profile loads it
// for editing.
class frmUyeYetki : public QDialog {
    Q_OBJECT
public:
    explicit frmUyeYetki(QWidget* parent = nullptr);

    // "frmUye" when the member window opened the editor; it keeps its value afterwards.
    QString frmTip;
    qint64 currentProfileId = 0; // the profile in the fields; 0 in new-profile mode

    // ---- public procedures ----
    void kayityukle();         // loads the list's current row into the fields
    bool kaydet(bool ksil);    // saves the fields, or soft-deletes the current row
    void yeniKayit();          // new-profile mode with cleared fields
    bool newMode() const { return currentProfileId == 0 && m_newMode; }

    // ---- handlers ----
    void Form_Load();
    void bar_ButtonClick(const QString& key); // yeni, sil, kaydet, vazgec, tasi, kapat
    bool Form_KeyDown(int key);
    void selectRow(int row);   // the librarian clicks a row of the list
    int listCount() const;
    int currentRow() const;

    // ---- controls ----
    QLineEdit* txtProfil = nullptr;
    QLineEdit* txtGun = nullptr;
    QLineEdit* txtGecikme = nullptr;
    QLineEdit* txtSayi = nullptr;
    QLabel* lblListe = nullptr;      // "Üye Ödünç Profilleri"
    QTableView* gridListe = nullptr;
    ResultModel* adoForm = nullptr;
    QToolBar* bar = nullptr;
    std::map<QString, QAction*> barButtons;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindList();
    void notifyMemberWindow();
    void onRowChanged();

    bool m_newMode = true;
    bool m_rowLoading = false;
    bool m_loaded = false;
};

} // namespace vk
